/*
 * Keeps one process-wide handler in a function-local static, replaced by SetMessageBoxHandler;
 * without one ShowMessageBox writes "caption: text" to the debug output.
 */
#include "public/rdcontrol/controls/MessageBox.h"

#include "platform/Platform.h"

namespace {
TMessageBoxHandler& Handler() {
  static TMessageBoxHandler handler;
  return handler;
}
}  // namespace

void SetMessageBoxHandler(TMessageBoxHandler handler) {
  Handler() = std::move(handler);
}

void ShowMessageBox(const std::string& text, const std::string& caption) {
  if (Handler())
    Handler()(text, caption);
  else
    DebugOut(caption + ": " + text);
}
