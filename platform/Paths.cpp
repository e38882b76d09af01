/*
 * Helpers that pick apart and build path strings, each splitting at the last delimiter. A
 * backslash separator also treats '/' and a drive colon as delimiters. Every function has a form
 * that takes the separator and a form that takes it from the current platform's file system.
 */
#include "platform/Paths.h"

#include "platform/Platform.h"

namespace {

char CurrentSeparator() {
  return TPlatform::Current().Files().Separator();
}

bool IsSeparator(char c, char separator) {
  // Only a backslash separator accepts '/' as well; with '/' as the separator, a backslash is an
  // ordinary file-name character.
  return c == separator || (separator == '\\' && c == '/');
}

bool IsDelimiterOrDrive(char c, char separator) {
  return IsSeparator(c, separator) || (separator == '\\' && c == ':');
}

// Index of the last separator (or drive colon), npos when none.
size_t LastDelimiter(const std::string& path, char separator) {
  // Scans from the end, so the result is the delimiter nearest the name, e.g. 3 for "a/b/c".
  for (size_t i = path.size(); i > 0; --i)
    if (IsDelimiterOrDrive(path[i - 1], separator)) return i - 1;
  return std::string::npos;
}

}  // namespace

std::string ExtractFilePath(const std::string& path, char separator) {
  const size_t i = LastDelimiter(path, separator);
  // The delimiter is kept: "a/b/c.txt" gives "a/b/", and "C:x" with '\\' gives "C:".
  return i == std::string::npos ? std::string() : path.substr(0, i + 1);
}

std::string ExtractFileName(const std::string& path, char separator) {
  const size_t i = LastDelimiter(path, separator);
  // "a/b/c.txt" gives "c.txt"; a path without any delimiter is already a bare name and comes back
  // whole.
  return i == std::string::npos ? path : path.substr(i + 1);
}

std::string ExtractFileDir(const std::string& path, char separator) {
  size_t i = LastDelimiter(path, separator);
  if (i == std::string::npos) return std::string();
  // Keep the separator of a root ("/", "C:\") so that the result still names that root.
  if (i > 0 && IsSeparator(path[i], separator) && !IsDelimiterOrDrive(path[i - 1], separator))
    return path.substr(0, i);
  // Reached for roots and drives: "/a" (i=0) gives "/", "C:\x" gives "C:\" since path[1] is ':',
  // and "C:x" gives "C:".
  return path.substr(0, i + 1);
}

std::string ExtractFileExt(const std::string& path, char separator) {
  const std::string name = ExtractFileName(path, separator);
  // The search runs in the name only, so a dot in a folder is ignored; ".bashrc" gives ".bashrc"
  // and "a." gives ".".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string IncludeTrailingPathDelimiter(const std::string& path, char separator) {
  // An empty path becomes just the separator.
  if (!path.empty() && IsSeparator(path.back(), separator)) return path;
  return path + separator;
}

std::string ExcludeTrailingPathDelimiter(const std::string& path, char separator) {
  // Drops at most one delimiter: "a//" gives "a/".
  if (!path.empty() && IsSeparator(path.back(), separator)) return path.substr(0, path.size() - 1);
  return path;
}

std::string JoinPath(const std::string& folder, const std::string& name, char separator) {
  // With no folder the name is returned as is, leading separators included.
  if (folder.empty()) return name;
  size_t skip = 0;
  while (skip < name.size() && IsSeparator(name[skip], separator)) ++skip;
  // Leading separators of name are skipped so none is doubled: "a/" and "/b" give "a/b".
  return IncludeTrailingPathDelimiter(folder, separator) + name.substr(skip);
}

std::string ChangeFileExt(const std::string& path, const std::string& extension, char separator) {
  const size_t nameStart = LastDelimiter(path, separator) + 1;  // npos + 1 == 0
  const size_t dot = path.rfind('.');
  // A dot before nameStart belongs to a folder: "x.d/f" with ".txt" gives "x.d/f.txt", while
  // "f.old" gives "f.txt".
  if (dot == std::string::npos || dot < nameStart) return path + extension;
  return path.substr(0, dot) + extension;
}

std::string ExtractFilePath(const std::string& path) {
  // These forms look up TPlatform::Current() on every call, so a platform installed later takes
  // effect at once.
  return ExtractFilePath(path, CurrentSeparator());
}
std::string ExtractFileName(const std::string& path) {
  return ExtractFileName(path, CurrentSeparator());
}
std::string ExtractFileDir(const std::string& path) {
  return ExtractFileDir(path, CurrentSeparator());
}
std::string ExtractFileExt(const std::string& path) {
  return ExtractFileExt(path, CurrentSeparator());
}
std::string IncludeTrailingPathDelimiter(const std::string& path) {
  return IncludeTrailingPathDelimiter(path, CurrentSeparator());
}
std::string ExcludeTrailingPathDelimiter(const std::string& path) {
  return ExcludeTrailingPathDelimiter(path, CurrentSeparator());
}
std::string JoinPath(const std::string& folder, const std::string& name) {
  return JoinPath(folder, name, CurrentSeparator());
}
std::string ChangeFileExt(const std::string& path, const std::string& extension) {
  return ChangeFileExt(path, extension, CurrentSeparator());
}
