#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/OpenDocument.h"

namespace zelk {
namespace {

TEST(OpenDocument, HandsOnlyWholeTargetsToTheOpener) {
  std::vector<std::string> opened;
  SetOpenDocumentHandler([&](std::string_view t) {
    opened.emplace_back(t);
    return true;
  });
  EXPECT_TRUE(OpenDocument("https://zelk.example/a b;c"));
  // Texts the opener would take as an option, or that would be cut short.
  EXPECT_FALSE(OpenDocument("--help"));
  EXPECT_FALSE(OpenDocument(""));
  EXPECT_FALSE(OpenDocument(std::string_view("mailto:a\0b", 10)));
  SetOpenDocumentHandler({});
  EXPECT_EQ(opened, std::vector<std::string>{"https://zelk.example/a b;c"});
}

}  // namespace
}  // namespace zelk
