#pragma once
#include <string>

#include "platform/FolderPicker.h"

class TProcesses;

// The desktop portal's FileChooser in directory mode, else zenity, else kdialog: a small
// shell script started through processes for the user (on the user's desktop, over the
// user's folders) that answers on its standard output only, so no answer file exists that
// another user could plant. The wait runs the main event loop and wakes when the script ends.
class TLinuxFolderPicker : public TFolderPicker {
 public:
  explicit TLinuxFolderPicker(TProcesses& processes) : FProcesses(processes) {}
  std::string PickFolder(const std::string& title, const std::string& startFolder) override;

  // What the script printed ("uri:<file URI>" or "path:<path>") as a folder; empty otherwise.
  static std::string AnswerFolder(const std::string& answer);

 private:
  TProcesses& FProcesses;
};
