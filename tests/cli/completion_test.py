#!/usr/bin/env python3
"""The bash completion of orvanta-cli, driven as readline drives it: it completes the verbs of
the command catalogue, each verb's inputs, global options and reader names.

The manual page and the completion are checked against what each verb takes: every option they
offer is one orvanta-cli reads after the verb, and --repeat where they do not offer it is refused.

The option walk: every global option is in --help, help, the manual page and the completion;
every verb's options in help VERB too; the manual page renders without a locale, warning-free.

usage: completion_test.py COMPLETION_FILE ORVANTA_DOCGEN ORVANTA_CLI MANUAL_PAGE ORVANTA_SIM
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

COMPLETION, DOCGEN, CLI, MANUAL, SIM = sys.argv[1:6]


def no_locale():
    return {k: v for k, v in os.environ.items()
            if k not in ("LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE")}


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


def manual_options():
    """verb -> the options its entry in the generated manual page lists."""
    options, verb, inside = {}, None, False
    with open(MANUAL, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for previous, line in zip([""] + lines, lines):
        if line == ".RS":
            inside = True
        elif line == ".RE":
            inside = False
        elif not inside and previous == ".TP":
            m = re.fullmatch(r"\\fB([a-z0-9\\-]+)\\fR", line)
            verb = m.group(1).replace("\\-", "-") if m else None
        elif inside and previous == ".TP" and verb:
            m = re.match(r"\\fB((?:\\-|[a-z0-9])+)\\fR", line)
            if m:
                options.setdefault(verb, set()).add(m.group(1).replace("\\-", "-"))
    return options


class Completion(unittest.TestCase):
    def test_every_verb_and_its_inputs(self):
        entries = catalogue()
        verbs = {e["verb"] for e in entries}
        lines = ["orvanta-cli ", "orvanta-cli --reader sim --echo ", "orvanta-cli help "]
        for e in entries:
            lines.append(f"orvanta-cli --reader sim:hf --address 01 {e['verb']} --")
        replies = complete_all(lines)
        more = {"frame", "gs1", "readers", "ledger", "monitor", "profile"}
        self.assertEqual(replies[0], verbs | more | {"help"})
        self.assertEqual(replies[1], verbs | more | {"help"})
        self.assertEqual(replies[2], verbs | more)
        for e, reply in zip(entries, replies[3:]):
            with self.subTest(verb=e["verb"]):
                self.assertEqual(reply, set(e["options"]) | {"--json"})

    def test_manual_and_completion_offer_exactly_what_each_verb_takes(self):
        entries = catalogue()
        replies = complete_all([f"orvanta-cli {e['verb']} --" for e in entries])
        manual = manual_options()
        with tempfile.TemporaryDirectory() as cwd:  # --record 1 may leave a file named 1
            for e, reply in zip(entries, replies):
                verb, offered = e["verb"], set(e["options"])
                with self.subTest(verb=verb):
                    self.assertEqual(reply, offered | {"--json"})
                    self.assertEqual(manual.get(verb, set()), offered)
                    for option in offered | {"--repeat"}:
                        env = dict(os.environ, ORVANTA_TEST_SECRET="x")
                        value = "ORVANTA_TEST_SECRET" if option.endswith("-env") else "1"
                        ran = subprocess.run([CLI, verb, option, value], capture_output=True,
                                             text=True, cwd=cwd, env=env, timeout=30)
                        refused = ran.returncode == 2 and (
                            "unknown input" in ran.stderr or "never taken" in ran.stderr
                            or "no continuous mode" in ran.stderr or "next EPC" in ran.stderr)
                        self.assertEqual(refused, option not in offered, (option, ran.stderr))
                    for i in e["inputs"]:
                        if i["secret"]:  # as an argument it is refused, so never offered
                            self.assertNotIn("--" + i["name"], offered)

    def test_every_input_has_an_english_description(self):
        for e in catalogue():
            for i in e["inputs"]:
                with self.subTest(verb=e["verb"], input=i["name"]):
                    # English words; a caption the window shows may stand among them.
                    letters = len(re.findall(r"[A-Za-z]", i["help"]))
                    chinese = len(re.findall(r"[\u4e00-\u9fff]", i["help"]))
                    self.assertRegex(i["help"], r"[A-Za-z]{3,}")
                    self.assertGreater(letters, 2 * chinese, i["help"])

    def test_every_global_option_of_the_help(self):
        usage = subprocess.run([CLI, "--help"], check=True, capture_output=True, text=True).stdout
        options = set(re.findall(r"^  (--[a-z][a-z-]*)", usage, re.M))
        self.assertIn("--reader", options)
        self.assertLessEqual(options, complete_all(["orvanta-cli --"])[0])

    def test_the_help_lists_every_verb_the_completion_offers(self):
        usage = subprocess.run([CLI, "--help"], check=True, capture_output=True, text=True).stdout
        listed = set(re.findall(r"^  ([a-z][a-z0-9-]*)(?: |$)", usage, re.M))
        self.assertEqual(listed | {"help"}, complete_all(["orvanta-cli "])[0])
        for verb in listed:
            with self.subTest(verb=verb):
                ran = subprocess.run([CLI, "help", verb], capture_output=True, text=True)
                self.assertEqual(ran.returncode, 0, ran.stderr)
                self.assertIn(verb, ran.stdout)

    def test_option_walk(self):
        options = [json.loads(line) for line in subprocess.run(
            [DOCGEN, "--options"], check=True, capture_output=True, text=True).stdout.splitlines()]
        self.assertIn("--lang", [o["option"] for o in options])
        usage = subprocess.run([CLI, "--help"], check=True, capture_output=True, text=True).stdout
        help_all = subprocess.run([CLI, "help"], check=True, capture_output=True, text=True).stdout
        with open(MANUAL, encoding="utf-8") as f:
            manual = f.read()
        offered = complete_all(["orvanta-cli --"])[0]
        for o in options:
            name = o["option"]
            with self.subTest(option=name):
                self.assertRegex(usage, r"(?m)^  " + re.escape(name) + r"\b")
                self.assertRegex(help_all, r"(?m)^  " + re.escape(name) + r"\b")
                self.assertIn(".B" + ("I " if o["value"] else " ") + name.replace("-", "\\-"),
                              manual)
                self.assertIn(name, offered)
        for e in catalogue():
            ran = subprocess.run([CLI, "help", e["verb"]], capture_output=True, text=True)
            for option in e["options"]:
                with self.subTest(verb=e["verb"], option=option):
                    self.assertRegex(ran.stdout, r"(?m)^  " + re.escape(option) + r" ")
            with self.subTest(verb=e["verb"]):
                # Controls only in brackets, after the caption the user sees.
                self.assertNotRegex(ran.stdout, r"window: [A-Za-z]+[0-9]+")
                self.assertNotRegex(ran.stdout, r'default "(RadioButton|CheckBox|Edit)[0-9]+')

    def test_lang_completes_anywhere(self):
        cases = [
            ("orvanta-cli --lang ", {"zh", "en"}),
            ("orvanta-cli --lang e", {"en"}),
            ("orvanta-cli --lang en vers", {"version"}),
            ("orvanta-cli --lang=en vers", {"version"}),
            ("orvanta-cli --reader sim version --lang ", {"zh", "en"}),
        ]
        replies = complete_all([line for line, _ in cases])
        for (line, expected), reply in zip(cases, replies):
            with self.subTest(line=line):
                self.assertEqual(reply, expected)

    def test_manual_renders_without_a_locale(self):
        ran = subprocess.run(["groff", "-ww", "-man", "-Tutf8", MANUAL], capture_output=True,
                             env=no_locale())
        self.assertEqual(ran.returncode, 0)
        self.assertEqual(ran.stderr.decode(), "")
        text = ran.stdout.decode("utf-8")
        # Each Chinese caption comes out, with its English beside it.
        self.assertIn("设置格式", text)
        self.assertIn("(Set format)", text)

    def test_sim_help_gives_every_option_a_default(self):
        usage = subprocess.run([SIM, "--help"], check=True, capture_output=True, text=True).stdout
        synopsis = usage.split("\n  --")[0]
        taken = set(re.findall(r"--[a-z]+(?:-[a-z]+)*", synopsis)) - {"--help", "--version"}
        self.assertIn("--audit", taken)
        described = re.split(r"(?m)^  (?=--)", usage)[1:]
        for option in taken:
            with self.subTest(option=option):
                text = next(d for d in described if d.startswith(option + " "))
                self.assertIn("default", text)

    def test_positions(self):
        cases = [
            ("orvanta-cli --", {"--reader", "--address", "--serial", "--baud", "--repeat",
                                "--period", "--lang", "--echo", "--json", "--help", "--version"}),
            ("orvanta-cli --baud 1", {"19200", "115200"}),
            ("orvanta-cli --serial /dev/nul", {"/dev/null"}),
            ("orvanta-cli --serial /dev/null --baud 9600 read-f", {"read-format"}),
            ("orvanta-cli --reader ", {"sim", "sim:hf", "sim:stream", "sim:field", "hid", "hid:",
                                       "hid:/dev/hidraw", "tcp:"}),
            ("orvanta-cli wifi-set --pass", {"--password-env"}),
            ("orvanta-cli readers --", {"--all", "--json"}),
            ("orvanta-cli --reader sim:", {"hf", "stream", "field"}),  # readline replaces what follows ':'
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
            ("orvanta-cli ledger ", {"init", "status", "export"}),
            ("orvanta-cli ledger status --r", {"--range", "--reverse"}),
            ("orvanta-cli --json gs1 d", {"decode"}),
            ("orvanta-cli gs1 decode 3074257BF7194E4000001A85 --", {"--json"}),
            ("orvanta-cli gs1 encode ", set()),
            ("orvanta-cli no-such-verb --", set()),
            ("orvanta-cli mon", {"monitor"}),
            ("orvanta-cli help mon", {"monitor"}),
            ("orvanta-cli --reader sim:field monitor --", {"--seconds", "--period", "--csv",
                                                         "--serial", "--json"}),
            ("orvanta-cli monitor --seconds 5 --s", {"--serial"}),
            ("orvanta-cli monitor --seconds ", set()),
            ("orvanta-cli monitor --serial /dev/nul", {"/dev/null"}),
        ]
        replies = complete_all([line for line, _ in cases])
        for (line, expected), reply in zip(cases, replies):
            with self.subTest(line=line):
                self.assertEqual(reply, expected)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
