#!/usr/bin/env python3
"""The bash completion of orvanta-cli, driven as readline drives it: it completes the verbs of
the command catalogue, each verb's inputs, global options and reader names.

usage: completion_test.py COMPLETION_FILE ORVANTA_DOCGEN ORVANTA_CLI
"""
import json
import re
import subprocess
import sys
import unittest

COMPLETION, DOCGEN, CLI = sys.argv[1], sys.argv[2], sys.argv[3]


def catalogue():
    out = subprocess.run([DOCGEN, "--catalogue"], check=True, capture_output=True).stdout
    return [json.loads(line) for line in out.decode("utf-8").splitlines()]


def complete_all(lines):
    """What Tab offers at the end of each command line, in one bash."""
    script = [f'source "{COMPLETION}"']
    for line in lines:
        words = line.split() + ([""] if line.endswith(" ") else [])
        script += [
            f"COMP_LINE='{line}'; COMP_POINT={len(line)}",
            "COMP_WORDS=(" + " ".join(f"'{w}'" for w in words) + f"); COMP_CWORD={len(words) - 1}",
            "_orvanta_cli; printf '%s ' \"${COMPREPLY[@]}\"; echo",
        ]
    out = subprocess.run(["bash", "--norc", "-c", "\n".join(script)], check=True,
                         capture_output=True, text=True).stdout
    return [set(reply.split()) for reply in out.split("\n")[:len(lines)]]


class Completion(unittest.TestCase):
    def test_every_verb_and_its_inputs(self):
        entries = catalogue()
        verbs = {e["verb"] for e in entries}
        lines = ["orvanta-cli ", "orvanta-cli --reader sim --echo ", "orvanta-cli help "]
        for e in entries:
            lines.append(f"orvanta-cli --reader sim:hf --address 01 {e['verb']} --")
        replies = complete_all(lines)
        self.assertEqual(replies[0], verbs | {"help", "frame", "gs1"})
        self.assertEqual(replies[1], verbs | {"help", "frame", "gs1"})
        self.assertEqual(replies[2], verbs | {"frame", "gs1"})
        for e, reply in zip(entries, replies[3:]):
            with self.subTest(verb=e["verb"]):
                self.assertEqual(reply, {"--" + i["name"] for i in e["inputs"]} | {"--json"})

    def test_every_global_option_of_the_help(self):
        usage = subprocess.run([CLI, "--help"], check=True, capture_output=True, text=True).stdout
        options = set(re.findall(r"^  (--[a-z][a-z-]*)", usage, re.M))
        self.assertIn("--reader", options)
        self.assertLessEqual(options, complete_all(["orvanta-cli --"])[0])

    def test_positions(self):
        cases = [
            ("orvanta-cli --", {"--reader", "--address", "--serial", "--baud", "--repeat",
                                "--period", "--echo", "--json", "--help", "--version"}),
            ("orvanta-cli --baud 1", {"19200", "115200"}),
            ("orvanta-cli --serial /dev/nul", {"/dev/null"}),
            ("orvanta-cli --serial /dev/null --baud 9600 read-f", {"read-format"}),
            ("orvanta-cli --reader ", {"sim", "sim:hf", "hid", "tcp:"}),
            ("orvanta-cli --reader sim:", {"hf"}),  # readline replaces what follows ':'
            ("orvanta-cli --address ", set()),
            ("orvanta-cli read-f", {"read-format"}),
            ("orvanta-cli help set-f", {"set-format"}),
            ("orvanta-cli help set-format ", set()),
            ("orvanta-cli set-format --length ", set()),  # a value goes here
            ("orvanta-cli set-format --length=", set()),
            ("orvanta-cli set-format --length 8 --l", set()),  # given already
            ("orvanta-cli set-format --length=8 --f", {"--format"}),
            ("orvanta-cli --reader sim:hf set-format --c", {"--comma", "--cr"}),
            ("orvanta-cli set-format --json --c", {"--comma", "--cr"}),
            ("orvanta-cli frame --", {"--address", "--uhf", "--module", "--json"}),
            ("orvanta-cli frame --uhf --", {"--address", "--module", "--json"}),
            ("orvanta-cli gs1 ", {"decode", "encode"}),
            ("orvanta-cli --json gs1 d", {"decode"}),
            ("orvanta-cli gs1 decode 3074257BF7194E4000001A85 --", {"--json"}),
            ("orvanta-cli gs1 encode ", set()),
            ("orvanta-cli no-such-verb --", set()),
        ]
        replies = complete_all([line for line, _ in cases])
        for (line, expected), reply in zip(cases, replies):
            with self.subTest(line=line):
                self.assertEqual(reply, expected)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
