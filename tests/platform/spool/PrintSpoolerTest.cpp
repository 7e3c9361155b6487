/*
 * Drives SpoolPrinter against a private CUPS server, and skips the tests that need one when it is
 * not running. A job goes through open, start document, start page, writes, end page, end document
 * and close; then the bytes that reached the server's device are compared with those sent.
 * Refusals are read from LastError straight after the call that failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/spool/PrintSpooler.h"
#include "support/PrivateCupsd.h"

namespace zelk {
namespace {

using test::PrivateCupsd;

// Every byte value, CR LF and a NUL: a raw job must reach the device as sent.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  // The NUL is added by count, because a "\0" literal would be read as an empty string.
  return s + "IN;PU0 0;\r\n" + std::string(1, '\0');
}

TEST(PrintSpooler, RawJobReachesTheDeviceUnchangedAndQueuesAreListed) {
  PrivateCupsd cupsd({{"cutter"}, {"closed", false}});
  if (!cupsd.Running()) GTEST_SKIP() << "no private print server: " << cupsd.Problem();

  const auto names = PrinterQueueNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "cutter"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "closed"), names.end());

  SpoolPrinter p;
  ASSERT_TRUE(p.OpenPrinter("cutter")) << p.LastErrorText();
  ASSERT_TRUE(p.StartDocPrinter("ZelkJob ", "RAW")) << p.LastErrorText();
  ASSERT_TRUE(p.StartPagePrinter());
  const std::string data = AllBytes();
  // The 256 + 11 + 1 = 268 bytes go in writes of 100, 100 and 68; substr shortens the last one.
  for (size_t i = 0; i < data.size(); i += 100) ASSERT_TRUE(p.WritePrinter(std::string_view(data).substr(i, 100)));
  ASSERT_TRUE(p.EndPagePrinter());
  ASSERT_TRUE(p.EndDocPrinter()) << p.LastErrorText();
  p.ClosePrinter();
  EXPECT_EQ(cupsd.WaitForJob("cutter"), data);
}

TEST(PrintSpooler, RefusalsGiveTheirCodes) {
  PrivateCupsd cupsd({{"closed", false}});
  if (!cupsd.Running()) GTEST_SKIP() << "no private print server: " << cupsd.Problem();

  SpoolPrinter p;
  EXPECT_FALSE(p.OpenPrinter("nosuchqueue"));
  EXPECT_EQ(p.LastError(), spoolErrorInvalidPrinterName);
  // A name that would change the queue's address is not looked up at all.
  EXPECT_FALSE(p.OpenPrinter("closed/../jobs"));
  EXPECT_EQ(p.LastError(), spoolErrorInvalidPrinterName);
  // Both opens were refused, so there is no open printer to write to.
  EXPECT_FALSE(p.WritePrinter("x"));
  EXPECT_EQ(p.LastError(), spoolErrorInvalidHandle);

  // The queue exists but does not take jobs.
  ASSERT_TRUE(p.OpenPrinter("closed")) << p.LastErrorText();
  EXPECT_FALSE(p.StartDocPrinter("ZelkJob", "RAW"));
  EXPECT_EQ(p.LastError(), 0x506);
}

TEST(PrintSpooler, NoServerIsReported) {
  SetPrintServer("/nonexistent/zelk-cups.sock");
  SpoolPrinter p;
  EXPECT_FALSE(p.OpenPrinter("cutter"));
  EXPECT_EQ(p.LastError(), spoolErrorServerUnavailable);
  EXPECT_TRUE(PrinterQueueNames().empty());
  SetPrintServer("");
}

}  // namespace
}  // namespace zelk
