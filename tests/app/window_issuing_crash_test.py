#!/usr/bin/env python3
"""The window's automatic issuing killed at random moments: the main window issuing on its own
against orvanta-sim's tag stream on TCP (the tags outlive the window), killed with SIGKILL again
and again, each time started again as a user would, then a run that ends by switching issuing off;
the ledger, which the window and orvanta-cli share, checked against the tags, and the window's one
line naming the numbers a kill left unknown.

usage: window_issuing_crash_test.py WINDOW_ISSUING ORVANTA_CLI ORVANTA_SIM
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
import issuing_run  # noqa: E402

WINDOW, CLI, SIM = sys.argv[1], sys.argv[2], sys.argv[3]
KILLS = int(os.environ.get("KILLS", "10"))


class WindowIssuingCrash(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-window-crash-")
        self.env = dict(os.environ, XDG_DATA_HOME=self.folder, XDG_CONFIG_HOME=self.folder,
                        QT_QPA_PLATFORM="offscreen")
        # The window's default ledger, which orvanta-cli reads by the same rule.
        self.ledger = os.path.join(self.folder, "RFID", "issuing-ledger.sqlite")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_killed(self, reader, after):
        proc = subprocess.Popen([WINDOW, reader], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(after)
        proc.send_signal(signal.SIGKILL)
        proc.wait()

    def test_window_killed_again_and_again_no_epc_doubled_or_lost(self):
        sim = issuing_run.Sim(SIM, self.folder,
                              "dwell=200,gap=40,lost=0.15,late=0.05,fail=0.05,leave=0.05,seed=25",
                              latency=20)
        chance = random.Random(25)
        try:
            for _ in range(KILLS):
                self.run_killed(sim.reader, chance.uniform(0.8, 2.5))
            # Killed until a kill leaves a number pending, which the next start names as unknown,
            # and the window started again at once, its issuing switched on before the ledger's
            # state is shown.
            pending = []
            for _ in range(40):
                pending = [r["epc_written"] for r in issuing_run.export(CLI, self.ledger)
                           if r["result"] == "pending"]
                if pending:
                    break
                self.run_killed(sim.reader, chance.uniform(0.8, 2.5))
            last = subprocess.run([WINDOW, sim.reader, "4"], env=self.env, capture_output=True,
                                  text=True, timeout=120)
        finally:
            tags, writes = sim.stop()
        self.assertEqual(last.returncode, 0, last.stderr)
        rows = issuing_run.export(CLI, self.ledger)
        faults = issuing_run.audit([tags], [writes], rows)
        written = [r for r in rows if r["result"] == "written"]
        print("kills %d, tags %d, writes %d, written %d, unknown %d, pending at the last start %d"
              % (KILLS, len(tags), len(writes), len(written),
                 sum(r["result"] == "unknown" for r in rows), len(pending)), file=sys.stderr)
        self.assertGreater(len(written), 5, "too few tags issued to prove anything")
        self.assertEqual(faults, [], "\n" + last.stderr)
        self.assertTrue(pending, "no kill left a number pending")
        self.assertEqual(last.stdout.count("账本：工位"), 1, last.stdout)
        for epc in pending:
            self.assertIn(epc, last.stdout)
        # Issuing went on after the start: no refusal, and tags written.
        self.assertNotIn("EPC", last.stderr.replace("XDG_RUNTIME_DIR", ""), last.stderr)
        self.assertIn("写卡成功", last.stdout.split("账本：工位")[1])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
