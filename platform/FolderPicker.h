#pragma once
#include <string>

// The desktop's folder picker.
class TFolderPicker {
 public:
  virtual ~TFolderPicker() = default;
  // Shows the picker with title, opened at startFolder (empty: where the picker likes), and
  // waits for the answer while the main event loop runs. The chosen folder; empty when the
  // user cancelled or no picker could be shown.
  virtual std::string PickFolder(const std::string& title, const std::string& startFolder) = 0;
};
