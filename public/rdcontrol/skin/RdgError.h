#pragma once
#include <stdexcept>
#include <string>

// A skin image's attribute lines or frame script that cannot be read (a malformed number, a
// wrong count of values, a frame script beyond its limits).
class ERdgError : public std::runtime_error {
 public:
  explicit ERdgError(const std::string& message) : std::runtime_error(message) {}
};
