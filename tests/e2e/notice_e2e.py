#!/usr/bin/env python3
"""The installer's ends other than a finished installation, in a real X window under Xvfb,
through `qvbtool demo --window` (the demo's server and throw-away root):

  1. failure: the descriptor names a package the server does not have (--missing-package), so
     the download fails for good and the Finished page shows its failure form; Close on it ends
     the installer with code 0 and leaves the launcher of the installer on the desktop;
  2. disk full: the machine root's system folder is a 1 MiB tmpfs (in a mount namespace of the
     demo's own), so the start-up's system drive check (a fixed drive with 500 MB free) fails
     and the disk-full notice shows, at the top-left corner, before any page; its OK ends the
     installer with code 0. Only the system folder is on it: the download and install folders
     stay on the machine's drive, which their own checks accept;
  3. unsupported system: under `setarch i686` the machine reports a 32-bit system, so the
     start-up shows the unsupported-system notice, centred on the screen; its OK ends the
     installer with code 0.

Each screen is compared with its reference picture (failure-page, notice-disk-full,
sysnotice-unsupported). When mounting is not allowed here, the disk-full run is left out and
the test ends with code 77 (skipped) after the other runs passed.

usage: notice_e2e.py QVBTOOL SETUP
"""

import os
import re
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference  # noqa: E402
from window_e2e import DemoRun, click_control, main_window  # noqa: E402
from xsession import XSession, work_folder  # noqa: E402

SKIPPED = 77
DISK_FULL_TEXT = ("This partition doesn't have enough free space (500MB). Please choose another partition "
                  "to continue the installation.")
UNSUPPORTED_TITLE = "Quenvo VPN Browser Installer"
UNSUPPORTED_TEXT = ("This operating system is not supported. Quenvo VPN Browser can only be installed on "
                    "64-bit Windows 7 or higher.")
# Mounts a 1 MiB tmpfs on $1 in the new mount namespace, then runs the rest of the arguments.
MOUNT_THEN_RUN = 'mount -t tmpfs -o size=1m,mode=0755 qvb-full "$1" && shift && exec "$@"'


class WrappedDemoRun(DemoRun):
    """`qvbtool demo --window` with more options, started through a wrapper command (setarch,
    unshare) that ends in the demo itself."""

    def __init__(self, session, qvbtool, setup, out, options=(), wrapper=()):
        self.session, self.out = session, out
        os.makedirs(out, exist_ok=True)
        self.log = open(os.path.join(out, "demo-stdout.txt"), "w")
        self.process = session.start([*wrapper, qvbtool, "demo", "--window", "--out", out, "--setup", setup,
                                      "--timeout", "120", *options], self.log)

    def values(self, kind):
        return [line[len(kind) + 1:] for line in self.lines() if line.startswith(kind + " ")]


def installer_windows(session):
    """The installer's visible managed windows (shadows are override-redirect)."""
    return [w for w in session.windows("") if "qvb-installer" in session.prop(w, "WM_CLASS") and
            "Override Redirect State: no" in session.run(["xwininfo", "-id", str(w)])]


def settled_shot(session, window):
    """The window's pixels once the pointer has left it and a hover look has faded."""
    session.park_pointer()
    time.sleep(0.5)
    x, y, w, h, _, _ = session.geometry(window)
    return session.screenshot(x, y, w, h)


def assert_ended_at_once(run, pages):
    """The installer process ended with code 0 after the pages (a pattern; the demo itself
    reports a failure: the browser never started)."""
    code, output = run.finish(20)
    assert "demo: the installer process ended with code 0\n" in output, output
    assert re.search(f"^demo: pages {pages}$", output, re.M), output
    assert code == 1 and "the browser was not started" in output, output


def failure_run(session, qvbtool, setup, installer, out):
    root = os.path.join(out, "root")
    os.makedirs(root)
    run = WrappedDemoRun(session, qvbtool, setup, out, ("--root", root, "--missing-package"))
    run.wait_line("at lbl_AgreenInstall .*")
    window = main_window(session)
    click_control(session, window, run, "lbl_AgreenInstall")
    run.wait_line("finished failure", 60)
    run.wait_line("at Rdbtn_FinishpgClose .*", 10)
    # The success form's buttons stay hidden.
    assert not run.values("at btnFinished"), run.lines()
    reference.check(settled_shot(session, window), "failure-page")

    desktop = os.path.join(root, "home", "Desktop")
    assert os.listdir(desktop) == [], "the desktop holds something before Close"
    click_control(session, window, run, "Rdbtn_FinishpgClose")
    # The failure may come before the driver's look at the Download page.
    assert_ended_at_once(run, r"Main( -> Download)? -> Finished \(failure\)")

    assert os.listdir(desktop) == ["Quenvo VPN Browser Installer.desktop"], os.listdir(desktop)
    launcher = os.path.join(desktop, "Quenvo VPN Browser Installer.desktop")
    # The launcher starts the installer program again (the one the demo started).
    program = os.path.realpath(installer)
    with open(launcher) as f:
        assert f.read() == ("[Desktop Entry]\nType=Application\nVersion=1.0\nName=Quenvo VPN Browser Installer\n"
                            f'Exec="{program}"\nPath={os.path.dirname(program)}\nTerminal=false\n')
    assert os.stat(launcher).st_mode & stat.S_IXUSR, "the launcher is not executable"


