/*
 * Lists the print server's queues and streams one document at a time to a queue as a CUPS job.
 * Opening connects and asks the queue for its name, which proves that it exists; starting a
 * document creates the job and begins a request on the same connection, writes feed that request,
 * and finishing it hands the job over. The connection, job number and open-document flag in Impl
 * decide which calls are accepted. A failure once the job exists cancels it and drops the
 * connection, so the queue must be opened again.
 */
#include "platform/spool/PrintSpooler.h"

#include <cups/cups.h>

#include <sys/socket.h>

namespace zelk {
namespace {

// A connection to the print server chosen for this thread.
http_t* Connect() {
  // Blocking mode, giving up after 30000 ms. The caller owns the connection and must close it;
  // null means none could be made.
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
}

// Queue names are printable characters without blanks, slashes, quotes or
// "#" and "?"; anything else could change the queue's address, so it is
// refused as an invalid name.
bool ValidQueueName(std::string_view name) {
  if (name.empty() || name.size() > 127) return false;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, compare above 0x20 and pass
  // instead of turning negative.
  for (unsigned char c : name) {
    if (c <= 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '#' || c == '?' || c == '\'' || c == '"')
      return false;
  }
  return true;
}

bool Succeeded(ipp_status_t status) { return status <= IPP_STATUS_OK_CONFLICTING; }

}  // namespace

// Between calls, docOpen implies a live connection and a positive jobId.
struct SpoolPrinter::Impl {
  http_t* http = nullptr;
  std::string name;
  int jobId = 0;
  bool docOpen = false;  // a document was started and not yet finished

  void CloseConnection() {
    if (http) httpClose(http);
    http = nullptr;
  }
  // Cancels the started job over a fresh connection; the old one may stand
  // in the middle of a request.
  void CancelJob() {
    CloseConnection();
    if (jobId <= 0) return;
    // Without a new connection no cancel is sent, but the state is reset all the same.
    if (http_t* h = Connect()) {
      cupsCancelJob2(h, name.c_str(), jobId, 0);
      httpClose(h);
    }
    jobId = 0;
    docOpen = false;
  }
};

std::vector<std::string> PrinterQueueNames() noexcept {
  std::vector<std::string> names;
  http_t* http = Connect();
  if (!http) return names;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  if (ipp_t* response = cupsDoRequest(http, request, "/")) {
    // Caught here so that the response and connection are still released and nothing escapes the
    // noexcept function.
    try {
      for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* attrName = ippGetName(a);
        if (attrName && std::string_view(attrName) == "printer-name" && ippGetValueTag(a) == IPP_TAG_NAME) {
          if (const char* v = ippGetString(a, 0, nullptr)) names.emplace_back(v);
        }
      }
    } catch (...) {
      names.clear();  // out of memory: as if the server had none
    }
    ippDelete(response);
  }
  httpClose(http);
  return names;
}

void SetPrintServer(const std::string& server) { cupsSetServer(server.empty() ? nullptr : server.c_str()); }

SpoolPrinter::SpoolPrinter() : impl_(std::make_unique<Impl>()) {}

SpoolPrinter::~SpoolPrinter() { ClosePrinter(); }

// Returns false so that callers can record an error and leave in one statement. A later success
// does not clear the error; OpenPrinter does.
bool SpoolPrinter::Fail(int32_t code, std::string text) {
  error_ = code;
  errorText_ = std::move(text);
  return false;
}

