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


def _process_ticks(pid):
    stat = _read(f"/proc/{pid}/stat")
    if stat is None:
        return None
    fields = stat[stat.rindex(")") + 2:].split()
    # Its own time, its ended threads' included, and that of children it reaped.
    return sum(int(value) for value in fields[11:15])


class Snapshot:
    """Ticks of every process of `tree` and of each of its threads now. Roles
    are read again each time: a process seen between fork and exec still
    carries its parent's name."""

    def __init__(self, tree, roles):
        self.processes = {}
        self.threads = {}
        for pid in tree.pids():
            ticks = _process_ticks(pid)
            if ticks is None:
                continue
            roles[pid] = process_role(pid)
            self.processes[pid] = ticks
            self.threads.update(_thread_ticks(pid))


def usage(first, last, roles, seconds):
    """({role: % of a core}, {(role, thread name): % of a core}) between two
    snapshots. A process keeps what its ended threads used; a thread started
    meanwhile counts from zero, one that ended is in its process's share only."""
    def share(ticks):
        return 100.0 * ticks / _CLOCK_TICKS / seconds

    by_role, by_thread = {}, {}
    for pid, ticks in last.processes.items():
        used = ticks - first.processes.get(pid, 0)
        if used > 0:
            role = roles.get(pid, "?")
            by_role[role] = by_role.get(role, 0.0) + share(used)
    for key, (name, ticks) in last.threads.items():
        used = ticks - first.threads.get(key, (name, 0))[1]
        if used > 0:
            role = roles.get(key[0], "?")
            by_thread[(role, name)] = by_thread.get((role, name), 0.0) + share(used)
    return by_role, by_thread
