#!/usr/bin/env python3
"""Tag issuing killed at random moments: orvanta-cli issue against orvanta-sim's tag stream on TCP
(the tags outlive the process), killed with SIGKILL again and again, each time resumed as a user
would, then a clean run; the ledger checked against the tags, for plain EPCs and a GS1 range. Also the refusals of the ledger:
an issued number typed again, a password in a connection string, a database that cannot be
reached, a ledger file that cannot be written.

usage: issuing_crash_test.py ORVANTA_CLI ORVANTA_SIM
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import issuing_run  # noqa: E402

CLI, SIM = sys.argv[1], sys.argv[2]
KILLS = 24


class IssuingCrash(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-crash-")
        self.ledger = os.path.join(self.folder, "ledger.sqlite")
        self.env = dict(os.environ, XDG_DATA_HOME=self.folder, XDG_CONFIG_HOME=self.folder)
        init = subprocess.run([CLI, "ledger", "init", "--ledger", self.ledger, "--range",
                               "default", "--epc", "000000000000000000000001"],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(init.returncode, 0, init.stderr)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def issue(self, reader, *extra):
        return [CLI, "--reader", reader, "issue", "--ledger", self.ledger, "--station", "bench",
                "--pause", "0", *extra]

    def killed_and_resumed(self, kills, seed, *extra):
        """Issuing killed `kills` times, then a clean run; returns the audit's faults and rows."""
        sim = issuing_run.Sim(SIM, self.folder,
                              "dwell=200,gap=40,lost=0.15,late=0.05,fail=0.05,leave=0.05,seed=%d"
                              % seed, latency=20)
        chance = random.Random(seed)
        try:
            for _ in range(kills):
                proc = subprocess.Popen(self.issue(sim.reader, *extra), env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                time.sleep(chance.uniform(0.05, 0.9))
                proc.send_signal(signal.SIGKILL)
                proc.wait()
            # Until enough tags are written to prove something, however slow this machine
            # (a sanitizer build beside other tests), within a bound.
            clean = subprocess.run(self.issue(sim.reader, "--count", "8", "--attempts", "200",
                                              *extra),
                                   env=self.env, capture_output=True, text=True, timeout=120)
        finally:
            tags, writes = sim.stop()
        self.assertIn(clean.returncode, (0, 1, 3), clean.stdout + clean.stderr)
        rng = extra[extra.index("--range") + 1] if "--range" in extra else None
        rows = issuing_run.export(CLI, self.ledger, rng)
        faults = issuing_run.audit([tags], [writes], rows)
        written = [r for r in rows if r["result"] == "written"]
        self.assertGreater(len(written), 5, "too few tags issued to prove anything")
        print("kills %d, tags %d, writes %d, written %d, unknown %d" %
              (kills, len(tags), len(writes), len(written),
               sum(r["result"] == "unknown" for r in rows)), file=sys.stderr)
        return faults, rows, clean

    def test_killed_again_and_again_no_epc_doubled_or_lost(self):
        faults, _, clean = self.killed_and_resumed(KILLS, 18)
        self.assertEqual(faults, [], "\n" + clean.stdout)

    def test_gs1_range_killed_again_and_again(self):
        init = subprocess.run([CLI, "ledger", "init", "--ledger", self.ledger, "--range", "gs1",
                               "--epc", "3074257BF7194E4000000000"],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(init.returncode, 0, init.stderr)
        faults, rows, clean = self.killed_and_resumed(
            KILLS // 2, 19, "--range", "gs1", "--gtin", "80614141123458", "--filter", "3")
        self.assertEqual(faults, [], "\n" + clean.stdout)
        # Every row names the GTIN and the serial its EPC carries, each serial once.
        self.assertEqual({r["gtin"] for r in rows}, {"80614141123458"})
        serials = [int(r["serial"]) for r in rows if r["result"] != "released"]
        self.assertEqual(len(serials), len(set(serials)))
        for row in rows:
            self.assertEqual(int(row["epc_written"], 16) & (2 ** 38 - 1), int(row["serial"]))


class LedgerRefusals(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-refuse-")
        self.ledger = os.path.join(self.folder, "ledger.sqlite")
        self.env = dict(os.environ, XDG_DATA_HOME=self.folder, XDG_CONFIG_HOME=self.folder)
        self.sim = issuing_run.Sim(SIM, self.folder, "dwell=100000,gap=0")
        init = subprocess.run([CLI, "ledger", "init", "--ledger", self.ledger, "--range",
                               "default", "--epc", "000000000000000000000001"],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(init.returncode, 0, init.stderr)

    def tearDown(self):
        self.sim.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_cli(self, *args):
        return subprocess.run([CLI, "--lang", "en", "--reader", self.sim.reader, *args],
                              env=self.env,
                              capture_output=True, text=True, timeout=60)

    def test_refused_inputs_send_nothing(self):
        first = self.run_cli("write-epc", "--ledger", self.ledger, "--station", "s1", "--epc",
                             "00000000000000000000000A")
        self.assertEqual(first.returncode, 0, first.stderr)
        cases = [
            # An issued number typed again: named, with its station and the next free number.
            (["--ledger", self.ledger, "--epc", "00000000000000000000000a"], 2,
             ["EPC 00000000000000000000000A was already issued", "station s1",
              "next free number is 00000000000000000000000B"]),
            (["--ledger", "postgresql://orvanta:secret@localhost/issuing"], 2,
             ["holds a password"]),
            (["--ledger", "host=%s/nowhere dbname=x user=y" % self.folder], 3,
             ["ledger not usable", "nowhere"]),
            (["--ledger", os.path.join(self.ledger, "inside-a-file.sqlite")], 2,
             ["inside-a-file.sqlite", "is not a folder"]),
        ]
        for extra, status, texts in cases:
            with self.subTest(extra=extra):
                proc = self.run_cli("write-epc", *extra)
                self.assertEqual(proc.returncode, status, proc.stdout + proc.stderr)
                for text in texts:
                    self.assertIn(text, proc.stdout + proc.stderr)
                self.assertNotIn("secret", proc.stdout + proc.stderr)
        tags, writes = self.sim.stop()
        self.assertEqual(writes, [(issuing_run.FACTORY_EPC, "00000000000000000000000A")])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
