#!/usr/bin/env python3
"""Reader profiles from outside: template, edit, check, apply to orvanta-sim and diff; --each
configuring virtual readers started one after another (one stopped in the middle, configured when
it comes back, one that comes back again skipped), recorded in SQLite and in a throwaway
PostgreSQL; each kind of broken profile refused with nothing sent.

usage: profile_run_test.py ORVANTA_CLI ORVANTA_SIM
"""
import csv
import io
import json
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


def chinese(text):
    """Whether `text` holds a CJK ideograph or full-width punctuation: what English must not."""
    return any("\u3000" <= c <= "\u9fff" or "\uff00" <= c <= "\uffef" for c in text)


class Sim:
    """orvanta-sim on a TCP port of its own, with the serial number given."""

    def __init__(self, env, serial, latency=0):
        self.proc = subprocess.Popen([SIM, "--tcp", "0", "--serial-number", serial,
                                      "--latency", str(latency)],
                                     stdout=subprocess.PIPE, text=True, env=env)
        self.reader = "tcp:" + self.proc.stdout.readline().split()[1]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(10)
        self.proc.stdout.close()


class Lines:
    """The lines a running orvanta-cli prints, waited for one by one."""

    def __init__(self, proc):
        self.proc, self.seen = proc, []

    def until(self, text, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            line = self.proc.stdout.readline()
            if not line:
                break
            self.seen.append(line.rstrip("\n"))
            if text in line:
                return line
        raise AssertionError("no line with %r; saw:\n%s" % (text, "\n".join(self.seen[-30:])))


class Profiles(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-profile-")
        run = os.path.join(self.folder, "run")
        os.mkdir(run, 0o700)
        # A runtime folder of its own: other tests' virtual readers are not this test's.
        self.env = dict(os.environ, XDG_RUNTIME_DIR=run, XDG_DATA_HOME=self.folder, LANG="C",
                        LOT_PW="s3cret", READ_MODE_PASSWORD="A1 B2 C3 D4")
        self.ledger = os.path.join(self.folder, "record.sqlite")
        # The record is kept in a ledger, which only ledger init makes.
        made = subprocess.run([CLI, "ledger", "init", "--ledger", self.ledger, "--range", "first",
                               "--epc", "0001"], capture_output=True, text=True, env=self.env,
                              timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.sims = []

    def tearDown(self):
        for s in self.sims:
            s.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def cli(self, *args):
        return subprocess.run([CLI, "--lang", "en", *args], capture_output=True, text=True,
                              env=self.env, timeout=60)

    def sim(self, serial, latency=0):
        s = Sim(self.env, serial, latency)
        self.sims.append(s)
        return s

    def edited(self):
        """The template with a few settings of a car park's readers, WiFi left out."""
        template = self.cli("profile", "template")
        self.assertEqual(template.returncode, 0, template.stderr)
        # Passwords only as the variables that hold them.
        self.assertNotIn('"password":', template.stdout)
        profile = json.loads(template.stdout)
        keep = {"set-format", "rf-power", "wiegand-format", "prefix", "suffix", "read-mode",
                "scan-interval", "set-address"}
        profile["name"] = "car park east"
        profile["settings"] = [s for s in profile["settings"] if s["verb"] in keep]
        for s in profile["settings"]:
            if s["verb"] == "set-format":
                s["inputs"].update(format="0A", semicolon="1")
            if s["verb"] == "rf-power":
                s["inputs"]["value"] = "7"
            if s["verb"] == "set-address":
                s["inputs"]["new-address"] = "00"
        path = os.path.join(self.folder, "east.json")
        with open(path, "w") as f:
            json.dump(profile, f, indent=2)
        return path

    def test_template_edit_check_apply_diff(self):
        path = self.edited()
        check = self.cli("profile", "check", path)
        self.assertEqual(check.returncode, 0, check.stderr)
        self.assertIn('profile "car park east", 8 settings, sha256 ', check.stdout)
        reader = self.sim("12345").reader
        before = self.cli("--reader", reader, "profile", "diff", path)
        self.assertEqual(before.returncode, 1, before.stdout)
        self.assertIn("set-format format: profile 0A, reader 0F", before.stdout)
        applied = self.cli("--reader", reader, "profile", "apply", path, "--ledger", self.ledger)
        self.assertEqual(applied.returncode, 0, applied.stdout + applied.stderr)
        self.assertIn("RF output power set", applied.stdout)
        self.assertIn("read back as set, reader 0000000000012345", applied.stdout)
        after = self.cli("--reader", reader, "--json", "profile", "diff", path)
        self.assertEqual(after.returncode, 0, after.stdout)
        self.assertNotIn("difference", [v["name"] for v in json.loads(after.stdout)["values"]])

    def test_broken_profiles_are_refused_with_nothing_sent(self):
        good = json.load(open(self.edited()))
        cases = [
            ("{\"orvanta_profile\": 1,\n \"name\": }", "line 2, column 10"),
            ({"verb": "warp"}, "settings[8] (warp): unknown verb"),
            ({"verb": "factory-reset"}, "not allowed in a profile"),
            ({"verb": "write-epc"}, "card or tag"),
            ({"verb": "rf-power", "inputs": {"power": "7"}}, 'unknown input "power"'),
            ({"verb": "rf-power", "inputs": {"value": "x7"}}, "--value"),
            ({"verb": "wifi-set", "inputs": {"name": "Lot", "password": "pw"}},
             "never stands in the file"),
            ({"verb": "wifi-set", "inputs": {"name": "Lot", "password-env": "UNSET_PW"}},
             "UNSET_PW is not set"),
            ({"verb": "read-mode", "inputs": {"mode": "sector", "password": "A1 B2 C3 D4"}},
             "never stands in the file"),
        ]
        reader = self.sim("777").reader
        for entry, said in cases:
            with self.subTest(said=said):
                path = os.path.join(self.folder, "broken.json")
                with open(path, "w") as f:
                    if isinstance(entry, str):
                        f.write(entry)
                    else:
                        # The broken entry after good ones: still nothing goes out.
                        json.dump(dict(good, settings=good["settings"] + [entry]), f)
                run = self.cli("--reader", reader, "--echo", "profile", "apply", path,
                               "--ledger", self.ledger)
                self.assertEqual(run.returncode, 2, run.stdout + run.stderr)
                self.assertIn(said, run.stderr)
                self.assertFalse(chinese(run.stderr), run.stderr)
                self.assertEqual(run.stdout, "")
        # The passwords come from the variables the file names.
        path = os.path.join(self.folder, "wifi.json")
        with open(path, "w") as f:
            json.dump(dict(good, settings=[
                {"verb": "wifi-set", "inputs": {"name": "Orvanta-Lab", "password-env": "LOT_PW"}},
                {"verb": "read-mode", "inputs": {"mode": "sector",
                                                 "password-env": "READ_MODE_PASSWORD"}}]), f)
        run = self.cli("--reader", reader, "profile", "apply", path, "--ledger", self.ledger)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        for secret in ("s3cret", "A1 B2 C3 D4", "A1B2C3D4"):
            self.assertNotIn(secret, run.stdout + run.stderr)

    def each(self, ledger):
        path = self.edited()
        proc = subprocess.Popen([CLI, "--lang", "en", "profile", "apply", path, "--each",
                                 "--ledger", ledger, "--station", "line-1"],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                env=self.env)
        out = Lines(proc)
        try:
            out.until("waiting for readers")
            for serial in ("101", "102"):
                self.sim(serial)
                out.until("reader 0000000000000%s" % serial)
                out.until("next reader")
            # The virtual readers' folder removed while waiting: those started later are seen.
            shutil.rmtree(os.path.join(self.env["XDG_RUNTIME_DIR"], "orvanta-sim"))
            time.sleep(0.5)
            # Slow enough to be stopped half way: 8 settings of 60 ms round trips.
            slow = self.sim("103", latency=60)
            out.until("Output format set")
            slow.proc.send_signal(signal.SIGKILL)
            slow.proc.wait(10)
            out.until("failed at settings[")
            out.until("next reader")
            for serial in ("104", "105", "103", "101"):
                self.sim(serial)
                out.until("skipped" if serial == "101" else "reader 0000000000000%s" % serial)
                out.until("next reader")
            # No serial number in its answers: configured each time it comes, and said why.
            for _ in range(2):
                self.sim("none")
                out.until("it cannot be recognised again")
                out.until("next reader")
        finally:
            proc.send_signal(signal.SIGINT)
            rest, _ = proc.communicate(timeout=20)
            proc.stdout.close()
        self.assertIn("configured 7, failed 1, skipped 1", rest)
        self.assertFalse(chinese("\n".join(out.seen) + rest), rest)
        self.assertEqual(proc.returncode, 1)
        log = self.cli("profile", "log", "--csv", "--ledger", ledger)
        self.assertEqual(log.returncode, 0, log.stderr)
        rows = list(csv.DictReader(io.StringIO(log.stdout)))
        self.assertEqual([(r["reader_serial"][-3:], r["result"]) for r in rows],
                         [("101", "configured"), ("102", "configured"), ("103", "failed"),
                          ("104", "configured"), ("105", "configured"),
                          ("103", "configured"), ("", "configured"), ("", "configured")])
        self.assertTrue(rows[2]["first_failed"].startswith("settings["), rows[2])
        self.assertEqual({r["station"] for r in rows}, {"line-1"})
        self.assertEqual(len({r["profile_sha256"] for r in rows}), 1)

    def test_each_reader_once_in_sqlite(self):
        self.each(self.ledger)

    def test_each_reader_once_in_postgres(self):
        server = issuing_run.Postgres()
        try:
            self.each(server.conninfo)
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
