#!/usr/bin/env python3
"""orvanta-cli --json: every verb of the command catalogue prints one JSON object that a JSON
parser reads, with the exit status the tool returns, against both virtual readers, without a
reader, and when the command line is refused.

usage: json_output_test.py ORVANTA_CLI ORVANTA_DOCGEN ORVANTA_SIM
"""
import concurrent.futures
import json
import re
import subprocess
import sys
import unittest

CLI, DOCGEN, SIM = sys.argv[1], sys.argv[2], sys.argv[3]
VERDICTS = {"success": 0, "failure": 1, "bad-input": 2, "no-answer": 3}


def catalogue():
    out = subprocess.run([DOCGEN, "--catalogue"], check=True, capture_output=True).stdout
    return [json.loads(line) for line in out.decode("utf-8").splitlines()]


def untimed(line):
    return re.sub(r"\d\d:\d\d:\d\d [AP]M", "TIME", line)


def run(*args):
    return subprocess.run([CLI, *args], capture_output=True, timeout=120)


def parse(test, proc):
    """The one object on stdout, checked against the process' exit status."""
    lines = proc.stdout.decode("utf-8").splitlines()  # strict: the output is UTF-8
    test.assertEqual(len(lines), 1, proc.stdout)
    obj = json.loads(lines[0])
    test.assertEqual(set(obj), {"verb", "verdict", "exit", "log", "fields", "values", "error"})
    test.assertEqual(obj["exit"], proc.returncode)
    test.assertEqual(VERDICTS[obj["verdict"]], proc.returncode)
    test.assertTrue(all(isinstance(line, str) for line in obj["log"]))
    for pairs in (obj["fields"], obj["values"]):
        for pair in pairs:
            test.assertEqual(set(pair), {"name", "value"})
            test.assertTrue(isinstance(pair["name"], str) and isinstance(pair["value"], str))
    test.assertIsInstance(obj["error"], str)
    test.assertEqual(proc.stderr, b"", "--json writes nothing on stderr")
    return obj


class EveryVerb(unittest.TestCase):
    def test_every_verb_on_every_reader(self):
        readers = (["--reader", "sim"], ["--reader", "sim:hf"], [])
        runs = [(entry["verb"], reader) for entry in catalogue() for reader in readers]
        # The issuing loop runs until stopped; here it stops after two attempts.
        bounded = {"issue": ["--attempts", "2"]}
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            procs = list(pool.map(
                lambda r: run(*r[1], r[0], *bounded.get(r[0], []), "--json"), runs))
        for (verb, reader), proc in zip(runs, procs):
            with self.subTest(verb=verb, reader=reader):
                obj = parse(self, proc)
                self.assertEqual(obj["verb"], verb)
                if not reader:  # nothing answers: no success, and never a crash
                    self.assertIn(obj["verdict"], ("no-answer", "bad-input"))
                if obj["verdict"] == "bad-input":
                    self.assertNotEqual(obj["error"], "")

    def test_plain_and_json_tell_the_same(self):
        for args in (["--reader", "sim", "read-format"], ["--reader", "sim", "version"],
                     ["version"], ["--reader", "sim", "--echo", "scan-interval", "--value", "20"]):
            with self.subTest(args=args):
                plain = run(*args)
                obj = parse(self, run(*args, "--json"))
                self.assertEqual(obj["exit"], plain.returncode)
                # The log lines are the plain lines; only the time stamps may differ.
                lines = plain.stdout.decode("utf-8").splitlines()
                self.assertEqual([untimed(line) for line in obj["log"]],
                                 [untimed(line) for line in lines])

    def test_values_of_reads(self):
        # One virtual reader for all the commands, so that a read sees what was set.
        with subprocess.Popen([SIM, "--tcp", "0"], stdout=subprocess.PIPE, text=True) as sim:
            try:
                reader = "tcp:" + sim.stdout.readline().split()[1]
                version = parse(self, run("--reader", reader, "version", "--json"))
                self.assertEqual([p["name"] for p in version["values"]], ["version"])
                self.assertIn("版本号为：" + version["values"][0]["value"], version["log"])
                self.assertEqual(run("--reader", reader, "set-format", "--format", "07",
                                     "--semicolon", "1", "--cr", "0").returncode, 0)
                read = parse(self, run("--reader", reader, "read-format", "--json"))
            finally:
                sim.terminate()
        self.assertEqual(read["values"], [
            {"name": "format", "value": "07"}, {"name": "format-text", "value": "10位16进制"},
            {"name": "semicolon", "value": "1"}, {"name": "question", "value": "0"},
            {"name": "comma", "value": "0"}, {"name": "cr", "value": "0"},
            {"name": "buzzer", "value": "1"}, {"name": "rssi", "value": "0"},
            {"name": "custom-byte", "value": "00"}])

    def test_refusals_and_unreachable_readers(self):
        cases = [
            # args, exit status, verb in the object, part of the error
            (["--reader", "sim", "scan-interval", "--value", "abc"], 2, "scan-interval",
             "--value：“abc”不是整数，未发送"),
            (["--reader", "sim", "set-format", "--colour", "red"], 2, "set-format",
             "unknown input --colour"),
            (["--reader", "sim", "set-format", "--length"], 2, "set-format", "needs a value"),
            (["--reader", "sim", "version", "stray"], 2, "version", "unexpected argument"),
            (["--reader", "sim", "no-such-verb"], 2, "no-such-verb", "no such verb"),
            (["--reader"], 2, "", "unknown or incomplete option --reader"),
            (["--bogus", "version"], 2, "", "--bogus"),
            ([], 2, "", "no verb given"),
            (["--reader", "tcp:nonsense", "version"], 2, "version", "tcp:nonsense"),
            (["--reader", "tcp:127.0.0.1:1", "read-format"], 3, "read-format", "127.0.0.1:1"),
            (["frame", "c"], 2, "frame", "十六进制数字个数为奇数"),
            (["--baud", "7", "version"], 2, "", '--baud "7"'),
            (["--serial", "/nonexistent", "--reader", "sim", "version"], 3, "version",
             "/nonexistent"),
            (["--reader", "sim", "prefix", "--byte1"], 2, "prefix", "--byte1 needs a value"),
        ]
        for args, status, verb, error in cases:
            # --json is the flag wherever it stands, never an option's value.
            for argv in (args + ["--json"], ["--json"] + args):
                with self.subTest(args=argv):
                    proc = run(*argv)
                    obj = parse(self, proc)
                    self.assertEqual(obj["exit"], status)
                    self.assertEqual(obj["verb"], verb)
                    self.assertIn(error, obj["error"])
                    self.assertEqual(obj["log"], [])

    def test_one_object_per_pass(self):
        proc = run("--reader", "sim:hf", "--repeat", "3", "--period", "0", "mifare-read",
                   "--count", "01", "--json")
        objects = [json.loads(line) for line in proc.stdout.decode("utf-8").splitlines()]
        # One per pass, then the run's summary.
        self.assertEqual([o["verb"] for o in objects], ["mifare-read"] * 4)
        self.assertEqual(proc.returncode, objects[0]["exit"])
        summary = {v["name"]: v["value"] for v in objects[-1]["values"]}
        self.assertEqual(summary, {"passes": "3", "failures": "0", "ended": "done"})

    def test_frame(self):
        obj = parse(self, run("frame", "c0", "--json"))
        self.assertEqual(obj["values"], [{"name": "frame", "value": "AA 00 01 C0 C1 BB"}])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
