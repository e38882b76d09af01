#!/usr/bin/env python3
"""qvb-installer in a real X window under Xvfb, clicked with xdotool, against the demo server.

usage: window_e2e.py QVBTOOL SETUP INSTALLER [--compositor]

Two installer runs through `qvbtool demo --window` (the demo's server and throw-away root, the
installer's window on the test's own display):
  1. the whole run: the Main page on screen equals its headless render; a drag on the title
     moves the window; Customize (the Options page equals its render), keys typed into the
     install folder reach it; Install; the Download page's progress moves; Cancel answered No (the
     notice is modal, transient for the main window and centred over it) lets the download go
     on; the Finished page equals its render; the minimise button iconifies the window; Run Now
     starts the stub browser;
  2. Cancel on the Download page answered Yes ends the installer before it finishes.
With --compositor, xcompmgr runs and the main window must use a 32-bit (ARGB) visual, and frames
go through MIT-SHM; without, the server has no MIT-SHM (frames go by PutImage) and the window
uses a 24-bit visual. Last, qvb-installer itself (INSTALLER) is closed with Alt+F4 on its Main
page, and then loses its display; both times it ends as a close ends it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import XSession, difference_box, differing_pixels, read_png_over_black, save_ppm  # noqa: E402

TITLE = "^Quenvo VPN Browser Installer$"


class DemoRun:
    """One `qvbtool demo --window` and its live status file."""

    def __init__(self, session, qvbtool, setup, out):
        self.session, self.out = session, out
        os.makedirs(out, exist_ok=True)
        self.log = open(os.path.join(out, "demo-stdout.txt"), "w")
        self.process = session.start([qvbtool, "demo", "--window", "--out", out, "--setup", setup,
                                      "--timeout", "120"], self.log)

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


def whole_run(session, qvbtool, setup, out, depth):
    run = DemoRun(session, qvbtool, setup, out)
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
    screen_equals_render(session, window, run.picture("Main"), "Main page")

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
    click_control(session, window, run, "edtPath")
    session.run(["xdotool", "key", "End"])
    session.run(["xdotool", "type", "--delay", "50", "Qv2"])
    time.sleep(0.3)
    click_control(session, window, run, "btnOptionInstall")
    run.wait_line("page Download", 20)
    run.wait_line("at lbl_DownloadpgCancel .*")
    typed_folder = [l for l in run.lines() if l.startswith("install-folder ")][-1]
    assert typed_folder != main_folder and "Qv2" in typed_folder, (main_folder, typed_folder)
    session.park_pointer()
    x, y, w, h, _, _ = session.geometry(window)
    first = session.screenshot(x, y, w, h)
    time.sleep(1.5)
    second = session.screenshot(x, y, w, h)
    assert differing_pixels(first, second) > 0, "the Download page's progress does not move"

    notice = open_cancel_notice(session, window, run)
    nx, ny, nw, nh, _, _ = session.geometry(notice)
    x, y, w, h, _, _ = session.geometry(window)
    assert abs(nx - (x + (w - nw) // 2)) <= 1 and abs(ny - (y + (h - nh) // 2)) <= 1, \
        f"notice at {(nx, ny)} is not centred over the window at {(x, y, w, h)}"
    assert "_NET_WM_STATE_MODAL" in session.prop(notice, "_NET_WM_STATE")
    assert hex(window) in session.prop(notice, "WM_TRANSIENT_FOR").lower()
    bx, by = run.place("notice-at", "ButtonNO")
    session.click(nx + bx, ny + by)
    session.park_pointer()
    run.wait_line("notice closed", 10)

    run.wait_line("page Finished", 90)
    run.wait_line("at btnFinished .*")
    screen_equals_render(session, window, run.picture("Finished"), "Finished page")

    click_control(session, window, run, "btnMin")
    session.wait_for(lambda: "Iconic" in session.prop(window, "WM_STATE"), 10, "the window to be iconified")
    session.run(["xdotool", "windowactivate", str(window)])
    session.wait_for(lambda: "Normal" in session.prop(window, "WM_STATE"), 10, "the window to come back")
    time.sleep(0.3)

    click_control(session, window, run, "btnFinished")
    code, output = run.finish()
    assert code == 0 and "demo: ok" in output, output
    assert re.search(r"browser arguments: /InstallerStart \S*appgoto\?name=qvb", output), output


def cancel_yes_run(session, qvbtool, setup, out):
    run = DemoRun(session, qvbtool, setup, out)
    run.wait_line("at lbl_AgreenInstall .*")
    window = main_window(session)
    click_control(session, window, run, "lbl_AgreenInstall")
    run.wait_line("page Download", 20)
    run.wait_line("at lbl_DownloadpgCancel .*")
    notice = open_cancel_notice(session, window, run)
    nx, ny, _, _, _, _ = session.geometry(notice)
    bx, by = run.place("notice-at", "ButtonYes")
    session.click(nx + bx, ny + by)
    code, output = run.finish(20)
    # The installer ended at once (exit code 0) on the Download page, so the demo reports that the
    # browser never started.
    assert "demo: pages Main -> Download\n" in output, output
    assert "the browser was not started" in output and "Finished" not in output, output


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
    work = tempfile.mkdtemp(prefix="qvb-e2e-")
    # Without a compositing manager the server also goes without MIT-SHM: both ways of sending a
    # frame are checked.
    session = XSession(compositor=compositor, server_args=() if compositor else ("-extension", "MIT-SHM"))
    ok = False
    try:
        whole_run(session, qvbtool, setup, os.path.join(work, "whole"), 32 if compositor else 24)
        cancel_yes_run(session, qvbtool, setup, os.path.join(work, "cancel"))
        session.close()
        direct_runs(installer, os.path.join(work, "direct"))
        ok = True
    finally:
        session.close()
        if ok:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print(f"window_e2e: the run's files are kept in {work}", file=sys.stderr)
    print("window_e2e: ok" + (" (with xcompmgr)" if compositor else ""))


if __name__ == "__main__":
    main()
