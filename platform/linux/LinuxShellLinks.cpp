#include "platform/linux/LinuxShellLinks.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Processes.h"
#include "platform/TextCodec.h"

namespace {

// One argument of a desktop entry's Exec key: in double quotes, with '"', '`', '$' and '\'
// escaped by a backslash, and '%' doubled so that it is no field code.
std::string QuoteExecArgument(const std::string& argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// A desktop entry's string value: a backslash and the control characters are escaped, so the
// value stays one line and reads back as written.
std::string EntryValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string TLinuxShellLinks::LinkFile(const std::string& linkPath) const {
  const char sep = FFiles.Separator();
  return SameText(ExtractFileExt(linkPath, sep), ".lnk") ? ChangeFileExt(linkPath, ".desktop", sep)
                                                         : linkPath;
}

std::string TLinuxShellLinks::EntryText(const TShellLink& link, bool raised) const {
  const char sep = FFiles.Separator();
  std::string exec = QuoteExecArgument(link.Target);
  for (const std::string& argument : SplitWindowsCommandLine(link.Arguments))
    exec += " " + QuoteExecArgument(argument);
  if (raised) exec = "pkexec " + exec;
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=" +
      EntryValue(ChangeFileExt(ExtractFileName(link.LinkPath, sep), "", sep)) +
      "\n"
      "Exec=" +
      EntryValue(exec) + "\n";
  if (!link.Icon.empty()) entry += "Icon=" + EntryValue(link.Icon) + "\n";
  entry += "Path=" + EntryValue(link.Folder) +
           "\n"
           "Terminal=false\n";
  return entry;
}

bool TLinuxShellLinks::Create(const TShellLink& link) {
  const std::string file = LinkFile(link.LinkPath);
  // An old launcher (or whatever link another user left under its name) goes first, so the
  // new one is a file of its own.
  if (FFiles.FileExists(file) && FFiles.DeleteFile(file) != 0) return false;
  if (FFiles.WriteAtomic(file, EntryText(link, FProcesses.RaisedForUser())) != 0) return false;
  FFiles.MakeExecutable(file);
  MarkTrusted(file);
  return true;
}

void TLinuxShellLinks::MarkTrusted(const std::string& file) {
  TStartRequest request;
  request.Executable = "gio";
  request.Parameters = "set -t string " + QuoteWindowsArgument(file) + " metadata::trusted true";
  request.ForUser = true;  // the mark lives in the user's own metadata store
  int error = 0;
  FProcesses.Start(request, &error);  // a desktop without gio keeps no such mark
}