def mounting_allowed(folder):
    probe = subprocess.run(["unshare", "--mount", "--", "sh", "-c", 'mount -t tmpfs -o size=1m qvb-probe "$1"',
                            "sh", folder], capture_output=True, timeout=30)
    return probe.returncode == 0


def disk_full_run(session, qvbtool, setup, out):
    """False when mounting is not allowed here."""
    root = os.path.join(out, "root")
    system_folder = os.path.join(root, "sys", "usr", "lib")
    os.makedirs(system_folder)
    if not mounting_allowed(system_folder):
        return False
    run = WrappedDemoRun(session, qvbtool, setup, out, ("--root", root),
                         ("unshare", "--mount", "--", "sh", "-c", MOUNT_THEN_RUN, "sh", system_folder))
    run.wait_line("notice open", 60)
    assert run.values("notice-text") == [DISK_FULL_TEXT], run.lines()
    # An OK notice: neither Yes nor No shows.
    assert [line.split()[1] for line in run.lines() if line.startswith("notice-at ")] == ["ButtonOK"], run.lines()
    notice = session.wait_for(lambda: installer_windows(session), 10, "the notice window")
    assert len(notice) == 1, "another installer window shows beside the start-up notice"
    notice = notice[0]
    reference.check(settled_shot(session, notice), "notice-disk-full")

    nx, ny, _, _, _, _ = session.geometry(notice)
    # Without a main window on the screen the notice keeps its stored place, the top-left corner.
    assert (nx, ny) == (0, 0), f"the notice is at {(nx, ny)}"
    bx, by = run.place("notice-at", "ButtonOK")
    session.click(nx + bx, ny + by)
    # The main window never showed: the driver saw no page.
    assert_ended_at_once(run, "none")
    assert not any(line.startswith("page ") for line in run.lines()), run.lines()
    return True


def unsupported_run(session, qvbtool, setup, out):
    run = WrappedDemoRun(session, qvbtool, setup, out, (), ("setarch", "i686"))
    run.wait_line("sysnotice open", 60)
    assert run.values("sysnotice-title") == [UNSUPPORTED_TITLE], run.lines()
    assert run.values("sysnotice-text") == [UNSUPPORTED_TEXT], run.lines()
    notice = session.wait_for(lambda: installer_windows(session), 10, "the unsupported-system notice")
    assert len(notice) == 1, "another installer window shows beside the unsupported-system notice"
    notice = notice[0]
    state = session.prop(notice, "_NET_WM_STATE")
    assert "_NET_WM_STATE_ABOVE" in state and "_NET_WM_STATE_SKIP_TASKBAR" in state, state
    x, y, w, h, _, _ = session.geometry(notice)
    root_w, root_h = (int(v) for v in session.run(["xdotool", "getdisplaygeometry"]).split())
    assert (x, y) == ((root_w - w) // 2, (root_h - h) // 2), f"notice at {(x, y, w, h)} is not centred"
    reference.check(settled_shot(session, notice), "sysnotice-unsupported")

    bx, by = run.place("sysnotice-at", "ButtonOK")
    session.click(x + bx, y + by)
    assert_ended_at_once(run, "none")
    assert not any(line.startswith("page ") for line in run.lines()), run.lines()


def main():
    qvbtool, setup, installer = sys.argv[1], sys.argv[2], sys.argv[3]
    with work_folder("qvb-notice-e2e-", "notice_e2e") as work:
        session = XSession()
        try:
            failure_run(session, qvbtool, setup, installer, os.path.join(work, "failure"))
            unsupported_run(session, qvbtool, setup, os.path.join(work, "unsupported"))
            disk_checked = disk_full_run(session, qvbtool, setup, os.path.join(work, "disk"))
        finally:
            session.close()
    if not disk_checked:
        print("notice_e2e: mounting a tmpfs is not allowed here: the disk-full run was left out")
        sys.exit(SKIPPED)
    print("notice_e2e: ok")


if __name__ == "__main__":
    main()
