#include "platform/linux/LinuxFolderPicker.h"

#include "platform/EventLoop.h"
#include "platform/Processes.h"
#include "platform/linux/LinuxFileUri.h"

namespace {

// The picker is a small shell script, given inline, that prints "uri:<uri>" or "path:<path>"
// on its standard output; the title, the request token and the start folder come as $1, $2
// and $3. The portal is opened where it likes (its start folder option is a byte string that
// gdbus cannot be handed reliably); zenity and kdialog open at the start folder. The portal
// answers through a Response signal on a request object, so the script watches the portal's
// signals with gdbus monitor (into a file made by mktemp in the user's runtime folder) while
// gdbus call opens the dialog.
// NOTE: the portal closes a request when its caller leaves the bus, and gdbus call leaves
// right after the reply; the script therefore also watches the request object and, when it
// is gone without an answer (or the portal cannot be asked at all), asks zenity or kdialog instead.
const char* const kPickerScript = R"SH(title=$1 token=$2 start=$3
portal() {
  [ -n "$DBUS_SESSION_BUS_ADDRESS" ] || return 1
  command -v gdbus >/dev/null 2>&1 || return 1
  log=$(mktemp -p "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}" 2>/dev/null) || return 1
  gdbus monitor --session --dest org.freedesktop.portal.Desktop > "$log" 2>/dev/null &
  mon=$!
  sleep 0.2
  handle=$(gdbus call --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
      --method org.freedesktop.portal.FileChooser.OpenFile "" "$title" \
      "{'directory': <true>, 'handle_token': <'$token'>, 'modal': <true>}" 2>/dev/null \
      | sed -n "s/.*objectpath '\([^']*\)'.*/\1/p")
  if [ -z "$handle" ]; then kill "$mon" 2>/dev/null; rm -f "$log"; return 1; fi
  line=""
  while kill -0 "$mon" 2>/dev/null; do
    line=$(grep "$handle: org.freedesktop.portal.Request.Response" "$log" | head -n 1)
    [ -n "$line" ] && break
    gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path "$handle" 2>/dev/null \
      | grep -q org.freedesktop.portal.Request || { sleep 0.3; line=$(grep "$handle: org.freedesktop.portal.Request.Response" "$log" | head -n 1); break; }
    sleep 0.2
  done
  kill "$mon" 2>/dev/null; rm -f "$log"
  case "$line" in
    *"(uint32 0,"*) uri=$(printf '%s\n' "$line" | sed -n "s/.*'uris': <\['\([^']*\)'.*/\1/p")
                    [ -n "$uri" ] && printf 'uri:%s' "$uri"; return 0 ;;
    *"(uint32 1,"*) return 0 ;;
  esac
  return 1
}
if ! portal; then
  if command -v zenity >/dev/null 2>&1; then
    chosen=$(zenity --file-selection --directory --title="$title" ${start:+"--filename=$start/"} 2>/dev/null) &&
      printf 'path:%s' "$chosen"
  elif command -v kdialog >/dev/null 2>&1; then
    chosen=$(kdialog --title "$title" --getexistingdirectory "${start:-$HOME}" 2>/dev/null) && printf 'path:%s' "$chosen"
  fi
fi
exit 0
)SH";

}  // namespace

std::string TLinuxFolderPicker::AnswerFolder(const std::string& answer) {
  std::string folder;
  if (answer.compare(0, 4, "uri:") == 0) {
    std::string uri = answer.substr(4);
    while (!uri.empty() && (uri.back() == '\n' || uri.back() == '\r' || uri.back() == ' ')) uri.pop_back();
    folder = FilePathOfUri(uri);
  } else if (answer.compare(0, 5, "path:") == 0) {
    folder = answer.substr(5);
  }
  while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
  return folder;
}

std::string TLinuxFolderPicker::PickFolder(const std::string& title, const std::string& startFolder) {
  const std::string token = "qvb" + std::to_string(FProcesses.CurrentPid());
  TStartRequest request;
  request.Executable = "/bin/sh";
  request.Parameters = "-c " + QuoteWindowsArgument(kPickerScript) + " sh " + QuoteWindowsArgument(title) +
                       " " + token + (startFolder.empty() ? "" : " " + QuoteWindowsArgument(startFolder));
  request.ForUser = true;  // on the user's desktop, over the user's folders
  request.CaptureOutput = true;
  std::unique_ptr<TProcess> process = FProcesses.Start(request);
  if (!process) return std::string();
  TEventLoop& loop = TEventLoop::Main();
  bool exited = false;
  const std::unique_ptr<TProcessWatch> watch = process->WatchExit(loop, [&exited] { exited = true; });
  while (!exited || process->IsRunning()) loop.RunOnce(-1);
  return AnswerFolder(process->Output());
}