bool SpoolPrinter::OpenPrinter(std::string_view name) {
  ClosePrinter();
  error_ = 0;
  errorText_.clear();
  if (!ValidQueueName(name)) return Fail(spoolErrorInvalidPrinterName, "invalid printer name");
  impl_->http = Connect();
  if (!impl_->http) return Fail(spoolErrorServerUnavailable, "the print server cannot be reached");
  impl_->name = std::string(name);

  // The URI names the queue, while the server is the one Connect reached. A queue "lab" gets the
  // path "/printers/lab".
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                   impl_->name.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  ipp_t* response = cupsDoRequest(impl_->http, request, "/");
  const ipp_status_t status = cupsLastError();
  // Copied at once, since CUPS owns the text and a later request may replace it.
  const std::string text = cupsLastErrorString() ? cupsLastErrorString() : "";
  if (response) ippDelete(response);
  if (Succeeded(status)) return true;
  impl_->CloseConnection();
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return Fail(spoolErrorInvalidPrinterName, text);
  if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) return Fail(spoolErrorServerUnavailable, text);
  return Fail(static_cast<int32_t>(status), text);
}

bool SpoolPrinter::StartDocPrinter(std::string_view docName, std::string_view dataType) {
  // The connection is null before opening and after a cancelled job. A second document is refused
  // while one is open, and the open one stays untouched.
  if (!impl_->http || impl_->docOpen) return Fail(spoolErrorInvalidHandle, "no open printer");
  const std::string title(docName);
  impl_->jobId = cupsCreateJob(impl_->http, impl_->name.c_str(), title.c_str(), 0, nullptr);
  if (impl_->jobId <= 0) {
    impl_->jobId = 0;
    return Fail(static_cast<int32_t>(cupsLastError()), cupsLastErrorString() ? cupsLastErrorString() : "");
  }
  // The match is exact: "raw" in small letters gets the automatic format, where the server works
  // out the type.
  const char* format = dataType == "RAW" ? CUPS_FORMAT_RAW : CUPS_FORMAT_AUTO;
  if (cupsStartDocument(impl_->http, impl_->name.c_str(), impl_->jobId, title.c_str(), format, 1) !=
      HTTP_STATUS_CONTINUE) {
    const int32_t code = static_cast<int32_t>(cupsLastError());
    const std::string text = cupsLastErrorString() ? cupsLastErrorString() : "";
    impl_->CancelJob();
    return Fail(code, text);
  }
  impl_->docOpen = true;
  return true;
}

// CUPS jobs have no page calls, so this one and EndPagePrinter just check that a document is open.
bool SpoolPrinter::StartPagePrinter() {
  if (!impl_->docOpen) return Fail(spoolErrorInvalidHandle, "no document");
  return true;
}

bool SpoolPrinter::WritePrinter(std::string_view data) {
  if (!impl_->docOpen) return Fail(spoolErrorInvalidHandle, "no document");
  if (data.empty()) return true;
  if (cupsWriteRequestData(impl_->http, data.data(), data.size()) != HTTP_STATUS_CONTINUE) {
    // Code and text are read before CancelJob, whose own request would overwrite them.
    const int32_t code = static_cast<int32_t>(cupsLastError());
    const std::string text = cupsLastErrorString() ? cupsLastErrorString() : "";
    impl_->CancelJob();
    return Fail(code, text);
  }
  return true;
}

bool SpoolPrinter::EndPagePrinter() {
  if (!impl_->docOpen) return Fail(spoolErrorInvalidHandle, "no document");
  return true;
}

bool SpoolPrinter::EndDocPrinter() {
  if (!impl_->docOpen) return Fail(spoolErrorInvalidHandle, "no document");
  const ipp_status_t status = cupsFinishDocument(impl_->http, impl_->name.c_str());
  // Cleared on failure too; CancelJob goes by jobId, which is still set here.
  impl_->docOpen = false;
  if (!Succeeded(status)) {
    const std::string text = cupsLastErrorString() ? cupsLastErrorString() : "";
    impl_->CancelJob();
    return Fail(static_cast<int32_t>(status), text);
  }
  impl_->jobId = 0;
  return true;
}

// Can be called repeatedly: with no document and no connection it does nothing more than zero
// jobId.
void SpoolPrinter::ClosePrinter() {
  if (impl_->docOpen) impl_->CancelJob();
  impl_->CloseConnection();
  impl_->jobId = 0;
}

}  // namespace zelk
