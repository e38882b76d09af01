#!/usr/bin/env python3
"""qvb-installer in a real X window under Xvfb, clicked with xdotool, against the demo server.

usage: window_e2e.py QVBTOOL SETUP INSTALLER [--compositor]

Two installer runs through `qvbtool demo --window` (the demo's server and throw-away root, the
installer's window on the test's own display):
  1. the whole run, announced to the API fixture (tests/fixtures/api_server.py): the Main page on
     screen equals its headless render; a drag on the title moves the window; Customize (the
     Options page equals its render), keys typed into the install folder reach it, the desktop
     icon box is cleared; Install; the Download page's progress moves; Cancel answered No (the
     notice is modal, transient for the main window and centred over it) lets the download go
     on; the Finished page equals its render; the minimise button iconifies the window; Run Now
     starts the stub browser. Then, exactly: the one request the API fixture received, the
     setup's command line, the settings file, the browser's encrypted configuration, the
     programs started with their arguments (the start link on the API's redirect base), and no
     launcher for the installer left on the desktop;
  2. Cancel on the Download page answered No (the download goes on), then Yes: the installer
     ends with exit code 0 before it finishes, leaving its settings file and a desktop launcher
     that starts the installer's own program.
Every page and the cancel question are also compared with the reference pictures kept in
reference/ (reference.py; `bash scripts/update-screenshots.sh` makes them anew).
With --compositor, xcompmgr runs and the main window must use a 32-bit (ARGB) visual, and frames
go through MIT-SHM; without, the server has no MIT-SHM (frames go by PutImage) and the window
uses a 24-bit visual. Last, qvb-installer itself (INSTALLER) is closed with Alt+F4 on its Main
page, and then loses its display; both times it ends as a close ends it.
"""

import hashlib
import json
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference  # noqa: E402
from xsession import (XSession, difference_box, differing_pixels, read_png_over_black, save_ppm,  # noqa: E402
                      work_folder)

TITLE = "^Quenvo VPN Browser Installer$"
API_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "api_server.py")
LAUNCHER = "Quenvo VPN Browser Installer.desktop"
# The Download page's parts that move while it shows (window coordinates, right and bottom
# exclusive): the progress bar, its caption and the size labels, and "Initializing...".
DOWNLOAD_MOVING = [(100, 226, 545, 296)]
# The text inside the Options page's folder field: the throw-away root's name differs by run.
OPTIONS_FOLDER_TEXT = [(43, 145, 498, 172)]


def corners(width, height, size=8):
    """The rounded corners of a window: with a compositing manager they show what lies behind."""
    return [(0, 0, size, size), (width - size, 0, width, size), (0, height - size, size, height),
            (width - size, height - size, width, height)]


