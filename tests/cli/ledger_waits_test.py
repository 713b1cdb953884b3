#!/usr/bin/env python3
"""Waits on the ledger from outside: a PostgreSQL server whose processes are all stopped
(SIGSTOP) while stations issue from it, stop signals during those waits, the values
--ledger-timeout takes, and libpq loaded only when a PostgreSQL ledger is named. The test starts a
throwaway server of its own and fails with the reason when it cannot.

usage: ledger_waits_test.py ORVANTA_CLI ORVANTA_SIM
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


def server_processes(data):
    """The server's main process and its children."""
    with open(os.path.join(data, "postmaster.pid")) as f:
        main = int(f.readline())
    pids = [main]
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == main:
                pids.append(int(entry))
    return pids


class FrozenServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="orvanta-waits-")
        cls.env = dict(os.environ, XDG_DATA_HOME=cls.folder, XDG_CONFIG_HOME=cls.folder)
        cls.server = issuing_run.Postgres()  # raises, failing the test, when it cannot start
        cls.frozen = []
        init = subprocess.run([CLI, "ledger", "init", "--ledger", cls.server.conninfo, "--range",
                               "line", "--epc", "300000000000000000000001"], env=cls.env,
                              capture_output=True, text=True, timeout=60)
        assert init.returncode == 0, init.stderr
        cls.sim = issuing_run.Sim(SIM, cls.folder, "dwell=40,gap=10")

    @classmethod
    def tearDownClass(cls):
        cls.thaw()
        cls.sim.stop()
        cls.server.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    @classmethod
    def freeze(cls):
        # The main process first, so that no new one starts; a backend of a client that has
        # just gone may end before its turn.
        for pid in server_processes(cls.server.data):
            try:
                os.kill(pid, signal.SIGSTOP)
                cls.frozen.append(pid)
            except ProcessLookupError:
                pass

    @classmethod
    def thaw(cls):
        for pid in cls.frozen:
            try:
                os.kill(pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
        cls.frozen = []

    def issue(self, station, timeout, *extra):
        return subprocess.Popen(
            [CLI, "--lang", "en", "--reader", self.sim.reader, "issue", "--ledger",
             self.server.conninfo,
             "--range", "line", "--station", station, "--pause", "0", "--ledger-timeout",
             str(timeout), *extra], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True)

    def running(self, proc, seconds):
        """Lets the run issue for a while (its output comes only at its end)."""
        time.sleep(seconds)
        if proc.poll() is not None:
            self.fail("the run ended early: " + "".join(proc.communicate()))

    def until(self, proc, what, done, within=60):
        """Waits, however loaded the machine, until `done()` says the run got as far as `what`."""
        deadline = time.monotonic() + within
        while not done():
            if proc.poll() is not None:
                self.fail("the run ended before %s: %s" % (what, "".join(proc.communicate())))
            if time.monotonic() > deadline:
                self.fail("no %s within %d s" % (what, within))
            time.sleep(0.05)

    def issuing(self, proc, station):
        """Until the run's station has written a tag: it is issuing, past its start."""
        self.until(proc, "tag written", lambda: any(
            r["station"] == station and r["result"] == "written"
            for r in issuing_run.export(CLI, self.server.conninfo, "line")))

    def holding_stop_signals(self, proc):
        """Until the run holds SIGINT and SIGTERM (before, a signal ends it as any program)."""
        def held():
            try:
                with open("/proc/%d/status" % proc.pid) as f:
                    mask = next(int(line.split()[1], 16) for line in f
                                if line.startswith("SigBlk:"))
            except (OSError, StopIteration):
                return False
            return all(mask >> (signo - 1) & 1 for signo in (signal.SIGINT, signal.SIGTERM))
        self.until(proc, "stop signals held", held)

    def ended(self, proc, within):
        start = time.monotonic()
        out, err = proc.communicate(timeout=within + 10)
        return time.monotonic() - start, out, err

    def test_a_frozen_server_stops_issuing_within_the_timeout(self):
        proc = self.issue("s1", 2)
        try:
            self.issuing(proc, "s1")
            self.freeze()
            took, out, err = self.ended(proc, 2)
        finally:
            self.thaw()
        self.assertEqual(proc.returncode, 3, err)
        self.assertLess(took, 2 + 3, err)  # the time-out, and room for a loaded machine
        self.assertIn("ledger not answering", out + err)
        self.assertRegex(err, r"issue: [1-9]\d* written, \d+ unknown; ended: ledger lost")
        # Started again once the server is back: what the frozen run left pending becomes
        # unknown, and nothing is on two tags.
        again = self.issue("s1", 5, "--count", "2")
        out, err = again.communicate(timeout=60)
        self.assertEqual(again.returncode, 0, out + err)
        rows = issuing_run.export(CLI, self.server.conninfo, "line")
        self.assertFalse([r for r in rows if r["station"] == "s1" and r["result"] == "pending"])
        epcs = [r["epc_written"] for r in rows]
        self.assertEqual(len(epcs), len(set(epcs)))

    def test_a_stop_signal_ends_any_wait_on_a_frozen_server_within_a_second(self):
        # Waiting for a statement's answer, and waiting to connect.
        for when, signo in (("issuing", signal.SIGINT), ("connecting", signal.SIGTERM)):
            with self.subTest(when=when):
                try:
                    if when == "issuing":
                        proc = self.issue("s2", 60)
                        self.issuing(proc, "s2")
                        self.freeze()
                    else:
                        self.freeze()
                        proc = self.issue("s3", 60)
                        self.holding_stop_signals(proc)
                    self.running(proc, 1)  # into the wait on the frozen server
                    proc.send_signal(signo)
                    took, _, err = self.ended(proc, 1)
                finally:
                    self.thaw()
                self.assertLess(took, 1.0, err)
                # The shell's status for the signal, with the summary, as on every other path.
                self.assertEqual(proc.returncode, 128 + signo, err)
                self.assertRegex(err, r"issue: \d+ written, \d+ unknown; ended: interrupted")


class Options(unittest.TestCase):
    def test_bad_timeouts_are_refused_before_anything_opens(self):
        with tempfile.TemporaryDirectory() as folder:
            ledger = os.path.join(folder, "l.sqlite")
            for value in ("", "0", "-1", "3601", "99999999999999999999", "abc", "2s"):
                for verb in (["--reader", "sim", "issue", "--count", "1"], ["ledger", "status"]):
                    with self.subTest(value=value, verb=verb[-2]):
                        proc = subprocess.run(
                            [CLI, *verb, "--ledger", ledger, "--ledger-timeout", value],
                            capture_output=True, text=True, timeout=30,
                            env=dict(os.environ, XDG_DATA_HOME=folder, XDG_CONFIG_HOME=folder))
                        self.assertEqual(proc.returncode, 2, proc.stdout + proc.stderr)
                        self.assertIn("ledger-timeout", proc.stdout + proc.stderr)
            self.assertFalse(os.path.exists(ledger))

    def test_libpq_is_loaded_only_for_a_postgresql_ledger(self):
        linked = subprocess.run(["ldd", CLI], capture_output=True, text=True).stdout
        self.assertNotIn("libpq", linked)
        # A libpq that cannot be loaded (an empty file found first) is named, with its package.
        with tempfile.TemporaryDirectory() as folder:
            open(os.path.join(folder, "libpq.so.5"), "w").close()
            env = dict(os.environ, LD_LIBRARY_PATH=folder, XDG_DATA_HOME=folder,
                       XDG_CONFIG_HOME=folder)
            for verb in (["ledger", "status"], ["--reader", "sim", "issue", "--count", "1"]):
                with self.subTest(verb=verb[-2]):
                    proc = subprocess.run(
                        [CLI, *verb, "--ledger", "host=%s dbname=postgres" % folder],
                        capture_output=True, text=True, timeout=30, env=env)
                    self.assertEqual(proc.returncode, 3, proc.stdout + proc.stderr)
                    self.assertIn("libpq.so.5 cannot be loaded", proc.stdout + proc.stderr)
                    self.assertIn("libpq5", proc.stdout + proc.stderr)
            # SQLite ledgers do not need it.
            init = subprocess.run([CLI, "ledger", "init", "--ledger",
                                   os.path.join(folder, "l.sqlite"), "--epc", "0001"],
                                  capture_output=True, text=True, timeout=30, env=env)
            self.assertEqual(init.returncode, 0, init.stdout + init.stderr)
            proc = subprocess.run([CLI, "--reader", "sim:stream:dwell=50,gap=10", "issue",
                                   "--count", "1", "--ledger",
                                   os.path.join(folder, "l.sqlite"), "--epc", "0001"],
                                  capture_output=True, text=True, timeout=30, env=env)
            self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + ["-v"])
