#pragma once
#include <string>

#include "platform/Clipboard.h"

// A clipboard inside the process: the headless screen's, shared by its windows only.
class TMemoryClipboard : public TClipboard {
 public:
  void SetText(const std::string& text) override { FText = text; }
  std::string Text() override { return FText; }

 private:
  std::string FText;
};
