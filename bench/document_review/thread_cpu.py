"""CPU time of every thread of a process tree, by process role and thread name,
between two readings."""

from pathlib import Path

import os

_CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def _read(path):
    try:
        return Path(path).read_text()
    except OSError:
        return None  # ended meanwhile


def process_role(pid):
    """What a process is to the measurement: the program's own, a web engine
    helper by its name, or a browser child by its `--type`."""
    name = (_read(f"/proc/{pid}/comm") or "?").strip()
    command = (_read(f"/proc/{pid}/cmdline") or "").split("\0")
    for argument in command:
        if argument.startswith("--type="):
            kind = argument[len("--type="):]
            for flag in command:
                if flag.startswith("--utility-sub-type="):
                    return f"{kind} ({flag.split('.')[-1]})"
            return kind
    return name


def _thread_ticks(pid):
    ticks = {}
    try:
        tasks = list(Path(f"/proc/{pid}/task").iterdir())
    except OSError:
        return ticks
    for task in tasks:
        stat = _read(task / "stat")
        name = _read(task / "comm")
        if stat is None or name is None:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        ticks[(pid, int(task.name))] = (name.strip(), int(fields[11]) + int(fields[12]))
    return ticks


class Snapshot:
    """Ticks of every thread of `tree` now, with the role of each process."""

    def __init__(self, tree, roles):
        self.ticks = {}
        for pid in tree.pids():
            if pid not in roles:
                roles[pid] = process_role(pid)
            self.ticks.update(_thread_ticks(pid))


def usage(first, last, roles, seconds):
    """({role: % of a core}, {(role, thread name): % of a core}) between two
    snapshots. A thread that ended between them counts what it did until the
    first; one started meanwhile counts from zero."""
    by_role, by_thread = {}, {}
    for key, (name, ticks) in last.ticks.items():
        used = ticks - first.ticks.get(key, (name, 0))[1]
        if used <= 0:
            continue
        share = 100.0 * used / _CLOCK_TICKS / seconds
        role = roles.get(key[0], "?")
        by_role[role] = by_role.get(role, 0.0) + share
        by_thread[(role, name)] = by_thread.get((role, name), 0.0) + share
    return by_role, by_thread
