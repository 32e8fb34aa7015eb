"""What a bench does before it measures: install the commands it needs, run
itself again in private mount and network namespaces, and find a free display."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# command -> Debian package, what every desktop bench needs
DESKTOP_COMMANDS = {
    "chromium": "chromium",
    "certutil": "libnss3-tools",
    "Xvfb": "xvfb",
    "openbox": "openbox",
    "xdotool": "xdotool",
    "xdpyinfo": "x11-utils",
    "xprop": "x11-utils",
    "dbus-daemon": "dbus-daemon",
    "gdbus": "libglib2.0-bin",
    "openssl": "openssl",
    "ip": "iproute2",
    "unshare": "util-linux",
}


def environment_setting(text):
    """An argparse type: NAME=VALUE."""
    if "=" not in text or text.startswith("="):
        raise argparse.ArgumentTypeError(f"not NAME=VALUE: {text}")
    return text


def install_missing(commands, log):
    missing = sorted({package for command, package in commands.items()
                      if shutil.which(command) is None})
    if not missing:
        return
    log("installing " + " ".join(missing))
    subprocess.run(["apt-get", "update"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", *missing], check=True,
                   stdout=subprocess.DEVNULL, env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})


def check_can_run(name, program):
    if os.geteuid() != 0:
        sys.exit(f"{name}: needs root, for its private mount and network namespaces")
    if not Path(program).is_file():
        sys.exit(f"{name}: no program at {program}; build it with\n"
                 "  cmake --preset linux && cmake --build --preset linux --target velinor")


def run_in_private_view(script, prefix):
    """Runs `script` again with this process's arguments and `--inside FOLDER`
    in private mount and network namespaces; returns its exit status."""
    folder = Path(tempfile.mkdtemp(prefix=prefix))
    try:
        command = ["unshare", "--mount", "--net", "--propagation", "private", "--",
                   sys.executable, script, *sys.argv[1:], "--inside", str(folder)]
        return subprocess.run(command).returncode
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def free_display_number():
    for number in range(120, 200):
        if not Path(f"/tmp/.X11-unix/X{number}").exists() and \
                not Path(f"/tmp/.X{number}-lock").exists():
            return number
    raise RuntimeError("no free X display number")
