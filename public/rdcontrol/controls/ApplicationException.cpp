/*
 * Stores one process-wide handler and sends escaped exceptions to it; without a handler, the
 * exception's what() text, or "unknown exception", goes to the debug output.
 */
#include "public/rdcontrol/controls/ApplicationException.h"

#include <string>

#include "platform/Platform.h"

namespace {
// A function-local static is built on first use, so setting the handler works whatever order files
// are initialised in.
TApplicationExceptionHandler& Handler() {
  static TApplicationExceptionHandler handler;
  return handler;
}
}  // namespace

void SetApplicationExceptionHandler(TApplicationExceptionHandler handler) {
  Handler() = std::move(handler);
}

void HandleApplicationException(std::exception_ptr error) {
  if (Handler()) {
    try {
      // Anything the handler throws is swallowed, and the debug output is skipped even then.
      Handler()(error);
    } catch (...) {
    }
    return;
  }
  std::string message = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  DebugOut("Exception in event handler: " + message);
}
