"""The measurements of window_bench.sh; see there. usage: window_bench.py QVB_INSTALLER WINDOW_BENCH"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xsession import XSession  # noqa: E402

FIRST_FRAME = "X11: first frame on screen"


def installer_env(session, root):
    env = dict(session.env)
    for folder in ("sys", "home", "tmp", "run"):
        os.makedirs(os.path.join(root, folder), mode=0o700, exist_ok=True)
    env.update(QVB_SYSROOT=f"{root}/sys", HOME=f"{root}/home", TMPDIR=f"{root}/tmp", XDG_RUNTIME_DIR=f"{root}/run",
               QVB_DEBUG="1")
    return env


def start_installer(installer, env):
    """Starts the installer; returns the process and the seconds from exec to its first frame."""
    start = time.perf_counter()
    process = subprocess.Popen([installer], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                               start_new_session=True)
    for line in process.stderr:
        if line.startswith(FIRST_FRAME):
            return process, time.perf_counter() - start
    raise RuntimeError("the installer ended before its first frame")


def stop(process):
    process.kill()
    process.wait()
    process.stderr.close()


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    installer, window_bench = sys.argv[1], sys.argv[2]
    root = tempfile.mkdtemp(prefix="qvb-window-bench-")
    session = XSession()
    try:
        env = installer_env(session, root)
        times = []
        for _ in range(10):
            process, seconds = start_installer(installer, env)
            times.append(seconds * 1000)
            stop(process)
        print(f"exec to first frame: median {statistics.median(times):.1f} ms, best {min(times):.1f} ms, "
              f"worst {max(times):.1f} ms over {len(times)} starts (target < 150 ms)")

        process, _ = start_installer(installer, env)
        time.sleep(1)
        before, started = cpu_seconds(process.pid), time.perf_counter()
        time.sleep(10)
        used = cpu_seconds(process.pid) - before
        elapsed = time.perf_counter() - started
        stop(process)
        print(f"idle Main page: {used:.2f} s of CPU in {elapsed:.1f} s = {100 * used / elapsed:.2f} % of a core "
              f"(target < 1 %)")
    finally:
        session.close()
        shutil.rmtree(root, ignore_errors=True)

    for label, args in (("MIT-SHM", ()), ("PutImage (no MIT-SHM)", ("-extension", "MIT-SHM"))):
        session = XSession(server_args=args)
        try:
            print(f"presenting frames, {label}:", flush=True)
            subprocess.run([window_bench, "--benchmark_counters_tabular=true"], env=session.env, check=True)
        finally:
            session.close()


if __name__ == "__main__":
    main()
