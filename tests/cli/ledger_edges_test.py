#!/usr/bin/env python3
"""Issuing at its edges, from outside: a range at the end of its numbers on one and on two
stations, ledger locations that are not the ledger meant, names of ranges and stations and the
CSV export, and an empty value given to any input of any verb.

usage: ledger_edges_test.py ORVANTA_CLI ORVANTA_SIM ORVANTA_DOCGEN
"""
import csv
import io
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import issuing_run  # noqa: E402

CLI, SIM, DOCGEN = sys.argv[1], sys.argv[2], sys.argv[3]


class Edges(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-edges-")
        self.ledger = os.path.join(self.folder, "ledger.sqlite")
        self.env = dict(os.environ, XDG_DATA_HOME=os.path.join(self.folder, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.folder, "config"))

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def cli(self, *args, timeout=60):
        return subprocess.run([CLI, "--lang", "en", *args], env=self.env, capture_output=True,
                              text=True, timeout=timeout)

    def init(self, rng, epc, *extra):
        proc = self.cli("ledger", "init", "--ledger", self.ledger, "--range", rng, "--epc", epc,
                        *extra)
        self.assertEqual(proc.returncode, 0, proc.stderr)

    def test_a_range_ends_where_its_numbers_end(self):
        """Forward to FFFF and reversed to FFFF: the end said at once, never a longer EPC."""
        for rng, first, direction, second in (("e", "FFFE", "0", "FFFF"),
                                              ("r", "FEFF", "1", "FFFF")):
            with self.subTest(range=rng):
                self.init(rng, first, "--reverse", direction)
                sim = issuing_run.Sim(SIM, self.folder, "dwell=150,gap=30")
                try:
                    issue = ["--reader", sim.reader, "issue", "--ledger", self.ledger, "--range",
                             rng, "--reverse", direction, "--pause", "0"]
                    # More tags than the range holds: refused before the first write.
                    past = self.cli(*issue, "--count", "3")
                    self.assertEqual(past.returncode, 2, past.stdout + past.stderr)
                    self.assertIn("3 tags from %s run past FFFF" % first, past.stderr)
                    fits = self.cli(*issue, "--count", "2")
                    self.assertEqual(fits.returncode, 0, fits.stdout + fits.stderr)
                    started = time.monotonic()
                    end = self.cli(*issue, timeout=30)
                    self.assertLess(time.monotonic() - started, 10)
                finally:
                    tags, writes = sim.stop()
                self.assertEqual(end.returncode, 2, end.stdout + end.stderr)
                for text in ("range %s ends at FFFF" % rng, "largest EPC of 2 bytes is FFFF",
                             "start a new range", "nothing was sent"):
                    self.assertIn(text, end.stderr)
                self.assertEqual([w[1] for w in writes], [first, second])
                rows = issuing_run.export(CLI, self.ledger, rng)
                self.assertEqual([(r["epc_written"], r["result"]) for r in rows],
                                 [(first, "written"), (second, "written")])
                status = self.cli("ledger", "status", "--ledger", self.ledger, "--range", rng)
                self.assertIn("exhausted: range %s ends at FFFF" % rng, status.stdout)

    def test_two_stations_at_the_end_of_one_range(self):
        """Both stop with exit 2 once the range is used up; every number on one tag."""
        ended, rows, faults = issuing_run.stations_at_range_end(CLI, SIM, self.folder, self.env,
                                                                self.ledger, "end")
        issuing_run.check_range_end(self, ended, rows, faults, "end")

    def test_only_an_explicit_act_makes_a_ledger(self):
        """Each location that is not the ledger meant: exit 2, the cause, nothing made."""
        open(os.path.join(self.folder, "empty.sqlite"), "w").close()
        with open(os.path.join(self.folder, "garbage.sqlite"), "w") as f:
            f.write("not a database at all")
        other = sqlite3.connect(os.path.join(self.folder, "other.sqlite"))
        other.execute("CREATE TABLE t (x)")
        other.close()
        os.mkdir(os.path.join(self.folder, "dir.sqlite"))
        f = self.folder
        cases = [
            (":memory:", "not a file on disk"),
            ("file:x.sqlite?mode=memory", "not a file on disk"),
            (" ", "not a file on disk"),
            (f + "/none.sqlite", "ledger init"),
            (f + "/missing/dir/l.sqlite", "the folder %s/missing/dir does not exist" % f),
            (f + "/empty.sqlite", "empty file (0 bytes)"),
            (f + "/garbage.sqlite", "is not a ledger"),
            (f + "/other.sqlite", "is not a ledger (no ledger tables)"),
            (f + "/dir.sqlite", "is not a ledger (not a file)"),
            (f + "/garbage.sqlite/l.sqlite", "is not a folder"),
        ]
        before = sorted(os.listdir(f))
        sim = issuing_run.Sim(SIM, f, "dwell=100000,gap=0")
        try:
            for location, cause in cases:
                for verb in (["--reader", sim.reader, "issue", "--epc", "0001", "--count", "1"],
                             ["--reader", sim.reader, "write-epc", "--epc", "0001"],
                             ["ledger", "status"], ["ledger", "export"]):
                    with self.subTest(location=location, verb=verb[-2]):
                        proc = self.cli(*verb, "--ledger", location)
                        self.assertEqual(proc.returncode, 2, proc.stdout + proc.stderr)
                        self.assertIn(cause, proc.stderr)
            # status and export on the default ledger before its first use make nothing either.
            for action in ("status", "export"):
                proc = self.cli("ledger", action)
                self.assertEqual(proc.returncode, 2, proc.stderr)
        finally:
            _, writes = sim.stop()
        self.assertEqual(writes, [])
        after = [n for n in sorted(os.listdir(f)) if not n.startswith("audit-")]
        self.assertEqual(after, before)
        # A range is made from its first EPC only, never from a default.
        self.init("made", "0001")
        proc = self.cli("--reader", "sim:stream", "issue", "--ledger", self.ledger, "--range",
                        "new", "--count", "1")
        self.assertEqual(proc.returncode, 2, proc.stderr)
        self.assertIn("has no range new: name its first EPC with --epc", proc.stderr)
        # Reading a range it does not have names the ones it has.
        self.init("second", "0001")
        for action in ("status", "export"):
            proc = self.cli("ledger", action, "--ledger", self.ledger)
            self.assertEqual(proc.returncode, 2, proc.stderr)
            self.assertIn("has no range default; its ranges: made, second (choose one with "
                          "--range)", proc.stderr)

    def test_read_only_ledger_says_so(self):
        """A file the user may not write: the message says read-only, not that it is missing."""
        self.init("default", "0001")
        os.chmod(self.ledger, 0o444)
        os.chmod(self.folder, 0o755)
        nobody = 65534

        def as_nobody():
            os.setgid(nobody)
            os.setuid(nobody)

        if os.getuid() != 0:
            as_nobody = None
        proc = subprocess.run([CLI, "--lang", "en", "--reader", "sim:stream", "issue",
                               "--ledger", self.ledger, "--count", "1"],
                              env=self.env, capture_output=True, text=True, timeout=60,
                              preexec_fn=as_nobody)
        self.assertEqual(proc.returncode, 2, proc.stderr)
        self.assertIn("is read-only (Permission denied)", proc.stderr)
        # Only read: fine, or, where the folder cannot hold the journal's shared memory, said so.
        status = subprocess.run([CLI, "--lang", "en", "ledger", "status", "--ledger",
                                 self.ledger], env=self.env, capture_output=True, text=True,
                                timeout=60, preexec_fn=as_nobody)
        if status.returncode != 0:
            self.assertIn("is read-only", status.stderr)

    def test_a_ledger_held_by_another_program(self):
        """Its lock kept past the timeout: said in words, exit 3, nothing written."""
        self.init("default", "0001")
        holder = sqlite3.connect(self.ledger, isolation_level=None)
        holder.execute("BEGIN EXCLUSIVE")
        sim = issuing_run.Sim(SIM, self.folder, "dwell=100000,gap=0")
        try:
            proc = self.cli("--reader", sim.reader, "issue", "--ledger", self.ledger, "--count",
                            "1", "--ledger-timeout", "1")
        finally:
            holder.execute("ROLLBACK")
            holder.close()
            _, writes = sim.stop()
        self.assertEqual(proc.returncode, 3, proc.stderr)
        self.assertIn("ledger %s is held by another program, not let go within 1 s"
                      % self.ledger, proc.stdout)
        self.assertIn("ended: ledger lost", proc.stderr)
        self.assertNotIn("database is locked", proc.stdout + proc.stderr)
        self.assertEqual(writes, [])

    def test_names_and_the_csv_export(self):
        refused = ["", " lead", "trail ", "new\nline", "tab\there", "nul\x01", "x" * 65,
                   "bidi\u202eoverride"]
        for name in refused:
            with self.subTest(name=name):
                proc = self.cli("ledger", "init", "--ledger", self.ledger, "--range", name,
                                "--epc", "0001")
                self.assertEqual(proc.returncode, 2, proc.stderr)
                self.assertIn("printable characters" if name else "empty value", proc.stderr)
                proc = self.cli("--reader", "sim:stream", "write-epc", "--ledger", self.ledger,
                                "--station", name, "--epc", "0001")
                self.assertEqual(proc.returncode, 2, proc.stderr)
        # Names that are fine, however a spreadsheet would read them.
        stations = ["=cmd|' /C calc'!A0", 'say "hi", twice', "+1", "-2+3", "@SUM(1)", "线-1 🙂",
                    "x" * 64]
        rng = 'r,"1"'
        self.init(rng, "0001")
        for station in stations:
            proc = self.cli("--reader", "sim:stream", "write-epc", "--ledger", self.ledger,
                            "--range", rng, "--station", station)
            self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        proc = subprocess.run([CLI, "ledger", "export", "--ledger", self.ledger, "--range", rng],
                              env=self.env, capture_output=True, timeout=60)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        exported = proc.stdout.decode("utf-8")  # as written: CR LF kept
        lines = list(csv.reader(io.StringIO(exported, newline="")))
        self.assertEqual(lines[0], ["time", "station", "range", "epc_before", "epc_written",
                                    "result", "gtin", "serial", "locked"])
        self.assertEqual(len(lines), 1 + len(stations))
        # Text a spreadsheet would evaluate gets an apostrophe; a plain number stays as it is.
        shown = ["'=cmd|' /C calc'!A0", 'say "hi", twice', "+1", "'-2+3", "'@SUM(1)",
                 "线-1 🙂", "x" * 64]
        self.assertEqual([line[1] for line in lines[1:]], shown)
        self.assertEqual({line[2] for line in lines[1:]}, {rng})
        self.assertTrue(all(len(line) == 9 for line in lines))
        self.assertTrue(exported.endswith("\r\n"))
        # --json carries the names as they are.
        rows = issuing_run.export(CLI, self.ledger, rng)
        self.assertEqual([r["station"] for r in rows], stations)


# Inputs where an empty value means something of its own, with the reason.
EMPTY_ALLOWED = {
    # The affix bytes end at the first empty field (a shorter prefix or suffix); a field left
    # empty before a filled one is refused (the row test below).
    ("prefix", "byte1"), ("prefix", "byte2"), ("prefix", "byte3"), ("prefix", "byte4"),
    ("suffix", "byte1"), ("suffix", "byte2"), ("suffix", "byte3"), ("suffix", "byte4"),
    # Switches take no value: the word after one is the next argument, not its value.
    ("tag-lock", "yes"), ("tag-kill", "yes"), ("write-epc", "lock-passwords"),
    ("issue", "lock-passwords"),
}


class EmptyValues(unittest.TestCase):
    def run_cli(self, *args):
        return subprocess.run([CLI, "--lang", "en", "--json", "--reader", "sim", *args],
                              capture_output=True, text=True, timeout=60,
                              env=dict(os.environ, XDG_DATA_HOME="/nonexistent/data",
                                       XDG_CONFIG_HOME="/nonexistent/config"))

    def test_every_input_of_every_verb_refuses_an_empty_value(self):
        out = subprocess.run([DOCGEN, "--catalogue"], check=True, capture_output=True).stdout
        entries = [json.loads(line) for line in out.decode("utf-8").splitlines()]
        walked = 0
        for entry in entries:
            for given in entry["inputs"]:
                if given["secret"] or (entry["verb"], given["name"]) in EMPTY_ALLOWED:
                    continue  # a secret is never an argument; see EMPTY_ALLOWED
                with self.subTest(verb=entry["verb"], input=given["name"]):
                    proc = self.run_cli(entry["verb"], "--" + given["name"], "")
                    self.assertEqual(proc.returncode, 2, proc.stdout)
                    self.assertIn("--%s: an empty value" % given["name"],
                                  json.loads(proc.stdout)["error"])
                    walked += 1
        self.assertGreater(walked, 100)
        for action, option in (("init", "--epc"), ("init", "--step"), ("status", "--range"),
                               ("export", "--ledger")):
            with self.subTest(ledger=action, option=option):
                proc = self.run_cli("ledger", action, option, "")
                self.assertEqual(proc.returncode, 2, proc.stdout)
                self.assertIn(option + ": an empty value", json.loads(proc.stdout)["error"])

    def test_affix_bytes_end_at_the_first_empty_field(self):
        cases = [(["--byte4", ""], 0), (["--byte3", "", "--byte4", ""], 0),
                 (["--byte2", ""], 2), (["--byte1", "", "--byte2", "", "--byte3", ""], 2)]
        for args, status in cases:
            with self.subTest(args=args):
                proc = self.run_cli("suffix", *args)
                self.assertEqual(proc.returncode, status, proc.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
