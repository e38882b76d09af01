// qvbtool reg: add, query and delete registry values and keys in the style of reg.exe.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>

#include "platform/Platform.h"
#include "platform/RegistryStore.h"
#include "platform/TextCodec.h"
#include "tools/qvbtool/Verb.h"

namespace {

// Holds the parsed command line. ParseArgs and ParseKey fill it, and RunAdd, RunQuery and
// RunDelete only read it. With no switches the root is CurrentUser, the type is REG_SZ and the
// data is empty.
struct TRegArgs {
  std::string Command;
  TRootKey Root{TRootKey::CurrentUser};
  std::string Path;        // below the root, without surrounding '\'
  std::string DisplayKey;  // the long root name and the path, as reg.exe prints keys
  bool HasName{false};     // /v or /ve
  std::string Name;
  bool AllValues{false};  // /va
  std::string Type{"REG_SZ"};
  std::string Data;
  // Only /reg:32 sets this. /reg:64 is accepted but leaves it false, the same as giving no view.
  bool View32{false};
};

// Prefixes the message, writes it to standard error and yields exit code 1 for the caller to
// return.
int Failure(const std::string& message) {
  std::cerr << "qvbtool: reg: " << message << "\n";
  return 1;
}

// Matches the text before the first backslash against the short or long root name, ignoring case,
// and drops trailing backslashes from the rest. For example, "hkcu\Software\X\\" gives Root
// CurrentUser, Path "Software\X" and DisplayKey "HKEY_CURRENT_USER\Software\X". An unknown root
// returns false and leaves args unchanged.
bool ParseKey(const std::string& key, TRegArgs& args) {
  static const std::pair<const char*, const char*> kRoots[] = {
      {"HKLM", "HKEY_LOCAL_MACHINE"}, {"HKCU", "HKEY_CURRENT_USER"}, {"HKCR", "HKEY_CLASSES_ROOT"}};
  static const TRootKey kRootKeys[] = {TRootKey::LocalMachine, TRootKey::CurrentUser, TRootKey::ClassesRoot};
  const size_t slash = key.find('\\');
  const std::string root = key.substr(0, slash);
  // With no backslash, substr(0, npos) makes the whole key the root, so "HKLM" alone gives an
  // empty path.
  std::string path = slash == std::string::npos ? "" : key.substr(slash + 1);
  while (!path.empty() && path.back() == '\\') path.pop_back();
  // kRoots and kRootKeys are read by the same index, so both tables must keep the same order.
  for (size_t i = 0; i < 3; ++i) {
    if (!SameText(root, kRoots[i].first) && !SameText(root, kRoots[i].second)) continue;
    args.Root = kRootKeys[i];
    args.Path = path;
    args.DisplayKey = std::string(kRoots[i].second) + (path.empty() ? "" : "\\" + path);
    return true;
  }
  return false;
}

// Returns an empty text when the arguments fit the command, else the complaint.
std::string ParseArgs(const std::vector<std::string>& argv, TRegArgs& args) {
  if (argv.empty()) return "missing command (add, query or delete)";
  // The command is lower-cased first, so "ADD" and "Query" are accepted.
  args.Command = LowerCase(argv[0]);
  if (args.Command != "add" && args.Command != "query" && args.Command != "delete")
    return "unknown command '" + argv[0] + "'";
  if (argv.size() < 2) return "missing KEY";
  if (!ParseKey(argv[1], args)) return "invalid key '" + argv[1] + "' (begin with HKLM, HKCU or HKCR)";
  // Only add takes /t and /d, and only delete takes /va. /f is accepted but nothing reads it.
  const std::string allowed = args.Command == "add"     ? "/v /ve /t /d /f /reg:32 /reg:64"
                              : args.Command == "query" ? "/v /ve /reg:32 /reg:64"
                                                        : "/v /ve /va /f /reg:32 /reg:64";
  // Keyed by switch group: /ve and /va share "/v" with /v, and both /reg forms share "/reg". So
  // "/v a /ve" or "/reg:32 /reg:64" is refused as a rival pair, not silently resolved.
  std::map<std::string, bool> seen;
  for (size_t i = 2; i < argv.size(); ++i) {
    std::string sw = LowerCase(argv[i]);
    // Turns "-v" into "/v". A lone "-" is left alone and is refused below.
    if (sw.size() > 1 && sw[0] == '-') sw[0] = '/';
    // Padding both sides with blanks makes this a whole-word match, so "/r" cannot match inside
    // "/reg:32".
    if (sw.empty() || sw[0] != '/' || (" " + allowed + " ").find(" " + sw + " ") == std::string::npos)
      return "unexpected argument '" + argv[i] + "'";
    const std::string group = sw.rfind("/reg:", 0) == 0 ? "/reg" : (sw == "/ve" || sw == "/va") ? "/v" : sw;
    if (!seen.emplace(group, true).second) return "argument '" + argv[i] + "' given twice or with a rival";
    const bool takesValue = sw == "/v" || sw == "/t" || sw == "/d";
    // Checked before any ++i, so a value switch given last is refused instead of reading past the
    // end of argv.
    if (takesValue && i + 1 >= argv.size()) return "missing value after '" + argv[i] + "'";
    if (sw == "/v" || sw == "/ve") {
      args.HasName = true;
      // /ve leaves Name empty, and an empty name stands for the key's default value everywhere
      // below.
      args.Name = sw == "/v" ? argv[++i] : "";
    } else if (sw == "/va") {
      args.AllValues = true;
    } else if (sw == "/t") {
      args.Type = UpperCase(argv[++i]);
    } else if (sw == "/d") {
      args.Data = argv[++i];
    } else if (sw == "/reg:32") {
      args.View32 = true;
    }
  }
  // Checked after the loop because switches may come in any order.
  if (!args.HasName && (seen.count("/t") || seen.count("/d"))) return "/t and /d need /v NAME or /ve";
  return "";
}

// Signs and a leading blank are refused up front, because strtoull would accept them and wrap "-1"
// to a huge value. "0x10" parses as 16. "4294967296" fails the range test, and "12abc" fails
// because end stops short of the terminator.
bool ParseDword(const std::string& text, uint32_t& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
  errno = 0;
  char* end = nullptr;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const unsigned long long v = std::strtoull(hex ? text.c_str() + 2 : text.c_str(), &end, hex ? 16 : 10);
  if (errno || *end || end == text.c_str() || v > 0xFFFFFFFFull) return false;
  out = uint32_t(v);
  return true;
}

// A type outside the seven named ones prints as "REG_0x" followed by its number in hex.
std::string TypeName(TRegType type) {
  switch (type) {
    case TRegType::None:
      return "REG_NONE";
    case TRegType::Sz:
      return "REG_SZ";
    case TRegType::ExpandSz:
      return "REG_EXPAND_SZ";
    case TRegType::Binary:
      return "REG_BINARY";
    case TRegType::Dword:
      return "REG_DWORD";
    case TRegType::MultiSz:
      return "REG_MULTI_SZ";
    case TRegType::Qword:
      return "REG_QWORD";
  }
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "REG_0x%x", unsigned(type));
  return buffer;
}

