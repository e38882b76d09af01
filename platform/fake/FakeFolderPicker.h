#pragma once
#include <string>
#include <vector>

#include "platform/FolderPicker.h"

// Answers every pick with the scripted folder at once and records what was asked.
class TFakeFolderPicker : public TFolderPicker {
 public:
  struct TRequest {
    std::string Title;
    std::string StartFolder;
  };

  std::string PickFolder(const std::string& title, const std::string& startFolder) override;

  void SetAnswer(std::string folder) { FAnswer = std::move(folder); }  // empty: cancelled
  const std::vector<TRequest>& Requests() const { return FRequests; }

 private:
  std::string FAnswer;
  std::vector<TRequest> FRequests;
};
