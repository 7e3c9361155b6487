#pragma once
// The system's printer queues, and raw jobs sent to one of them: the data
// reaches the device byte for byte, without any driver or filter.
//
// A raw job follows the spooler's sequence: open the queue, start a
// document, start a page, write, end the page, end the document, close.
// Failures give an error code as the Windows spooler numbers them where
// there is an equivalent (1801 invalid printer name, 1722 spooler not
// reachable); other refusals of the print server give its IPP status code
// (for example 1286, 0x506: the queue does not accept jobs).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

enum : int32_t {
  spoolErrorInvalidPrinterName = 1801,
  spoolErrorServerUnavailable = 1722,
  spoolErrorInvalidHandle = 6,  // a call out of sequence
};

// Names of the printer queues, in the server's order; empty when there are
// none or the server cannot be reached.
std::vector<std::string> PrinterQueueNames() noexcept;

// Chooses the print server (a host name, host:port or a local socket path);
// empty returns to the user's default. The choice applies to this thread.
void SetPrintServer(const std::string& server);

class SpoolPrinter {
 public:
  SpoolPrinter();
  ~SpoolPrinter();  // an unfinished document is cancelled
  SpoolPrinter(const SpoolPrinter&) = delete;
  SpoolPrinter& operator=(const SpoolPrinter&) = delete;

  bool OpenPrinter(std::string_view name);
  // DataType "RAW" passes the data unchanged.
  bool StartDocPrinter(std::string_view docName, std::string_view dataType);
  bool StartPagePrinter();
  bool WritePrinter(std::string_view data);
  bool EndPagePrinter();
  bool EndDocPrinter();
  void ClosePrinter();

  int32_t LastError() const { return error_; }
  const std::string& LastErrorText() const { return errorText_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int32_t error_ = 0;
  std::string errorText_;
  bool Fail(int32_t code, std::string text);
};

}  // namespace zelk
