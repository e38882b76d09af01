#!/usr/bin/env python3
"""The whole installation in a real X window under Xvfb with the keyboard alone (xdotool key; the
pointer parked in the screen's corner, no click).

usage: keyboard_e2e.py QVBTOOL SETUP

`qvbtool demo --window` runs the installer on the test's own display; its status file reports
each move of the keyboard focus ("focus CONTROL"). The keys: Tab to Customize and Enter; the
focus lands in the install folder's field: End and typed text; Tab to Install and Enter; on the
Download page Escape asks the cancel question, Tab, Tab and Enter answer No and the download goes
on; on the Finished page the focus is on Run Now and Enter starts the browser. After the first
Tabs the window's pixels differ from the Main page's headless picture only in a small ring round
the focused control: the focus mark.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_e2e import DemoRun, main_window  # noqa: E402
from xsession import XSession, difference_box, read_png_over_black, work_folder  # noqa: E402


class Keys:
    """Keys to the active window, each followed by the focus line it must bring."""

    def __init__(self, session, run):
        self.session, self.run = session, run

    def focus_lines(self):
        return [l.split(" ", 1)[1] for l in self.run.lines() if l.startswith("focus ")]

    def press(self, key, focus=None):
        before = len(self.focus_lines())
        self.session.run(["xdotool", "key", key])
        if focus is None:
            time.sleep(0.3)
            return
        self.session.wait_for(lambda: len(self.focus_lines()) > before and self.focus_lines()[-1] == focus, 10,
                              f"the focus on {focus} after {key} (focus lines {self.focus_lines()[before:]})")


def wait_active(session, window, what):
    session.wait_for(lambda: str(window) in session.run(["xdotool", "getactivewindow"]), 10, f"{what} to be active")


def check_mark(session, window, run, control):
    """The screen equals the Main page's picture but for a ring centred on the control."""
    x, y, w, h, _, _ = session.geometry(window)
    time.sleep(0.3)
    render = read_png_over_black(run.picture("Main"))
    shot = session.screenshot(x, y, w, h)
    box = difference_box(shot, render)
    assert box, "no focus mark on screen"
    left, top, right, bottom = box
    cx, cy = run.place("at", control)
    assert abs((left + right) // 2 - cx) <= 2 and abs((top + bottom) // 2 - cy) <= 2, \
        f"the pixels that differ, {box}, are not centred on {control} at {(cx, cy)}"
    assert right - left < 200 and bottom - top < 60, f"the pixels that differ, {box}, reach beyond {control}"


def keyboard_run(session, qvbtool, setup, out):
    run = DemoRun(session, qvbtool, setup, out)
    run.wait_line("at lbl_AgreenInstall .*")
    window = main_window(session)
    session.park_pointer()
    wait_active(session, window, "the main window")
    keys = Keys(session, run)

    # Main: the title-bar buttons come first, then the page.
    for focus in ("btnMin", "btnClose", "lbl_AgreenInstall", "lbl_Option"):
        keys.press("Tab", focus)
    check_mark(session, window, run, "lbl_Option")
    main_folder = [l for l in run.lines() if l.startswith("install-folder ")][-1]
    keys.press("Return", "edtPath")
    run.wait_line("page Options", 20)

    # Options: the folder's field has the focus; End and typed text go there.
    keys.press("End")
    session.run(["xdotool", "type", "--delay", "50", "Qv2"])
    time.sleep(0.3)
    for focus in ("btnBroswe", "cbxCreateIcon", "cbxTaskbar", "btnOptionInstall"):
        keys.press("Tab", focus)
    keys.press("Return", "lbl_DownloadpgCancel")
    run.wait_line("page Download", 20)
    # The folder typed into reached the run (the browser's own folder goes inside it).
    typed_folder = run.wait_line("install-folder .*Qv2/.*", 10)
    assert typed_folder.startswith(main_folder.rstrip("/")), (main_folder, typed_folder)

    # Download: Escape is the close button, which asks whether to cancel; No goes on.
    keys.press("Escape")
    run.wait_line("notice open", 20)
    notice = session.wait_for(lambda: [w for w in session.windows("") if w != window and
                                       "qvb-installer" in session.prop(w, "WM_CLASS") and
                                       "Override Redirect State: no" in session.run(["xwininfo", "-id", str(w)])],
                              10, "the notice window")[0]
    wait_active(session, notice, "the notice")
    keys.press("Tab", "ButtonYes")
    keys.press("Tab", "ButtonNO")
    keys.press("Return")
    run.wait_line("notice closed", 10)

    # Finished: the focus moved to Run Now with the page.
    run.wait_line("page Finished", 90)
    run.wait_line("focus btnFinished", 10)
    wait_active(session, window, "the main window")
    keys.press("Return")
    code, output = run.finish()
    assert code == 0 and "demo: ok" in output, output
    assert "demo: pages Main -> Options -> Download -> Finished" in output, output

    expected = ["btnMin", "btnClose", "lbl_AgreenInstall", "lbl_Option", "edtPath", "btnBroswe", "cbxCreateIcon",
                "cbxTaskbar", "btnOptionInstall", "lbl_DownloadpgCancel", "ButtonYes", "ButtonNO", "lbl_DownloadpgCancel",
                "btnFinished"]
    assert keys.focus_lines() == expected, keys.focus_lines()


def main():
    qvbtool, setup = sys.argv[1], sys.argv[2]
    with work_folder("qvb-e2e-keys-", "keyboard_e2e") as work:
        session = XSession()
        try:
            keyboard_run(session, qvbtool, setup, os.path.join(work, "keys"))
        finally:
            session.close()
    print("keyboard_e2e: ok")


if __name__ == "__main__":
    main()
