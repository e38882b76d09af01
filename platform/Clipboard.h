#pragma once
#include <string>

// The desktop's clipboard for text (UTF-8): what Cut and Copy put there and Paste takes.
class TClipboard {
 public:
  virtual ~TClipboard() = default;

  virtual void SetText(const std::string& text) = 0;
  // The clipboard's text; empty when it holds no text or its owner does not answer in time.
  virtual std::string Text() = 0;
};
