#pragma once
#include <string>

class TCheckBox;
class TRdImageButton;

// The pages of the main window's page note.
enum class TInstallPage { Main, Options, Download, Finished, Other };

// What every stage of a run asks of the window it shows itself in: the language's messages,
// the page, the window in front, a pass through pending messages and the process's end.
class IStageView {
 public:
  virtual ~IStageView() = default;
  virtual std::string GetLangMsg(const std::string& key, const std::string& def) const = 0;
  virtual void SetActivePage(TInstallPage page) = 0;
  virtual void BringToFront() = 0;
  // Lets pending window messages run (repaints, posted events) before going on.
  virtual void ProcessMessages() = 0;
  // Ends the process at once with exit code 0.
  [[noreturn]] virtual void EndProcess() = 0;
};

// The three option boxes of the Options page the settings file and the setup's parameters read.
class IInstallOptionsView {
 public:
  virtual ~IInstallOptionsView() = default;
  virtual TRdImageButton& CreateIconBox() = 0;  // "Create a desktop icon"
  virtual TCheckBox& BookmarkBox() = 0;
  virtual TRdImageButton& TaskbarBox() = 0;  // "Pin to taskbar"
};
