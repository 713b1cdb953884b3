#!/usr/bin/env python3
"""Issuing that leaves tags locked, from outside: orvanta-cli issue --lock epc against
orvanta-sim's tag stream, the stream's audit and the ledger's export compared: every tag written
is locked, the ledger says so per number, none doubled; a module that fails some of the password
writes costs those tags their lock, said and counted, and the run goes on; the same on a
throwaway PostgreSQL server.

usage: issuing_lock_test.py ORVANTA_CLI ORVANTA_SIM
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import issuing_run  # noqa: E402

CLI, SIM = sys.argv[1], sys.argv[2]
NEW_ACCESS = "5EC0DE42"


def locks(audit_path):
    """EPC -> the lock state the stream's audit gives its tag ("kill=open access=... epc=...")."""
    found = {}
    with open(audit_path) as f:
        for line in f:
            parts = line.split()
            if parts[0] == "lock":
                found[parts[2]] = dict(p.split("=") for p in parts[3:])
    return found


class IssuingLock(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-lock-")
        self.env = dict(os.environ, XDG_DATA_HOME=self.folder, XDG_CONFIG_HOME=self.folder,
                        NEW_ACCESS=NEW_ACCESS)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def run_issue(self, ledger, stream, count, *extra):
        init = subprocess.run([CLI, "ledger", "init", "--ledger", ledger, "--range", "default",
                               "--epc", "000000000000000000000001"],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(init.returncode, 0, init.stderr)
        sim = issuing_run.Sim(SIM, self.folder, stream)
        try:
            run = subprocess.run(
                [CLI, "--lang", "en", "--reader", sim.reader, "issue", "--ledger", ledger,
                 "--station", "bench", "--pause", "0", "--count", str(count), "--lock", "epc",
                 "--new-access-env", "NEW_ACCESS", *extra],
                env=self.env, capture_output=True, text=True, timeout=240)
        finally:
            tags, writes = sim.stop()
        rows = issuing_run.export(CLI, ledger)
        self.assertEqual(issuing_run.audit([tags], [writes], rows), [])
        # The password never shows, not even in the log.
        self.assertNotIn(NEW_ACCESS, run.stdout + run.stderr)
        return run, rows, locks(sim.audit_path)

    def test_every_tag_written_is_locked_and_the_ledger_says_so(self):
        ledger = os.path.join(self.folder, "ledger.sqlite")
        run, rows, locked = self.run_issue(ledger, "dwell=500,gap=40", 20)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("20 written, 0 unknown, locked 20, lock failed 0", run.stderr)
        written = [r["epc_written"] for r in rows if r["result"] == "written"]
        self.assertEqual(len(written), 20)
        self.assertEqual(len(set(written)), 20)
        self.assertEqual({r["locked"] for r in rows}, {"yes"})
        for epc in written:
            self.assertEqual(locked.get(epc, {}).get("epc"), "locked", epc)
            self.assertEqual(locked[epc]["access"], "open", epc)  # --lock-passwords not given

    def test_failed_locks_are_said_counted_and_kept_and_the_run_goes_on(self):
        ledger = os.path.join(self.folder, "ledger.sqlite")
        # The module fails a share of all writes: EPC writes (tried again) and password writes
        # (that tag's lock fails).
        run, rows, locked = self.run_issue(ledger, "dwell=400,gap=40,fail=0.25,seed=5", 20,
                                           "--lock-passwords")
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        written = [r for r in rows if r["result"] == "written"]
        self.assertEqual(len(written), 20)
        failed = [r["epc_written"] for r in written if r["locked"] == "failed"]
        self.assertGreater(len(failed), 0, "no lock failed: the test proves nothing")
        self.assertIn("locked %d, lock failed %d" % (20 - len(failed), len(failed)), run.stderr)
        self.assertEqual(run.stdout.count("Lock after writing failed"), len(failed))
        for r in written:
            state = locked.get(r["epc_written"], {})
            if r["locked"] == "yes":
                self.assertEqual((state["epc"], state["access"], state["kill"]),
                                 ("locked", "locked", "locked"), r["epc_written"])
            else:
                self.assertEqual(r["locked"], "failed")
                self.assertNotIn(r["epc_written"], locked)

    def test_postgresql_ledger(self):
        server = issuing_run.Postgres()
        try:
            # Tags that stay long enough for the first one to outlast the server's connection and
            # the schema's steps in a slow (sanitizer) build.
            run, rows, locked = self.run_issue(server.conninfo, "dwell=1500,gap=40", 3)
        finally:
            server.stop()
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual([r["locked"] for r in rows], ["yes"] * 3)
        self.assertEqual(len(locked), 3)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
