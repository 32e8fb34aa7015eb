"""Per-thread CPU keeps each process's role and each thread's name, counts a
thread started between two readings, keeps what an ended thread used in its
process's share, and names a process by what it runs, not by what forked it.

    python3 -m unittest discover -s bench/document_review
"""

import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "window_cost"))

from desktop import wait_until  # noqa: E402
from process_tree import ProcessTree, end_tree  # noqa: E402
from thread_cpu import Snapshot, process_role, usage  # noqa: E402

# On "go", a thread named "burner" uses about 0.4 s of CPU and stays, and one
# named "brief" uses as much and ends.
BURNER = """
import ctypes, sys, threading, time
def burn(name, stay):
    ctypes.CDLL(None).prctl(15, name, 0, 0, 0)
    end = time.thread_time() + 0.4
    while time.thread_time() < end: pass
    if stay: stay.wait()
sys.stdin.readline()
stay = threading.Event()
brief = threading.Thread(target=burn, args=(b"brief", None))
brief.start()
threading.Thread(target=burn, args=(b"burner", stay)).start()
brief.join()
time.sleep(0.5)
print("burnt", flush=True)
sys.stdin.readline()
stay.set()
"""


class ThreadCpuTest(unittest.TestCase):
    def test_a_thread_started_between_readings_is_counted_under_its_process_role(self):
        process = subprocess.Popen([sys.executable, "-c", BURNER, "--type=renderer"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        tree = ProcessTree([process.pid])
        try:
            roles = {}
            first = Snapshot(tree, roles)
            started = time.monotonic()
            process.stdin.write("go\n")
            process.stdin.flush()
            self.assertEqual(process.stdout.readline(), "burnt\n")
            last = Snapshot(tree, roles)
            by_role, by_thread = usage(first, last, roles, time.monotonic() - started)
            self.assertEqual(roles[process.pid], "renderer")
            seconds = time.monotonic() - started
            burner = by_thread.get(("renderer", "burner"), 0.0) * seconds / 100
            self.assertGreaterEqual(burner, 0.3, by_thread)
            self.assertNotIn(("renderer", "brief"), by_thread)
            self.assertGreaterEqual(by_role["renderer"] * seconds / 100, 0.7, by_role)
        finally:
            process.stdin.close()
            end_tree(tree, process)

    def test_a_process_without_a_type_is_known_by_its_name(self):
        with subprocess.Popen(["sleep", "30"]) as process:
            tree = ProcessTree([process.pid])
            try:
                roles = {}
                self.assertTrue(wait_until(lambda: Snapshot(tree, roles) and
                                           roles.get(process.pid) == "sleep", 10, step=0.01),
                                roles)
            finally:
                process.kill()


if __name__ == "__main__":
    unittest.main()
