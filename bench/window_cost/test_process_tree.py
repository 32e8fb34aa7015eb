"""The tree's CPU time keeps what ended processes used and counts orphans the
program left behind, and wakeups keep what an ended thread did: all three would
otherwise vanish from the figures silently.

    python3 -m unittest discover -s bench/window_cost
"""

import subprocess
import sys
import time
import unittest

from process_tree import ProcessTree, WakeupMeter, become_subreaper, end_tree

# Burns `seconds` of its own CPU time, however loaded the machine is, then idles.
BURN = ("import sys, time\n"
        "while time.process_time() < float(sys.argv[1]): pass\n"
        "time.sleep(float(sys.argv[2]))\n")
SECONDS = 0.4

# A thread that, on "go", sleeps briefly many times, then on "end" ends.
WAKER = """
import sys, threading, time
def wake():
    for _ in range(200):
        time.sleep(0.001)
    print("woke", flush=True)
    sys.stdin.readline()
sys.stdin.readline()
thread = threading.Thread(target=wake)
thread.start()
thread.join()
print("ended", flush=True)
sys.stdin.readline()
"""


def wait_for(predicate, timeout=60.0):
    deadline = time.monotonic() + timeout
    while not predicate() and time.monotonic() < deadline:
        time.sleep(0.05)
    return predicate()


class ProcessTreeTest(unittest.TestCase):
    def test_counts_a_child_that_ended_and_was_reaped_by_its_parent(self):
        root = subprocess.Popen(
            ["sh", "-c", f'"$0" -c "$1" {SECONDS} 0; exec sleep 60', sys.executable, BURN])
        tree = ProcessTree([root.pid])
        try:
            self.assertTrue(wait_for(lambda: len(tree.pids()) == 2))
            # The burner is gone once the shell, its parent, has waited for it.
            self.assertTrue(wait_for(lambda: len(tree.pids()) == 1))
            self.assertGreaterEqual(tree.cpu_seconds(), SECONDS * 0.9)
        finally:
            end_tree(tree, root)

    def test_counts_and_ends_an_orphan_the_program_left_behind(self):
        become_subreaper()
        root = subprocess.Popen(
            ["sh", "-c", f'"$0" -c "$1" {SECONDS} 60 & exit 0', sys.executable, BURN])
        tree = ProcessTree([root.pid], adopt_all_but=[])
        root.wait()
        self.assertTrue(wait_for(lambda: tree.cpu_seconds() >= SECONDS * 0.9),
                        f"counted {tree.cpu_seconds():.2f} s of {tree.pids()}")
        end_tree(tree, root)
        self.assertEqual(tree.pids(), [])


class WakeupMeterTest(unittest.TestCase):
    def test_keeps_the_wakeups_of_a_thread_that_ended_before_the_end(self):
        with subprocess.Popen([sys.executable, "-c", WAKER], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True) as process:
            try:
                meter = WakeupMeter(process.pid)
                meter.start()
                process.stdin.write("go\n")
                process.stdin.flush()
                self.assertEqual(process.stdout.readline(), "woke\n")
                meter.sample()
                process.stdin.write("end\n")
                process.stdin.flush()
                self.assertEqual(process.stdout.readline(), "ended\n")
                self.assertGreaterEqual(meter.stop(), 200)
            finally:
                process.kill()


if __name__ == "__main__":
    unittest.main()
