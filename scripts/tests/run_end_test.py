#!/usr/bin/env python3
"""A test run that is ended from outside leaves none of its processes behind.

Runs one end-to-end test (the demo stack with its stand-ins and Xvfb, and the app on it) under a
ctest of its own, ends that ctest while the test is in the middle of its work, and looks for any
process that carries the run's mark in its environment 10 s later. Once with SIGTERM (a run
stopped), once with SIGKILL (a run killed, as CI's or a developer's time-out does)."""
import os
import signal
import subprocess
import sys
import time
import unittest
import uuid

BUILD = sys.argv.pop(1) if len(sys.argv) > 1 else "build/ci"
# A test that starts a stack and opens the app on it in its first seconds.
TEST = "^DemoSignInE2eTest\\.SignsInWithTheDemoAccountAndLeavesNothingBehind$"


def marked(mark):
    """Processes whose environment holds the mark, with their names."""
    found = []
    needle = f"VN_RUN_MARK={mark}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/comm", encoding="utf-8") as f:
                found.append((int(entry), f.read().strip()))
        except OSError:
            continue
    return found


class RunEndTest(unittest.TestCase):
    def run_and_end(self, number):
        mark = uuid.uuid4().hex
        env = dict(os.environ, VN_RUN_MARK=mark)
        run = subprocess.Popen(["ctest", "--test-dir", BUILD, "-R", TEST, "--timeout", "300"],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
        try:
            deadline = time.monotonic() + 120
            names = set()
            # The stack's supervisor and the app are both up: the run is in the middle of its work.
            while time.monotonic() < deadline and not {"vn-demo-stack", "app"} <= names:
                time.sleep(0.2)
                names = {name for _, name in marked(mark)}
            self.assertLessEqual({"vn-demo-stack", "app"}, names, "the test never started its stack and app")
            os.kill(run.pid, number)
            run.wait(30)
            deadline = time.monotonic() + 10
            left = marked(mark)
            while left and time.monotonic() < deadline:
                time.sleep(0.2)
                left = marked(mark)
            self.assertEqual([], left, f"left running 10 s after the run got signal {number}")
        finally:
            if run.poll() is None:
                run.kill()
                run.wait()
            # Whatever a failure left is ended here, by the pids this run's mark names.
            for pid, _ in marked(mark):
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass

    def test_a_stopped_run_leaves_nothing(self):
        self.run_and_end(signal.SIGTERM)

    def test_a_killed_run_leaves_nothing(self):
        self.run_and_end(signal.SIGKILL)


if __name__ == "__main__":
    unittest.main()
