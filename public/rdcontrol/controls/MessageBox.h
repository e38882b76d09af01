#pragma once
#include <functional>
#include <string>

// The application's message box for messages the library itself raises (a refused picture):
// the handler installed here shows them; without one they go to the debug output.
using TMessageBoxHandler = std::function<void(const std::string& text, const std::string& caption)>;
void SetMessageBoxHandler(TMessageBoxHandler handler);
void ShowMessageBox(const std::string& text, const std::string& caption);
