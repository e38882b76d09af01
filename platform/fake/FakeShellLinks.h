#pragma once
#include <string>
#include <vector>

#include "platform/linux/LinuxShellLinks.h"

// Writes the launcher of the Linux backend into the fake file system, and records the files
// it would mark trusted instead of starting a program for it.
class TFakeShellLinks : public TLinuxShellLinks {
 public:
  using TLinuxShellLinks::TLinuxShellLinks;
  const std::vector<std::string>& Trusted() const { return FTrusted; }

 protected:
  void MarkTrusted(const std::string& file) override { FTrusted.push_back(file); }

 private:
  std::vector<std::string> FTrusted;
};