// Strings print as stored and DWORDs in lower-case hex. A QWORD is built from its 8 little-endian
// bytes, so 01 00 00 00 00 00 00 00 prints as 0x1; any other length falls through to the hex dump.
// Everything else prints as upper-case hex bytes, for example 0A FF as "0AFF".
std::string DataText(const TRegValue& value) {
  char buffer[24];
  switch (value.Type) {
    case TRegType::Sz:
    case TRegType::ExpandSz:
      return value.Text;
    case TRegType::Dword:
      std::snprintf(buffer, sizeof buffer, "0x%x", value.Dword);
      return buffer;
    case TRegType::Qword:
      if (value.Data.size() == 8) {
        unsigned long long q = 0;
        for (int i = 7; i >= 0; --i) q = (q << 8) | uint8_t(value.Data[i]);
        std::snprintf(buffer, sizeof buffer, "0x%llx", q);
        return buffer;
      }
      break;
    case TRegType::MultiSz: {
      std::u16string units;
      // Byte pairs form little-endian UTF-16 units, and a trailing odd byte is ignored.
      for (size_t i = 0; i + 1 < value.Data.size(); i += 2)
        units += char16_t(uint8_t(value.Data[i]) | uint8_t(value.Data[i + 1]) << 8);
      while (!units.empty() && units.back() == 0) units.pop_back();
      std::string text;
      for (char16_t u : units) text += u ? Utf16ToUtf8(std::u16string(1, u)) : std::string("\\0");
      return text;
    }
    default:
      break;
  }
  std::string hex;
  for (unsigned char c : value.Data) {
    std::snprintf(buffer, sizeof buffer, "%02X", c);
    hex += buffer;
  }
  return hex;
}

// The store's failure as one line: what could not be found, or why the hive refused.
int StoreFailure(TRegistryStore& store, const std::string& what) {
  // Turns the store's last errno into one message and always returns 1. ENOENT reads as not found,
  // EBADMSG as an unparsable hive, and any other error as its strerror text.
  const int error = store.LastError();
  if (error == ENOENT) return Failure("unable to find " + what);
  if (error == EBADMSG)
    return Failure("the registry file cannot be parsed; it is kept aside on the next write");
  return Failure(what + ": " + std::strerror(error));
}

std::string ValueWhat(const TRegArgs& args) {
  return args.Name.empty() ? "the default value of " + args.DisplayKey
                           : "value '" + args.Name + "' in " + args.DisplayKey;
}

