"""CPU time and proportional memory of a program and every process it started."""

import ctypes
import os
import signal
import time
from pathlib import Path

_CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
_PR_SET_CHILD_SUBREAPER = 36


def become_subreaper():
    """Orphans of the programs (helpers that detach by forking twice) are then
    re-parented to this process instead of init, so they stay countable."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "cannot become a child subreaper")


def _stat_fields(pid):
    text = Path(f"/proc/{pid}/stat").read_text()
    # The command name may hold spaces and parentheses: split after its last ')'.
    return text[text.rindex(")") + 2 :].split()


def _parents():
    parents = {}
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            parents[int(entry.name)] = int(_stat_fields(entry.name)[1])
        except (OSError, ValueError):
            continue  # ended meanwhile
    return parents


class ProcessTree:
    """The program's process and its descendants, plus orphans this process
    adopted after the program started that are not among `own_helpers`."""

    def __init__(self, process, own_helpers):
        self._process = process
        self.root_pid = process.pid
        self._known_children = set(own_helpers)
        self._known_children.add(process.pid)

    def pids(self):
        parents = _parents()
        children = {}
        for pid, parent in parents.items():
            children.setdefault(parent, []).append(pid)
        roots = [self.root_pid]
        roots += [p for p in children.get(os.getpid(), []) if p not in self._known_children]
        found = []
        pending = [p for p in roots if p in parents]
        while pending:
            pid = pending.pop()
            found.append(pid)
            pending.extend(children.get(pid, []))
        return found

    def cpu_seconds(self):
        """User and system time of the live processes and of the children they
        reaped, so that a process ending between two readings is still counted."""
        ticks = 0
        for pid in self.pids():
            try:
                fields = _stat_fields(pid)
            except OSError:
                continue
            # utime, stime, cutime, cstime (fields 14 to 17 of stat)
            ticks += sum(int(value) for value in fields[11:15])
        return ticks / _CLOCK_TICKS

    def memory_kib(self):
        """(PSS, its anonymous part) summed over the tree, in KiB."""
        pss = anon = 0
        for pid in self.pids():
            try:
                lines = Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines()
            except OSError:
                continue  # ended, or a kernel thread
            for line in lines:
                name, _, value = line.partition(":")
                if name == "Pss":
                    pss += int(value.split()[0])
                elif name == "Pss_Anon":
                    anon += int(value.split()[0])
        return pss, anon

    def kill(self, grace_seconds=5.0):
        """SIGTERM to the tree, SIGKILL to what is left after the grace time."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            pids = self.pids()
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + grace_seconds
            while time.monotonic() < deadline:
                self.reap()
                if not self.pids():
                    return
                time.sleep(0.1)

    def reap(self):
        """Waits for what has ended: the root through its Popen, adopted orphans
        directly (their zombies would otherwise stay in the tree)."""
        self._process.poll()
        for pid in self.pids():
            if pid == self.root_pid:
                continue
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass  # not ours: a descendant its own parent waits for


class CpuMeter:
    """Share of one core the tree used between start() and stop()."""

    def __init__(self, tree):
        self._tree = tree

    def start(self):
        self._cpu = self._tree.cpu_seconds()
        self._wall = time.monotonic()

    def stop(self):
        cpu = self._tree.cpu_seconds() - self._cpu
        wall = time.monotonic() - self._wall
        return 100.0 * cpu / wall
