/*
 * Runs the verb named by the first argument, looked up in VerbTable. Help lists every verb's usage
 * sorted by name. It exits 2 on a usage error, 1 when the verb throws, and otherwise with the
 * verb's own result.
 */
#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>

#include "tools/qvbtool/Verb.h"

std::vector<TVerb>& VerbTable() {
  // A function-local static is built on first call, whatever order other files' static
  // initialisers run in.
  static std::vector<TVerb> table;
  return table;
}

int UsageError(const std::string& message) {
  std::cerr << "qvbtool: " << message << "\n";
  return 2;
}

static void PrintHelp() {
  std::vector<TVerb> verbs = VerbTable();
  std::sort(verbs.begin(), verbs.end(), [](const TVerb& a, const TVerb& b) { return a.Name < b.Name; });
  std::cout << "qvbtool: the Quenvo VPN Browser installer's building blocks from a shell\n\n"
               "usage: qvbtool VERB [ARGUMENTS]\n\nverbs:\n";
  for (const auto& verb : verbs) {
    size_t start = 0;
    // The "<=" also prints the last line when Usage has no final newline; "a\n  b" prints "
    // qvbtool a" and then "    b".
    while (start <= verb.Usage.size()) {
      size_t end = verb.Usage.find('\n', start);
      if (end == std::string::npos) end = verb.Usage.size();
      const std::string line = verb.Usage.substr(start, end - start);
      // A line that starts with a blank continues the one above it.
      std::cout << (line.empty() || line[0] != ' ' ? "  qvbtool " : "  ") << line << "\n";
      start = end + 1;
    }
  }
  std::cout << "  qvbtool --help                               this list\n";
}

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    PrintHelp();
    // Running without a verb is a usage error; asking for help succeeds.
    return argc < 2 ? 2 : 0;
  }
  const std::string name = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  // The first verb with a matching name runs.
  for (const auto& verb : VerbTable()) {
    if (verb.Name != name) continue;
    try {
      return verb.Run(args);
    } catch (const std::exception& e) {
      std::cerr << "qvbtool: " << name << ": " << e.what() << "\n";
      return 1;
    }
  }
  return UsageError("unknown verb '" + name + "' (see qvbtool --help)");
}
