#pragma once
#include <string>

class TCustomForm;

// What the notices take from the main window: its language's messages and the form they centre
// over and take the close button's hint from.
class INoticeOwner {
 public:
  virtual ~INoticeOwner() = default;
  virtual std::string GetLangMsg(const std::string& key, const std::string& def) const = 0;
  virtual TCustomForm& OwnerForm() = 0;
};

// The main window the notices take their button captions and close hint from and centre over;
// null (the default) leaves the designed English texts and the top-left position. Not owned.
void SetNoticeMainWindow(INoticeOwner* window);
INoticeOwner* NoticeMainWindow();
// The main window's message for key, or def without a main window.
std::string NoticeLangMsg(const std::string& key, const std::string& def);
