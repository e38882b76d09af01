// qvbtool config get|set|decrypt|encrypt: the browser's encrypted settings files from a shell,
// through the same store the installer writes them with.
#include <exception>
#include <iostream>

#include "platform/MemoryStream.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "service/ConfigCipher.h"
#include "service/QuenvoVPNConfig.h"
#include "support/SafeIniFile.h"
#include "tools/qvbtool/Verb.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "qvbtool: config: " << message << "\n";
  return 1;
}

bool Unreadable(const TSafeIniFile& ini) {
  return ini.ReadString(TQuenvoVPNConfig::MarkerSection, TQuenvoVPNConfig::MarkerKey, "") == "1";
}

// Loads an existing settings file; an empty message means it is readable.
std::string LoadExisting(const std::string& file, TSafeIniFile& ini) {
  if (!TPlatform::Current().Files().FileExists(file)) return "cannot read '" + file + "': no such file";
  TQuenvoVPNConfig(file).LoadSettings(ini);
  if (Unreadable(ini)) return "'" + file + "' cannot be read or does not decrypt";
  return {};
}

int Get(const std::vector<std::string>& args) {
  if (args.size() != 4 && args.size() != 5)
    return UsageError("config get: expected FILE SECTION KEY [DEFAULT]");
  TSafeIniFile ini;
  if (std::string error = LoadExisting(args[1], ini); !error.empty()) return Fail(error);
  std::cout << ini.ReadString(args[2], args[3], args.size() == 5 ? args[4] : "") << "\n";
  return 0;
}

int Set(const std::vector<std::string>& args) {
  if (args.size() != 5) return UsageError("config set: expected FILE SECTION KEY VALUE");
  const std::string& file = args[1];
  const TQuenvoVPNConfig config(file);
  TSafeIniFile ini;
  config.LoadSettings(ini);
  // The store would drop the write anyway; say so instead of failing silently.
  if (Unreadable(ini)) return Fail("'" + file + "' cannot be read or does not decrypt; left unchanged");
  ini.WriteString(args[2], args[3], args[4]);
  config.SaveSettings(ini);
  // The store swallows write errors: the file must now hold exactly what was saved.
  TMemoryStream expected, stored;
  ini.SaveToStream(expected);
  std::string plain;
  try {
    TQuenvoVPNConfig::ReadFileShared(file, stored);
  } catch (const std::exception&) {
    return Fail("cannot save '" + file + "'");
  }
  if (!TConfigCipher().Decrypt(stored.Bytes(), plain) || plain != expected.Bytes())
    return Fail("cannot save '" + file + "'");
  return 0;
}

int Decrypt(const std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError("config decrypt: expected FILE");
  const std::string& file = args[1];
  TSafeIniFile ini;
  if (std::string error = LoadExisting(file, ini); !error.empty()) return Fail(error);
  TMemoryStream stored;
  TQuenvoVPNConfig::ReadFileShared(file, stored);
  std::string plain;
  if (!TConfigCipher().Decrypt(stored.Bytes(), plain)) return Fail("cannot decrypt '" + file + "'");
  std::cout << DecodeText(plain);
  return 0;
}

int Encrypt(const std::vector<std::string>& args) {
  if (args.size() != 3) return UsageError("config encrypt: expected IN OUT");
  TFileSystem& files = TPlatform::Current().Files();
  std::string text;
  if (files.ReadAll(args[1], text) != 0) return Fail("cannot read '" + args[1] + "'");
  // The stored plain text is always the INI store's saved form (UTF-16 LE with its mark), so
  // the input is parsed and written out again in that form, whatever its own encoding.
  TSafeIniFile ini;
  TMemoryStream input(std::move(text));
  ini.LoadFromStream(input);
  TMemoryStream plain;
  ini.SaveToStream(plain);
  std::string stored;
  if (!TConfigCipher().Encrypt(plain.Bytes(), stored)) return Fail("the cipher failed");
  if (files.WriteAtomic(args[2], stored) != 0) return Fail("cannot write '" + args[2] + "'");
  return 0;
}

int RunConfig(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("config: expected get, set, decrypt or encrypt (see qvbtool --help)");
  const std::string& action = args[0];
  if (action == "get") return Get(args);
  if (action == "set") return Set(args);
  if (action == "decrypt") return Decrypt(args);
  if (action == "encrypt") return Encrypt(args);
  return UsageError("config: unknown action '" + action + "' (expected get, set, decrypt or encrypt)");
}

TVerbRegistration registration{
    "config",
    "config get FILE SECTION KEY [DEFAULT]   print a value of an encrypted settings file\n"
    "config set FILE SECTION KEY VALUE       write a value (the file is made when missing)\n"
    "config decrypt FILE                     print the plain INI text of an encrypted settings file\n"
    "config encrypt IN OUT                   store a plain INI text file in the encrypted form",
    RunConfig};

}  // namespace
