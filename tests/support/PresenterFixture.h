#pragma once
// A test of the plug-in's forms: a temporary Zelk folder, the headless
// presenter and the translation. A form is run with a script of user
// actions, and the message boxes shown are read back:
//
//   class MyToolTest : public test::PresenterFixture {};
//   TEST_F(MyToolTest, AsksForAName) {
//     TMyFm form;
//     form.Show();
//     Run("click ButtonAdd\ninput Vinyl\n");
//     EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Name exists."});
//   }

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/HeadlessPresenter.h"
#include "platform/ui/Presenter.h"
#include "plugin/core/Translate.h"
#include "support/TempRoot.h"

namespace zelk::test {

class PresenterFixture : public ::testing::Test {
 protected:
  PresenterFixture() {
    SetPresenter(&ui);
    InitializeTranslate();
  }
  ~PresenterFixture() override {
    FinalizeTranslate();
    SetPresenter(nullptr);
  }

  // Runs the script's actions (one a line, as the runner's scripts).
  void Run(const std::string& script) {
    ui.LoadScript(script);
    ui.RunScript();
  }
  // The texts of the message boxes shown so far.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : ui.Boxes) out.push_back(b.text);
    return out;
  }

  TempRoot root;
  HeadlessPresenter ui;
};

}  // namespace zelk::test
