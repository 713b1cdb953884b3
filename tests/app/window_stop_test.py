#!/usr/bin/env python3
"""The window ends on SIGTERM as when its close button is clicked: within a second, automatic
issuing stopped and the ledger closed, with no -wal or -shm file left beside it.

usage: window_stop_test.py WINDOW_ISSUING ORVANTA_SIM ORVANTA
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
import issuing_run  # noqa: E402

WINDOW, SIM, ORVANTA = sys.argv[1], sys.argv[2], sys.argv[3]


class WindowStop(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-window-stop-")
        self.env = dict(os.environ, XDG_DATA_HOME=self.folder, XDG_CONFIG_HOME=self.folder,
                        QT_QPA_PLATFORM="offscreen")
        self.ledger = os.path.join(self.folder, "RFID", "issuing-ledger.sqlite")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def stop(self, proc):
        """SIGTERM, and the seconds until the process is gone."""
        start = time.monotonic()
        proc.send_signal(signal.SIGTERM)
        code = proc.wait(timeout=10)
        return code, time.monotonic() - start

    def test_sigterm_while_issuing_closes_the_ledger(self):
        sim = issuing_run.Sim(SIM, self.folder, "dwell=200,gap=40,seed=3", latency=2)
        try:
            proc = subprocess.Popen([WINDOW, sim.reader], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 20
            while not os.path.exists(self.ledger) and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertTrue(os.path.exists(self.ledger), "issuing never opened its ledger")
            time.sleep(1.0)  # tags issued, one under way
            code, seconds = self.stop(proc)
        finally:
            sim.stop()
        self.assertEqual(code, 0)
        self.assertLess(seconds, 1.0)
        left = [f for f in os.listdir(os.path.dirname(self.ledger))
                if f.endswith(("-wal", "-shm", "-journal"))]
        self.assertEqual(left, [])

    def test_sigterm_ends_the_program(self):
        proc = subprocess.Popen([ORVANTA, "--reader", "sim"], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        self.assertIsNone(proc.poll(), "the program ended by itself")
        code, seconds = self.stop(proc)
        self.assertEqual(code, 0)
        self.assertLess(seconds, 1.0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