class ApiFixture:
    """The product API fixture over HTTPS on 127.0.0.1 with a certificate made for it; every
    request it received, with what it found wrong, is in its log."""

    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.cert, key, self.log = (os.path.join(folder, name) for name in ("cert.pem", "key.pem", "requests.log"))
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out",
                        self.cert], check=True, capture_output=True, timeout=60)
        self.process = subprocess.Popen([sys.executable, API_SERVER, "--cert", self.cert, "--key", key,
                                         "--log", self.log], stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.fullmatch(r"https=(\d+)\n", line)
        if not match:
            self.close()
            raise AssertionError(f"the API fixture did not start: {line!r}")
        self.port = int(match.group(1))

    def url(self, mode):
        return f"https://127.0.0.1:{self.port}/{mode}"

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [json.loads(line) for line in f if line.strip()]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.process.stdout.close()


class DemoRun:
    """One `qvbtool demo --window` and its live status file."""

    def __init__(self, session, qvbtool, setup, out, api=None, api_ca=None, keep=None):
        """api, api_ca: the product API the installer announces itself to; keep: a folder made
        here that the demo uses as its throw-away root and leaves behind (--root)."""
        self.session, self.out = session, out
        os.makedirs(out, exist_ok=True)
        self.log = open(os.path.join(out, "demo-stdout.txt"), "w")
        extra = []
        if keep:
            os.makedirs(keep, exist_ok=True)
        for option, value in (("--api", api), ("--api-ca", api_ca), ("--root", keep)):
            if value:
                extra += [option, value]
        self.process = session.start([qvbtool, "demo", "--window", "--out", out, "--setup", setup,
                                      "--timeout", "120", *extra], self.log)

    def lines(self):
        try:
            with open(os.path.join(self.out, "demo-status.log")) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_line(self, pattern, seconds=60):
        def found():
            for line in self.lines():
                if re.fullmatch(pattern, line):
                    return line
            if self.process.poll() is not None:
                raise AssertionError(f"the demo ended while waiting for '{pattern}':\n" + self.output())
            return None
        return self.session.wait_for(found, seconds, f"status line '{pattern}'")

    def place(self, word, control):
        """The last reported centre of a control (window coordinates)."""
        line = [l for l in self.lines() if l.startswith(f"{word} {control} ")][-1]
        x, y = line.split()[2:4]
        return int(x), int(y)

    def picture(self, page):
        return [l.split(" ", 1)[1] for l in self.lines() if l.startswith("picture ") and l.endswith(f"-{page}.png")][0]

    def last(self, word):
        """The value of the last status line "WORD VALUE"."""
        return [l for l in self.lines() if l.startswith(word + " ")][-1][len(word) + 1:]

    def root(self):
        """The throw-away root the demo named on its standard output."""
        match = re.search(r"^demo: throw-away root (.*) \((?:removed at the end|kept)\)$", self.output(), re.M)
        assert match, self.output()
        return match.group(1)

    def output(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log.name) as f:
            return f.read()

    def finish(self, seconds=60):
        self.session.wait_for(lambda: self.process.poll() is not None, seconds, "the demo to end")
        self.log.close()
        return self.process.returncode, self.output()


def main_window(session):
    return session.wait_for(lambda: session.windows(TITLE), 30, "the main window")[0]


def screen_equals_render(session, window, picture, what, park=True):
    """park: the pointer leaves the window first; without, it stays where the render saw it."""
    x, y, w, h, _, _ = session.geometry(window)
    if park:
        session.park_pointer()
    time.sleep(0.3)
    render = read_png_over_black(picture)
    assert (len(render[0]) // 3, len(render)) == (w, h), f"{what}: window {w}x{h}, render {picture}"
    shot = session.screenshot(x, y, w, h)
    bad = differing_pixels(shot, render)
    if bad:
        save_ppm(shot, picture + ".screen.ppm")
    assert bad == 0, (f"{what}: {bad} pixels on screen differ from the headless render {picture} "
                      f"in {difference_box(shot, render)} (screen kept as {picture}.screen.ppm)")
    return shot


def window_shot(session, window):
    """The window's pixels on the screen, the pointer parked outside it."""
    x, y, w, h, _, _ = session.geometry(window)
    session.park_pointer()
    time.sleep(0.5)  # a hovered control's look fades back
    return session.screenshot(x, y, w, h)


def click_control(session, window, run, control):
    x, y, _, _, _, _ = session.geometry(window)
    cx, cy = run.place("at", control)
    session.click(x + cx, y + cy)


def open_cancel_notice(session, window, run):
    click_control(session, window, run, "lbl_DownloadpgCancel")
    run.wait_line("notice open", 20)
    # Not a shadow window: those are override-redirect.
    notice = session.wait_for(lambda: [w for w in session.windows("") if w != window and
                                       "qvb-installer" in session.prop(w, "WM_CLASS") and
                                       "Override Redirect State: no" in session.run(["xwininfo", "-id", str(w)])],
                              10, "the notice window")[0]
    return notice


def in_copy(root, keep, path):
    """Where a file of the throw-away root lies in the demo's copy of it."""
    assert path.startswith(root + "/"), (root, path)
    return keep + path[len(root):]


def ini_text(sections):
    """The INI text the installer's INI store writes: CR LF line ends, a blank line after each section."""
    return "".join(f"[{name}]\r\n" + "".join(f"{key}={value}\r\n" for key, value in entries) + "\r\n"
                   for name, entries in sections)


def check_settings_file(path, install_folder, desktop_icon, taskbar):
    """The installer's settings file holds exactly the user's choices (UTF-16 LE with its mark)."""
    with open(path, "rb") as f:
        data = f.read()
    expected = ini_text([("Option", [("InstallPath", install_folder), ("CreateDesktopIcon", int(desktop_icon)),
                                     ("AddBookmark", 0), ("CreateTaskbar", int(taskbar))]),
                         ("Proxy", [("Host", ""), ("Port", "80"), ("User", ""), ("Pass", "")])])
    assert data == b"\xff\xfe" + expected.encode("utf-16-le"), \
        f"settings file {path}:\n{data.decode('utf-16', errors='replace')!r}\nexpected:\n{expected!r}"


def read_launches(path):
    """The stubs' records without their clock readings (which the benchmark uses)."""
    with open(path) as f:
        records = [json.loads(line) for line in f if line.strip()]
    for record in records:
        record.pop("startClockMs", None)
    return records


def launch(program, command_line, arguments, folder):
    """A start of one of the browser's programs as its stub records it."""
    return {"program": program, "commandLine": command_line, "arguments": arguments, "folder": folder}


def qvbtool_output(qvbtool, *args):
    result = subprocess.run([qvbtool, *args], capture_output=True, timeout=30)
    assert result.returncode == 0, f"qvbtool {' '.join(args)}: {result.stderr.decode(errors='replace')}"
    return result.stdout.decode()  # line ends as written


def whole_run(session, qvbtool, setup, out, depth):
    api = ApiFixture(os.path.join(out, "api"))
    try:
        whole_run_with_api(session, qvbtool, setup, out, depth, api)
    finally:
        api.close()


def whole_run_with_api(session, qvbtool, setup, out, depth, api):
    keep = os.path.join(out, "root")
    run = DemoRun(session, qvbtool, setup, out, api=api.url("plain"), api_ca=api.cert, keep=keep)
    run.wait_line("at lbl_AgreenInstall .*")
    window = main_window(session)
    x0, y0, w, h, window_depth, _ = session.geometry(window)
    assert window_depth == depth, f"the main window has depth {window_depth}, not {depth}"
    assert "0x2, 0x0, 0x0, 0x0, 0x0" in session.prop(window, "_MOTIF_WM_HINTS")
    assert '"qvb-installer", "Qvb-installer"' in session.prop(window, "WM_CLASS")
    # The installer is the demo's child.
    pid = int(session.prop(window, "_NET_WM_PID").split("=")[1])
    with open(f"/proc/{pid}/stat") as f:
        assert int(f.read().rsplit(")", 1)[1].split()[1]) == run.process.pid
    reference.check(screen_equals_render(session, window, run.picture("Main"), "Main page"), "main-page")

    # A drag on the title text moves the window by the pointer's way (the window manager's move).
    tx, ty = run.place("at", "lbl_Title")
    session.drag(x0 + tx, y0 + ty, -120, -80)
    moved = session.wait_for(lambda: (lambda g: g if (g[0], g[1]) != (x0, y0) else None)(session.geometry(window)),
                             5, "the window to move")
    assert (moved[0], moved[1]) == (x0 - 120, y0 - 80), f"moved from {(x0, y0)} to {moved[:2]}"

    # The Options page; the keyboard through xkbcommon: End, then typed text in the folder's edit.
    main_folder = [l for l in run.lines() if l.startswith("install-folder ")][-1]
    click_control(session, window, run, "lbl_Option")
    run.wait_line("page Options", 20)
    run.wait_line("at btnOptionInstall .*")
    # The pointer is still where "Customize" was, over the Options page's Install button, as the
    # render saw it (hovered).
    screen_equals_render(session, window, run.picture("Options"), "Options page", park=False)
    shot = window_shot(session, window)
    reference.check(shot, "options-page", reference.grid_outside(len(shot[0]) // 3, len(shot), OPTIONS_FOLDER_TEXT))
    click_control(session, window, run, "edtPath")
    session.run(["xdotool", "key", "End"])
    session.run(["xdotool", "type", "--delay", "50", "Qv2"])
    time.sleep(0.3)
    click_control(session, window, run, "cbxCreateIcon")
    time.sleep(0.3)
    click_control(session, window, run, "btnOptionInstall")
    run.wait_line("page Download", 20)
    run.wait_line("at lbl_DownloadpgCancel .*")
    typed_folder = [l for l in run.lines() if l.startswith("install-folder ")][-1]
    root = run.root()
    assert main_folder == f"install-folder {root}/sys/opt/Quenvo VPN Browser/", main_folder
    # The typed folder does not end in the product's folder, so the installer adds it.
    install_folder = f"{root}/sys/opt/Quenvo VPN Browser/Qv2/Quenvo VPN Browser/"
    assert typed_folder == "install-folder " + install_folder, typed_folder
    session.park_pointer()
    x, y, w, h, _, _ = session.geometry(window)
    first = session.screenshot(x, y, w, h)
    time.sleep(1.5)
    second = session.screenshot(x, y, w, h)
    assert differing_pixels(first, second) > 0, "the Download page's progress does not move"
    reference.check(second, "download-page", reference.grid_outside(w, h, DOWNLOAD_MOVING))

    notice = open_cancel_notice(session, window, run)
    nx, ny, nw, nh, _, _ = session.geometry(notice)
    x, y, w, h, _, _ = session.geometry(window)
    assert abs(nx - (x + (w - nw) // 2)) <= 1 and abs(ny - (y + (h - nh) // 2)) <= 1, \
        f"notice at {(nx, ny)} is not centred over the window at {(x, y, w, h)}"
    assert "_NET_WM_STATE_MODAL" in session.prop(notice, "_NET_WM_STATE")
    assert hex(window) in session.prop(notice, "WM_TRANSIENT_FOR").lower()
    session.park_pointer()
    time.sleep(0.3)
    reference.check(session.screenshot(nx, ny, nw, nh), "notice-cancel",
                    reference.grid_outside(nw, nh, corners(nw, nh)))
    bx, by = run.place("notice-at", "ButtonNO")
    session.click(nx + bx, ny + by)
    session.park_pointer()
    run.wait_line("notice closed", 10)

    run.wait_line("page Finished", 90)
    run.wait_line("at btnFinished .*")
    reference.check(screen_equals_render(session, window, run.picture("Finished"), "Finished page"),
                    "finished-page")

    click_control(session, window, run, "btnMin")
    session.wait_for(lambda: "Iconic" in session.prop(window, "WM_STATE"), 10, "the window to be iconified")
    session.run(["xdotool", "windowactivate", str(window)])
    session.wait_for(lambda: "Normal" in session.prop(window, "WM_STATE"), 10, "the window to come back")
    time.sleep(0.3)

    click_control(session, window, run, "btnFinished")
    code, output = run.finish()
    assert code == 0 and "demo: ok" in output, output
    assert "\ndemo: the installer process ended with code 0\n" in output, output

    # The one start-up request, as the API must receive it; its device id is the identity the
    # installer keeps in the browser's data folder.
    data_folder = f"{keep}/home/.local/share/Quenvo VPN Browser/User Data/Default/"
    machine_id = qvbtool_output(qvbtool, "config", "get",
                                data_folder + "{150F4013-6884-4350-8DDC-6BFCB4C5DC15}/Gwkrymvt.dat", "main",
                                "MachineID").strip()
    assert machine_id, "no machine id in the identity file"
    requests = api.requests()
    assert len(requests) == 1, requests
    assert (requests[0]["path"], requests[0]["error"]) == ("/plain/base-info/info", ""), requests[0]
    expected_request = [("device_id", hashlib.md5(machine_id.lower().encode()).hexdigest()), ("origin", "browser"),
                        ("channel", "browser"), ("client_type", 3), ("AppVer", "1.0.0.0"), ("api_version", "3"),
                        ("base_url", f"127.0.0.1:{api.port}/plain/"), ("lan", "en"), ("email", "")]
    assert list(requests[0]["request"].items()) == expected_request, requests[0]["request"]

    # The setup got the typed folder and the choices; the settings file keeps them.
    setup_arguments = ["/sp-", "/verysilent", "/suppressmsgboxes", "/NORESTART", "/DIR=" + install_folder,
                       "/TASKS=", "/CreateTaskbar"]
    setup_line = ("/sp- /verysilent /suppressmsgboxes /NORESTART "
                  f'/DIR="{install_folder}" /TASKS="" /CreateTaskbar')
    assert f"\nsetup command line: {setup_line}\n" in output, output
    with open(os.path.join(out, "setup-record.json")) as f:
        record = json.load(f)
    assert (record["commandLine"], record["arguments"]) == (setup_line, setup_arguments), record
    check_settings_file(in_copy(root, keep, run.last("download-folder") + "QVB1_UserConfig.ini"), install_folder,
                        desktop_icon=False, taskbar=True)

    # The browser's configuration: its language, and the default-browser request of the checked
    # box on the Finished page.
    config = qvbtool_output(qvbtool, "config", "decrypt", data_folder + "config.qvdt")
    assert config == ini_text([("Main", [("Language", "English")]), ("Installer", [("SetDefaultBrowser", "1")])]), \
        repr(config)

    # Run Now: the default-browser helper, then the browser with the start link on the API's
    # redirect base; no launcher for the installer is left after a success.
    link = "https://redirect.fixture.test/plain/appgoto?name=qvb&ver=1.0.0.0&lan=&to=install&ref=qvbInstall"
    # The two programs run at the same time: their records come in either order.
    launches = read_launches(os.path.join(out, "launches.log"))
    assert sorted(launches, key=lambda l: l["program"]) == [
        launch("QuenvoVPNBrowser.exe", f'/InstallerStart "{link}"', ["/InstallerStart", link], install_folder),
        launch("qvBInit.exe", f'/DefaultBrowser /installdir="{install_folder}"',
               ["/DefaultBrowser", "/installdir=" + install_folder], install_folder)], launches
    assert os.listdir(os.path.join(keep, "home", "Desktop")) == [], "the desktop is not left empty"


def entry_value(text):
    """A desktop entry's string value: a backslash is written doubled."""
    return text.replace("\\", "\\\\")


def desktop_exec_argument(text):
    """A program path as one quoted argument of a desktop entry's Exec key (a string value)."""
    return entry_value('"' + re.sub(r'(["`$\\\\])', r"\\\1", text).replace("%", "%%") + '"')


def cancel_yes_run(session, qvbtool, setup, out):
    keep = os.path.join(out, "root")
    run = DemoRun(session, qvbtool, setup, out, keep=keep)
    run.wait_line("at lbl_AgreenInstall .*")
    window = main_window(session)
    # The program the launcher must start: the installer's own file.
    program = os.readlink(f"/proc/{int(session.prop(window, '_NET_WM_PID').split('=')[1])}/exe")
    click_control(session, window, run, "lbl_AgreenInstall")
    run.wait_line("page Download", 20)
    run.wait_line("at lbl_DownloadpgCancel .*")

    # No: the question closes and the download goes on.
    notice = open_cancel_notice(session, window, run)
    nx, ny, _, _, _, _ = session.geometry(notice)
    bx, by = run.place("notice-at", "ButtonNO")
    session.click(nx + bx, ny + by)
    run.wait_line("notice closed", 10)
    session.park_pointer()
    x, y, w, h, _, _ = session.geometry(window)
    first = session.screenshot(x, y, w, h)
    time.sleep(1.0)
    assert differing_pixels(first, session.screenshot(x, y, w, h)) > 0, "the download stopped after No"

    # Yes: the installer ends at once.
    notice = open_cancel_notice(session, window, run)
    nx, ny, _, _, _, _ = session.geometry(notice)
    bx, by = run.place("notice-at", "ButtonYes")
    session.click(nx + bx, ny + by)
    code, output = run.finish(20)
    # The installer ended (exit code 0) on the Download page, so the demo reports that the
    # browser never started.
    assert "demo: pages Main -> Download\n" in output, output
    assert "\ndemo: the installer process ended with code 0\n" in output, output
    assert "the browser was not started" in output and "Finished" not in output, output

    # Left behind: the settings of the run and a launcher that starts the installer again; no
    # setup ran.
    root = run.root()
    default_folder = f"{root}/sys/opt/Quenvo VPN Browser/"
    check_settings_file(in_copy(root, keep, run.last("download-folder") + "QVB1_UserConfig.ini"), default_folder,
                        desktop_icon=True, taskbar=True)
    assert not os.path.exists(in_copy(root, keep, default_folder + "setup-record.json"))
    launcher = os.path.join(keep, "home", "Desktop", LAUNCHER)
    with open(launcher) as f:
        entry = f.read()
    assert entry == ("[Desktop Entry]\nType=Application\nVersion=1.0\nName=Quenvo VPN Browser Installer\n"
                     f"Exec={desktop_exec_argument(program)}\nPath={entry_value(os.path.dirname(program))}\n"
                     "Terminal=false\n"), entry
    assert os.stat(launcher).st_mode & 0o100, "the launcher is not executable"


def direct_runs(installer, root):
    """qvb-installer itself on the Main page: Alt+F4 (the window manager's close) ends it without a
    question; started again, it loses its X server and ends the same way."""
    session = XSession()
    try:
        env = dict(session.env)
        for folder in ("sys", "home", "tmp", "run"):
            os.makedirs(os.path.join(root, folder), mode=0o700, exist_ok=True)
        env.update(QVB_SYSROOT=f"{root}/sys", HOME=f"{root}/home", TMPDIR=f"{root}/tmp",
                   XDG_RUNTIME_DIR=f"{root}/run")
        log = open(os.path.join(root, "installer.txt"), "w")

        def start():
            process = subprocess.Popen([installer], env=env, stdout=log, stderr=subprocess.STDOUT,
                                       start_new_session=True)
            session.processes.append(process)
            window = main_window(session)
            session.wait_for(lambda: str(window) in session.run(["xdotool", "getactivewindow"]), 10,
                             "the installer to be the active window")
            return process

        process = start()
        session.run(["xdotool", "key", "alt+F4"])
        assert process.wait(10) == 0, "Alt+F4 on the Main page did not end the installer with code 0"

        process = start()
        server = session.processes[0]
        server.terminate()
        server.wait(10)
        code = process.wait(10)
        assert code == 0, f"the installer ended with {code} after losing its display"
    finally:
        session.close()


def main():
    qvbtool, setup, installer = sys.argv[1], sys.argv[2], sys.argv[3]
    compositor = "--compositor" in sys.argv[4:]
    with work_folder("qvb-e2e-", "window_e2e") as work:
        # Without a compositing manager the server also goes without MIT-SHM: both ways of sending a
        # frame are checked.
        session = XSession(compositor=compositor, server_args=() if compositor else ("-extension", "MIT-SHM"))
        try:
            whole_run(session, qvbtool, setup, os.path.join(work, "whole"), 32 if compositor else 24)
            cancel_yes_run(session, qvbtool, setup, os.path.join(work, "cancel"))
            session.close()
            direct_runs(installer, os.path.join(work, "direct"))
        finally:
            session.close()
    print("window_e2e: ok" + (" (with xcompmgr)" if compositor else ""))


if __name__ == "__main__":
    main()
