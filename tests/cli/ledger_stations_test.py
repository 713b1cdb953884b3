#!/usr/bin/env python3
"""Three issuing stations share one range on a PostgreSQL ledger: three orvanta-cli issue
processes on three tag streams, one of them killed mid-run and started again; every tag of the
three streams audited against the ledger. Once with plain EPCs, once with a GS1 range. The test starts a throwaway server of its own and fails
with the reason when it cannot.

usage: ledger_stations_test.py ORVANTA_CLI ORVANTA_SIM
"""
import os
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


class SharedRange(unittest.TestCase):
    """One server for all: each test issues from ranges of its own."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="orvanta-stations-")
        cls.env = dict(os.environ, XDG_DATA_HOME=cls.folder, XDG_CONFIG_HOME=cls.folder)
        cls.server = issuing_run.Postgres()  # raises, failing the test, when it cannot start

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def cli(self, *args):
        return [CLI, *args]

    def test_three_stations_one_killed(self):
        """Plain EPCs, then SGTIN-96 serials of one GTIN, each from a range of its own."""
        ranges = [("line", "300000000000000000000100", []),
                  ("gs1", "3074257BF7194E4000000100",
                   ["--gtin", "80614141123458", "--filter", "3"])]
        for seed, (rng, first, extra) in enumerate(ranges):
            with self.subTest(range=rng):
                rows = self.stations(rng, first, extra, seed * 3)
                if extra:
                    self.assertEqual({r["gtin"] for r in rows}, {"80614141123458"})
                    self.assertEqual(sorted(int(r["serial"]) for r in rows),
                                     list(range(256, 256 + len(rows))))

    def test_a_server_numbers_as_a_file_does(self):
        """A server steps a range in one statement of its own: the same numbers, GTINs and
        serials as an SQLite ledger gives, for each kind of range."""
        cases = [("plain", ["--epc", "3000000000000000000000FE"]),
                 ("step", ["--epc", "00FF", "--step", "3"]),
                 ("reverse", ["--epc", "FE00", "--reverse", "1"]),
                 ("sgtin", ["--gtin", "80614141123458", "--filter", "3", "--first-serial",
                            "274877906940", "--step", "2"])]
        sqlite = os.path.join(self.folder, "same.sqlite")
        # Only ledger init makes a ledger file; each range is then made by its first EPC.
        made = subprocess.run(self.cli("ledger", "init", "--ledger", sqlite, "--range", "first",
                                       "--epc", "0001"),
                              env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        for name, args in cases:
            with self.subTest(range=name):
                exported = []
                for ledger in (sqlite, self.server.conninfo):
                    run = subprocess.run(
                        self.cli("--reader", "sim:stream:dwell=30,gap=5", "issue", "--ledger",
                                 ledger, "--range", name, "--pause", "0", "--count", "2",
                                 *args), env=self.env, capture_output=True, text=True,
                        timeout=120)
                    self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                    exported.append([(r["epc_written"], r["gtin"], r["serial"])
                                     for r in issuing_run.export(CLI, ledger, name)
                                     if r["result"] == "written"])
                self.assertEqual(exported[0], exported[1])
                self.assertEqual(len(exported[0]), 2)

    def test_two_stations_at_the_end_of_one_range(self):
        """A server's range ends as a file's does: both stations stop, every number on one tag."""
        ended, rows, faults = issuing_run.stations_at_range_end(
            CLI, SIM, self.folder, self.env, self.server.conninfo, "end")
        issuing_run.check_range_end(self, ended, rows, faults, "end")

    def stations(self, rng, first, extra, seed):
        ledger = self.server.conninfo
        init = subprocess.run(self.cli("ledger", "init", "--ledger", ledger, "--range", rng,
                                       "--epc", first),
                              env=self.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(init.returncode, 0, init.stderr)
        sims = [issuing_run.Sim(SIM, self.folder,
                                "dwell=150,gap=30,lost=0.05,fail=0.05,leave=0.05,seed=%d"
                                % (seed + n), latency=5) for n in (1, 2, 3)]

        def station(n, count):
            return subprocess.Popen(
                self.cli("--reader", sims[n].reader, "issue", "--ledger", ledger, "--range",
                         rng, "--station", "s%d" % (n + 1), "--pause", "0", "--count",
                         str(count), *extra), env=self.env, stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, text=True)

        try:
            procs = [station(n, 12) for n in range(3)]
            time.sleep(1.2)
            procs[1].send_signal(signal.SIGKILL)
            procs[1].communicate()
            procs[1] = station(1, 4)  # started again as a user would
            for proc in procs:
                out, err = proc.communicate(timeout=120)
                self.assertEqual(proc.returncode, 0, out + err)
        finally:
            audits = [sim.stop() for sim in sims]
        rows = issuing_run.export(CLI, ledger, rng)
        faults = issuing_run.audit([a[0] for a in audits], [a[1] for a in audits], rows)
        self.assertEqual(faults, [])
        stations = {r["station"] for r in rows}
        self.assertEqual(stations, {"s1", "s2", "s3"})
        # The stations drew from one sequence, turn by turn: no station holds a block of its own.
        order = [r["station"] for r in sorted(rows, key=lambda r: r["epc_written"])]
        changes = sum(a != b for a, b in zip(order, order[1:]))
        self.assertGreater(changes, 6, order)
        status = subprocess.run(self.cli("ledger", "status", "--ledger", ledger, "--range",
                                         rng), env=self.env, capture_output=True, text=True)
        self.assertEqual(status.returncode, 0, status.stderr)
        for name in ("s1", "s2", "s3"):
            self.assertIn("\n" + name + "\t", status.stdout)
        return rows


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
