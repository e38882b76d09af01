/*
 * Records each pick request in order and returns the scripted answer unchanged.
 */
#include "platform/fake/FakeFolderPicker.h"

std::string TFakeFolderPicker::PickFolder(const std::string& title, const std::string& startFolder) {
  FRequests.push_back({title, startFolder});
  return FAnswer;
}
