#!/usr/bin/env python3
"""The Debian package made from this build, checked as a user's machine would meet it.

usage: package_test.py CPACK BUILD_DIR

cpack packs the build into a private temporary folder; the test checks the control fields (the
shared libraries' packages are declared, no development package is), the package's file list
and modes, the exact desktop entry (and desktop-file-validate), the polkit action's defaults and
annotations, and that lintian reports no error. Then the package is unpacked into a throw-away
root (dpkg-deb -x) and the INSTALLED qvbtool runs one whole demo installation with the
INSTALLED qvb-installer and the installed demo setup.
"""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

PACKAGE = "quenvo-vpn-browser-installer"
PREFIX = "/opt/quenvo-vpn-browser-installer"
DESKTOP_ENTRY = f"""[Desktop Entry]
Type=Application
Name=Quenvo VPN Browser Installer
GenericName=Browser Installer
Comment=Download and install Quenvo VPN Browser
Exec=pkexec {PREFIX}/bin/qvb-installer
Icon=quenvo-vpn-browser-installer
Terminal=false
Categories=Network;
Keywords=VPN;browser;install;
StartupWMClass=qvb-installer
"""
# Path -> mode of every file in the package (directories aside).
FILES = {
    f".{PREFIX}/bin/qvb-installer": "-rwxr-xr-x",
    f".{PREFIX}/bin/qvbtool": "-rwxr-xr-x",
    f".{PREFIX}/bin/skin/black.rcc": "-rw-r--r--",
    f".{PREFIX}/bin/skin/public.rcc": "-rw-r--r--",
    f".{PREFIX}/libexec/qvb-demo-setup": "-rwxr-xr-x",
    "./usr/share/applications/qvb-installer.desktop": "-rw-r--r--",
    "./usr/share/polkit-1/actions/com.quenvo.vpnbrowser.installer.policy": "-rw-r--r--",
    f"./usr/share/icons/hicolor/scalable/apps/{PACKAGE}.svg": "-rw-r--r--",
    f"./usr/share/doc/{PACKAGE}/copyright": "-rw-r--r--",
    f"./usr/share/doc/{PACKAGE}/changelog.gz": "-rw-r--r--",
    f"./usr/share/lintian/overrides/{PACKAGE}": "-rw-r--r--",
}
PROGRAMS = [f"{PREFIX}/bin/qvb-installer", f"{PREFIX}/bin/qvbtool", f"{PREFIX}/libexec/qvb-demo-setup"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


def run(command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)


def package_names(field):
    """The package names of a relation field ("a (>= 1), b | c" -> a, b, c)."""
    names = set()
    for alternative in re.split(r"[,|]", field):
        name = alternative.strip().split(" ")[0].split(":")[0]
        if name:
            names.add(name)
    return names


def build_package(cpack, build, folder):
    out = os.path.join(folder, "cpack")
    result = run([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
    debs = [f for f in os.listdir(out) if f.endswith(".deb")] if os.path.isdir(out) else []
    if result.returncode != 0 or len(debs) != 1:
        sys.exit(f"cpack failed ({result.returncode}, packages {debs}):\n{result.stdout}")
    return os.path.join(out, debs[0])


def check_control(deb):
    fields = {}
    for line in run(["dpkg-deb", "-f", deb]).stdout.splitlines():
        if ":" in line and not line.startswith(" "):
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    print("control:", fields, flush=True)
    for key, value in {"Package": PACKAGE, "Version": "1.0.0", "Architecture": "amd64", "Section": "web",
                       "Priority": "optional"}.items():
        check(fields.get(key) == value, f"control field {key} is {fields.get(key)!r}, not {value!r}")
    check(fields.get("Maintainer", "").endswith(">"), f"Maintainer {fields.get('Maintainer')!r}")
    depends = package_names(fields.get("Depends", ""))
    check({"pkexec", "xdg-utils", "libc6"} <= depends, f"Depends lacks pkexec, xdg-utils or libc6: {depends}")
    check(not [d for d in depends if d.endswith("-dev")], f"Depends names development packages: {depends}")
    check("nginx-light" in package_names(fields.get("Recommends", "")), "nginx-light is not recommended")
    return depends


def library_packages(root):
    """The packages that hold the shared libraries the installed programs load."""
    cache = {}
    for line in run(["ldconfig", "-p"]).stdout.splitlines()[1:]:
        match = re.match(r"\s*(\S+) \(([^)]*)\) => (\S+)", line)
        if match and "x86-64" in match.group(2):
            cache.setdefault(match.group(1), match.group(3))
    packages = {}
    for program in PROGRAMS:
        dynamic = run(["readelf", "-d", root + program]).stdout
        for library in re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic):
            packages[library] = owning_package(cache.get(library, library))
    return packages


def owning_package(path):
    """The package that installed path, under its own name or its target's, in /lib or /usr/lib
    (merged /usr: dpkg knows one of the spellings)."""
    candidates = []
    for spelling in (path, os.path.realpath(path)):
        candidates += [spelling, re.sub(r"^/usr/lib/", "/lib/", spelling), re.sub(r"^/lib/", "/usr/lib/", spelling)]
    for candidate in candidates:
        result = subprocess.run(["dpkg", "-S", candidate], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True)
        if result.returncode == 0:
            return result.stdout.split(":")[0].strip()
    return f"no package holds {path}"


def check_files(deb, root):
    listed = {}
    for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
        mode, owner, _, _, _, path = line.split(None, 5)
        check(owner == "root/root", f"{path} belongs to {owner}")
        if not mode.startswith("d"):
            listed[path] = mode
    check(listed == FILES, f"the package holds {sorted(listed.items())}")

    with open(root + "/usr/share/applications/qvb-installer.desktop") as f:
        check(f.read() == DESKTOP_ENTRY, "the desktop entry differs")
    validation = run(["desktop-file-validate", root + "/usr/share/applications/qvb-installer.desktop"])
    check(validation.returncode == 0 and validation.stdout == "", f"desktop-file-validate: {validation.stdout}")

    action = ElementTree.parse(root + "/usr/share/polkit-1/actions/com.quenvo.vpnbrowser.installer.policy")
    actions = action.getroot().findall("action")
    check([a.get("id") for a in actions] == ["com.quenvo.vpnbrowser.installer"], "the polkit action's id")
    defaults = {d.tag: d.text for d in actions[0].find("defaults")}
    check(defaults == {"allow_any": "auth_admin_keep", "allow_inactive": "auth_admin_keep",
                       "allow_active": "auth_admin_keep"}, f"the polkit defaults are {defaults}")
    annotations = {a.get("key"): a.text for a in actions[0].findall("annotate")}
    check(annotations == {"org.freedesktop.policykit.exec.path": f"{PREFIX}/bin/qvb-installer",
                          "org.freedesktop.policykit.exec.allow_gui": "true"},
          f"the polkit annotations are {annotations}")


def check_lintian(deb):
    result = run(["lintian", "--tag-display-limit", "0", deb])
    print("lintian:\n" + result.stdout, flush=True)
    errors = [line for line in result.stdout.splitlines() if line.startswith("E: ")]
    check(not errors, f"lintian reports errors: {errors}")


def check_demo(root, folder):
    qvbtool = root + PREFIX + "/bin/qvbtool"
    installer = root + PREFIX + "/bin/qvb-installer"
    out = os.path.join(folder, "demo")
    # An ordinary user's PATH on Debian: nginx (in /usr/sbin) is not on it.
    environment = dict(os.environ, PATH="/usr/local/bin:/usr/bin:/bin")
    result = run([qvbtool, "demo", "--installer", installer, "--out", out, "--timeout", "120"], timeout=200,
                 env=environment)
    print(result.stdout, flush=True)
    check(result.returncode == 0, f"the installed demo ended with {result.returncode}")
    lines = result.stdout.splitlines()
    check("demo: ok" in lines, "no 'demo: ok'")
    setup = root + PREFIX + "/libexec/qvb-demo-setup"
    with open(setup, "rb") as f:
        setup_md5 = hashlib.md5(f.read()).hexdigest()
    served = [l for l in lines if l.startswith("demo: and the package ")]
    check(len(served) == 1 and served[0].endswith(f" ({os.path.getsize(setup)} bytes, MD5 {setup_md5})"),
          f"the demo did not serve the installed setup ({setup_md5}): {served}")
    browser = [l for l in lines if l.startswith("browser arguments: ")]
    check(browser == ['browser arguments: /InstallerStart "https://www.quenvovpn.com/appgoto?name=qvb'
                      '&ver=1.0.0.0&lan=&to=install&ref=qvbInstall"'], f"the browser's arguments: {browser}")
    install = [l for l in lines if l.startswith("setup command line: ")]
    check(len(install) == 1 and re.fullmatch(
        r'setup command line: /sp- /verysilent /suppressmsgboxes /NORESTART /DIR="/.+/sys/opt/Quenvo VPN '
        r'Browser/" /TASKS="desktopicon" /CreateTaskbar', install[0]) is not None,
        f"the setup's command line: {install}")


def main():
    cpack, build = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="qvb-package-")
    try:
        deb = build_package(cpack, build, folder)
        root = os.path.join(folder, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        depends = check_control(deb)
        for library, owner in library_packages(root).items():
            check(owner in depends, f"{library} comes from {owner!r}, which Depends does not name")
        check_files(deb, root)
        check_lintian(deb)
        check_demo(root, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        sys.exit(f"{len(failures)} checks failed")
    print("package: ok")


if __name__ == "__main__":
    main()
