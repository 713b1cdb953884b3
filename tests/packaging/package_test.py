#!/usr/bin/env python3
"""The Debian package: built from this build tree with CPack, its contents and declared
dependencies read back with dpkg-deb, its programs and manual pages run from an unpacked copy,
and lintian finding no errors in it.

usage: package_test.py BUILD_DIR VERSION ORVANTA_DOCGEN
"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

BUILD, VERSION, DOCGEN = sys.argv[1], sys.argv[2], sys.argv[3]
ARCH = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                      text=True).stdout.strip()


def sh(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=600, **kw)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="orvanta-package-")
        made = sh("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                  "-B", cls.tmp.name)
        assert made.returncode == 0, made.stdout + made.stderr
        cls.deb = os.path.join(cls.tmp.name, f"orvanta_{VERSION}_{ARCH}.deb")
        assert os.path.exists(cls.deb), glob.glob(cls.tmp.name + "/*")
        cls.root = os.path.join(cls.tmp.name, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def field(self, name):
        return sh("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def test_control_fields_and_dependencies(self):
        self.assertEqual(self.field("Package"), "orvanta")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), ARCH)
        depends = {re.sub(r"\s*\(.*\)", "", d).strip()
                   for d in self.field("Depends").split(",")}
        for package in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libqt6serialport6",
                        "qt6-qpa-plugins", "libhidapi-hidraw0",
                        "fonts-noto-cjk", "libc6", "libstdc++6", "libpq5"):
            self.assertIn(package, depends)
        self.assertTrue(any(re.fullmatch(r"libicu\d+", d) for d in depends), depends)
        self.assertEqual(self.field("Recommends"), "bash-completion")
        self.assertEqual(self.field("Maintainer"), "Orvanta developers <orvanta@example.org>")

    def test_udev_rule_applied_on_install(self):
        control = os.path.join(self.tmp.name, "control")
        subprocess.run(["dpkg-deb", "-e", self.deb, control], check=True)
        with open(os.path.join(control, "postinst")) as f:
            script = f.read()
        self.assertIn("udevadm control --reload", script)
        self.assertIn("udevadm trigger", script)
        self.assertEqual(os.stat(os.path.join(control, "postinst")).st_mode & 0o777, 0o755)

    def test_licence(self):
        with open(os.path.join(self.root, "usr/share/doc/orvanta/copyright")) as f:
            copyright_text = f.read()
        self.assertIn("License: Expat", copyright_text)
        self.assertIn("Permission is hereby granted, free of charge", copyright_text)

    def test_contents(self):
        # path -> (mode, owner) of every file that is not a folder
        files = {parts[5].lstrip("."): (parts[0], parts[1]) for parts in
                 (line.split() for line in sh("dpkg-deb", "-c", self.deb).stdout.splitlines())
                 if not parts[0].startswith("d")}
        self.assertEqual(set(files), {
            "/usr/bin/orvanta", "/usr/bin/orvanta-cli", "/usr/bin/orvanta-sim",
            "/usr/libexec/orvanta/orvanta-plot",
            "/usr/share/applications/orvanta.desktop",
            "/usr/share/icons/hicolor/scalable/apps/orvanta.svg",
            "/usr/lib/udev/rules.d/70-orvanta-readers.rules",
            "/usr/share/man/man1/orvanta.1.gz", "/usr/share/man/man1/orvanta-cli.1.gz",
            "/usr/share/man/man1/orvanta-sim.1.gz",
            "/usr/share/bash-completion/completions/orvanta-cli",
            "/usr/share/doc/orvanta/copyright", "/usr/share/doc/orvanta/changelog.gz",
        })
        for path, (mode, owner) in files.items():
            executable = path.startswith(("/usr/bin/", "/usr/libexec/"))
            self.assertEqual((mode, owner),
                             ("-rwxr-xr-x" if executable else "-rw-r--r--", "root/root"), path)
        with open(os.path.join(self.root, "usr/lib/udev/rules.d/70-orvanta-readers.rules")) as f:
            rules = [l for l in f if l.strip() and not l.startswith("#")]
        self.assertTrue(rules and all('TAG+="uaccess"' in l and 'SUBSYSTEM=="hidraw"' in l
                                      for l in rules), rules)

    def test_unpacked_programs_run(self):
        bin_dir = os.path.join(self.root, "usr/bin")
        for program in ("orvanta", "orvanta-cli", "orvanta-sim"):
            with self.subTest(program=program):
                ran = sh(os.path.join(bin_dir, program), "--version")
                self.assertEqual((ran.returncode, ran.stdout), (0, f"{program} {VERSION}\n"))
        ran = sh(os.path.join(bin_dir, "orvanta-cli"), "--reader", "sim", "version", "--json")
        self.assertEqual(ran.returncode, 0, ran.stderr)
        answer = json.loads(ran.stdout)
        self.assertEqual((answer["verb"], answer["verdict"]), ("version", "success"))
        self.assertEqual([v["name"] for v in answer["values"]], ["version"])

    def test_manual_pages(self):
        verbs = [json.loads(line)["verb"] for line in
                 sh(DOCGEN, "--catalogue", check=True).stdout.splitlines()]
        env = dict(os.environ, MANWIDTH="100", LC_ALL="C.UTF-8")
        for page in ("orvanta", "orvanta-cli", "orvanta-sim"):
            with self.subTest(page=page):
                path = os.path.join(self.root, f"usr/share/man/man1/{page}.1.gz")
                shown = sh("man", "--warnings", "-E", "UTF-8", "-l", path, env=env)
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))
                self.assertIn(VERSION, shown.stdout)
                # Every option the program's --help names is on its page.
                usage = sh(os.path.join(self.root, "usr/bin", page), "--help").stdout
                for option in set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", usage)):
                    self.assertIn(option, shown.stdout)
                if page == "orvanta-cli":
                    text = re.sub(r"\s+", " ", shown.stdout)
                    for verb in verbs:
                        self.assertIn(f" {verb} ", text)

    def test_lintian_finds_no_errors(self):
        checked = sh("lintian", "--tag-display-limit", "0", self.deb)
        errors = [l for l in checked.stdout.splitlines() if l.startswith("E:")]
        self.assertEqual(errors, [], checked.stdout)
        for line in checked.stdout.splitlines():  # warnings show in the test's output
            print(line, file=sys.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