// With neither /v nor /ve only the key is created. Otherwise REG_SZ, REG_EXPAND_SZ and REG_DWORD
// are the only types written, and other names are refused before the store is touched.
int RunAdd(TRegistryStore& store, const TRegArgs& args) {
  if (!args.HasName) {
    if (!store.CreateKey(args.Root, args.Path, args.View32)) return StoreFailure(store, args.DisplayKey);
  } else {
    TRegValue value;
    if (args.Type == "REG_SZ") {
      value.Type = TRegType::Sz;
      value.Text = args.Data;
    } else if (args.Type == "REG_EXPAND_SZ") {
      value.Type = TRegType::ExpandSz;
      value.Text = args.Data;
    } else if (args.Type == "REG_DWORD") {
      value.Type = TRegType::Dword;
      if (!ParseDword(args.Data, value.Dword))
        return UsageError("reg: REG_DWORD data must be a number from 0 to 4294967295 (decimal or 0x...)");
    } else {
      return UsageError("reg: unsupported type '" + args.Type + "' (REG_SZ, REG_EXPAND_SZ or REG_DWORD)");
    }
    if (!store.WriteValue(args.Root, args.Path, args.Name, value, args.View32)) {
      // EINVAL from the store means the names themselves cannot be stored, which is reported as a
      // usage error, not a store failure.
      if (store.LastError() == EINVAL) return UsageError("reg: the key or value name cannot be stored");
      return StoreFailure(store, ValueWhat(args));
    }
  }
  std::cout << "The operation completed successfully.\n";
  return 0;
}

// Prints four-space indents and separators in reg.exe's layout, and shows an empty name as
// "(Default)".
std::string ValueLine(const std::string& name, const TRegValue& value) {
  return "    " + (name.empty() ? std::string("(Default)") : name) + "    " + TypeName(value.Type) + "    " +
         DataText(value) + "\n";
}

int RunQuery(TRegistryStore& store, const TRegArgs& args) {
  // The key is checked first, so a missing key is reported as the key and not as the value.
  if (!store.KeyExists(args.Root, args.Path, args.View32)) return StoreFailure(store, args.DisplayKey);
  std::string out = "\n" + args.DisplayKey + "\n";
  if (args.HasName) {
    TRegValue value;
    if (!store.ReadValue(args.Root, args.Path, args.Name, value, args.View32))
      return StoreFailure(store, ValueWhat(args));
    std::string stored = args.Name;  // printed in the case it was written in
    // The last name in ValueNames that matches ignoring case wins. If none matches, the typed name
    // is printed.
    for (const auto& name : store.ValueNames(args.Root, args.Path, args.View32))
      if (SameText(name, args.Name)) stored = name;
    std::cout << out << ValueLine(stored, value) << "\n";
    return 0;
  }
  // Lists every value, then a blank line, then each subkey under its full display path. Values
  // that fail to read are skipped without a message.
  for (const auto& name : store.ValueNames(args.Root, args.Path, args.View32)) {
    TRegValue value;
    if (store.ReadValue(args.Root, args.Path, name, value, args.View32)) out += ValueLine(name, value);
  }
  out += "\n";
  for (const auto& sub : store.SubKeys(args.Root, args.Path, args.View32))
    out += args.DisplayKey + "\\" + sub + "\n";
  std::cout << out;
  return 0;
}

// /v or /ve removes one value. /va removes every value but keeps the key and its subkeys, stopping
// at the first failure. With no name switch the whole key goes, but never a bare root.
int RunDelete(TRegistryStore& store, const TRegArgs& args) {
  if (args.HasName) {
    if (!store.DeleteValue(args.Root, args.Path, args.Name, args.View32))
      return StoreFailure(store, ValueWhat(args));
  } else if (args.AllValues) {
    if (!store.KeyExists(args.Root, args.Path, args.View32)) return StoreFailure(store, args.DisplayKey);
    for (const auto& name : store.ValueNames(args.Root, args.Path, args.View32))
      if (!store.DeleteValue(args.Root, args.Path, name, args.View32))
        return StoreFailure(store, ValueWhat(args));
  } else {
    if (args.Path.empty()) return UsageError("reg: a root key cannot be deleted");
    if (!store.DeleteKey(args.Root, args.Path, args.View32)) return StoreFailure(store, args.DisplayKey);
  }
  std::cout << "The operation completed successfully.\n";
  return 0;
}

// Anything that is not add or query falls to delete, which holds because ParseArgs accepts only
// those three commands.
int RunReg(const std::vector<std::string>& argv) {
  TRegArgs args;
  const std::string complaint = ParseArgs(argv, args);
  if (!complaint.empty()) return UsageError("reg: " + complaint);
  TRegistryStore& store = TPlatform::Current().Registry();
  if (args.Command == "add") return RunAdd(store, args);
  if (args.Command == "query") return RunQuery(store, args);
  return RunDelete(store, args);
}

// Each usage line covers one command; the KEY forms are listed once at the end.
TVerbRegistration reg{
    "reg",
    "reg add KEY [/v NAME | /ve] [/t REG_SZ|REG_EXPAND_SZ|REG_DWORD] [/d DATA] [/f] [/reg:32|/reg:64]\n"
    "reg query KEY [/v NAME | /ve] [/reg:32|/reg:64]\n"
    "reg delete KEY [/v NAME | /ve | /va] [/f] [/reg:32|/reg:64]   (KEY: HKLM\\..., HKCU\\..., HKCR\\...)",
    RunReg};

}  // namespace
