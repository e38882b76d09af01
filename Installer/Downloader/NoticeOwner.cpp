/*
 * Holds one process-wide, unowned pointer to the notice owner and answers message lookups through
 * it, falling back to the given default.
 */
#include "Installer/Downloader/NoticeOwner.h"

namespace {

// A function-local static, so the slot starts null without depending on static initialization
// order.
INoticeOwner*& MainWindow() {
  static INoticeOwner* window = nullptr;
  return window;
}

}  // namespace

void SetNoticeMainWindow(INoticeOwner* window) {
  MainWindow() = window;
}

INoticeOwner* NoticeMainWindow() {
  return MainWindow();
}

std::string NoticeLangMsg(const std::string& key, const std::string& def) {
  INoticeOwner* main = MainWindow();
  return main ? main->GetLangMsg(key, def) : def;
}
