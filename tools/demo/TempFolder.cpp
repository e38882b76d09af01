/*
 * Creates a uniquely named folder with mkdtemp and removes the whole tree on destruction; the read
 * helpers load whole files without the platform layer.
 */
#include "tools/demo/TempFolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TTempFolder::TTempFolder(const std::string& prefix, const std::string& parent) {
  const char* base = std::getenv("TMPDIR");
  const std::string folder = !parent.empty() ? parent : base && *base ? base : "/tmp";
  std::string pattern = folder + "/" + prefix + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  // mkdtemp fills in the six X's in place; on failure FPath stays empty and the destructor removes
  // nothing.
  if (mkdtemp(buffer.data())) FPath = buffer.data();
}

TTempFolder::~TTempFolder() {
  std::error_code ignored;
  if (!FPath.empty()) fs::remove_all(FPath, ignored);
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ReadFileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileText(path));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}
