"""The rounds and the table of install_bench.sh; see there.

usage: install_bench.py --qvbtool Q --package FILE --url URL --work DIR --repeat N

Each round runs `qvbtool demo --setup PACKAGE --records DIR` (headless, no pictures), reads the
times of its steps, then does the same work by hand: curl -o of URL, md5sum, and the package run
as the setup with the arguments the installer gave it, in a fresh throw-away root.
"""

import argparse
import hashlib
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

# The split of one installation: (name, what it covers, first event, last event). The events
# are the driver's `time` lines, plus "setup-start", "setup-end" and "browser" from the setup's
# records.
PHASES = [
    ("start-up", "exec -> main window shown", "exec", "shown"),
    ("(user)", "the demo's pause before Install Now", "shown", "click-lbl_AgreenInstall"),
    ("descriptor", "Install Now -> package download starts", "click-lbl_AgreenInstall", "package-start"),
    ("download", "-> its last byte is written", "package-start", "last-byte"),
    ("md5", "-> the package is checked", "last-byte", "package-done"),
    ("setup", "-> setup ended, bar full", "package-done", "run-ended"),
    ("  start", "   checked -> setup process started", "package-done", "setup-start"),
    ("  run", "   the setup's own run (to its record)", "setup-start", "setup-end"),
    ("  tail", "   -> its end seen, the bar animated full", "setup-end", "run-ended"),
    ("finish", "-> the browser started", "run-ended", "browser"),
    ("  page", "   setup ended -> Run Now clicked", "run-ended", "click-btnFinished"),
]


def run_demo(args, round_dir):
    """The events of one demo run: name -> ms on the boot-time clock; also the setup's arguments."""
    os.makedirs(round_dir)
    command = [args.qvbtool, "demo", "--setup", args.package, "--records", round_dir, "--timeout", "300"]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0 or not result.stdout.rstrip().endswith("demo: ok"):
        sys.exit("install_bench: the demo failed:\n" + result.stdout)
    events = {}
    with open(os.path.join(round_dir, "demo-status.log")) as status:
        for line in status:
            words = line.split()
            if len(words) == 3 and words[0] == "time":
                events.setdefault(words[1], float(words[2]))
    with open(os.path.join(round_dir, "setup-record.json")) as f:
        record = json.load(f)
    events["setup-start"], events["setup-end"] = record["startClockMs"], record["endClockMs"]
    with open(os.path.join(round_dir, "launches.log")) as f:
        for line in f:
            launch = json.loads(line)
            if launch["program"] == "QuenvoVPNBrowser.exe":
                events["browser"] = launch["startClockMs"]
    missing = [e for phase in PHASES for e in phase[2:] if e not in events]
    if missing:
        sys.exit("install_bench: the demo's records lack " + ", ".join(sorted(set(missing))))
    return events, record["arguments"]


def timed(command, **kwargs):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)
    elapsed = (time.perf_counter() - start) * 1000
    if result.returncode != 0:
        sys.exit(f"install_bench: {command[0]} failed: {result.stderr}{result.stdout}")
    return elapsed, result.stdout


def by_hand(args, round_dir, setup_arguments, package_md5):
    """curl -o, md5sum and the setup run by hand: milliseconds of each."""
    download = os.path.join(round_dir, "curl.bin")
    curl_ms, _ = timed(["curl", "-s", "-f", "-o", download, args.url])
    md5sum_ms, out = timed(["md5sum", download])
    if out.split()[0] != package_md5:
        sys.exit("install_bench: curl's download differs from the package")
    os.remove(download)

    # The setup as the installer starts it: "QVBSetup.exe" with the same switches, its folders in
    # a throw-away root of its own.
    hand = os.path.join(round_dir, "hand")
    env = dict(os.environ)
    for folder in ("sys", "home", "tmp", "run", "dl"):
        os.makedirs(os.path.join(hand, folder), mode=0o700)
    env.update(QVB_SYSROOT=f"{hand}/sys", HOME=f"{hand}/home", TMPDIR=f"{hand}/tmp", XDG_RUNTIME_DIR=f"{hand}/run")
    program = os.path.join(hand, "dl", "QVBSetup.exe")
    shutil.copyfile(args.package, program)
    os.chmod(program, 0o700)
    install = os.path.join(hand, "install") + "/"
    arguments = [f"/DIR={install}" if a.upper().startswith("/DIR=") else a for a in setup_arguments]
    setup_ms, _ = timed([program] + arguments, env=env)
    if not os.path.exists(os.path.join(install, "QuenvoVPNBrowser.exe")):
        sys.exit("install_bench: the setup run by hand installed nothing")
    shutil.rmtree(hand)
    return curl_ms, md5sum_ms, setup_ms


def file_md5(path):
    digest = hashlib.md5()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def figures(events, curl_ms, md5sum_ms, setup_ms):
    """One round's row: every phase, the wall time without the user's pause, the by-hand times
    and the installer's own overhead."""
    row = {name: events[last] - events[first] for name, _, first, last in PHASES}
    row["wall"] = events["browser"] - events["exec"] - row["(user)"]
    row["curl -o"], row["md5sum"], row["setup by hand"] = curl_ms, md5sum_ms, setup_ms
    row["overhead"] = row["wall"] - curl_ms - setup_ms
    return row


def main():
    parser = argparse.ArgumentParser()
    for name in ("--qvbtool", "--package", "--url", "--work"):
        parser.add_argument(name, required=True)
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    size_mib = os.path.getsize(args.package) / (1 << 20)
    package_md5 = file_md5(args.package)

    rows = []
    for number in range(1, args.repeat + 1):
        round_dir = os.path.join(args.work, f"round-{number}")
        events, setup_arguments = run_demo(args, round_dir)
        row = figures(events, *by_hand(args, round_dir, setup_arguments, package_md5))
        rows.append(row)
        print(f"round {number}: " + ", ".join(f"{k.strip()} {v:.0f}" for k, v in row.items()), file=sys.stderr)

    def median(name):
        return statistics.median(row[name] for row in rows)

    print(f"\nThe demo installation of a {size_mib:.0f} MiB package from nginx on 127.0.0.1, headless,")
    print(f"milliseconds, median of {len(rows)} rounds (each column on its own)")
    print("  installer (qvbtool demo, the driver's clock)")
    for name, covers, _, _ in PHASES:
        print(f"    {name:<12} {covers:<42} {median(name):8.1f}")
    print(f"    {'wall':<12} {'exec -> the browser started, less (user)':<42} {median('wall'):8.1f}")
    print("  by hand")
    for name, covers in (("curl -o", "the package from the same nginx"), ("md5sum", "of curl's file"),
                         ("setup by hand", "QVBSetup.exe with the installer's switches")):
        print(f"    {name:<12} {covers:<42} {median(name):8.1f}")
    overhead = median("overhead")
    verdict = "within" if overhead < 300 else "ABOVE"
    print(f"  installer's own overhead = wall - (curl -o + setup by hand): {overhead:.1f} ms "
          f"({verdict} the target of 300 ms)")


if __name__ == "__main__":
    main()
