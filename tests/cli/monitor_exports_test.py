#!/usr/bin/env python3
"""orvanta-cli monitor's exports read back by other programs: the CSV through Python's csv
module (values as they are), the spreadsheet through openpyxl (EPCs as the exact text, numbers as
numbers, times as dates, the header frozen), the CSV on standard output, a known dropout count
from a tag that drops out of the virtual field, and the ledger's rows as a spreadsheet.

usage: monitor_exports_test.py ORVANTA_CLI
"""
import csv
import datetime
import io
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

import openpyxl

CLI = sys.argv[1]


def monitor(reader, *args):
    return subprocess.run([CLI, "--reader", reader, "monitor", *args], capture_output=True,
                          timeout=120, text=True)


class MonitorExports(unittest.TestCase):
    def test_csv_and_xlsx_agree_and_read_back_typed(self):
        with tempfile.TemporaryDirectory() as d:
            run = monitor("sim:field:tags=6,seed=3,latency=1", "--seconds", "2",
                          "--csv", d + "/a.csv", "--xlsx", d + "/a.xlsx")
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(d + "/a.csv", newline="") as f:
                rows = list(csv.reader(f))
            header, body = rows[0], rows[1:]
            self.assertEqual(len(body), 6)
            self.assertEqual(header[:3], ["epc", "gs1_uri", "count"])
            for row in body:
                # Plain values: 24 hexadecimal digits, numbers a script can read.
                self.assertRegex(row[0], r"^[0-9A-F]{24}$")
                int(row[header.index("count")])
                float(row[header.index("rssi_mean")])
            book = openpyxl.load_workbook(d + "/a.xlsx")
            sheet = book.active
            self.assertEqual(sheet.freeze_panes, "A2")
            cells = [[c.value for c in r] for r in sheet.iter_rows()]
            self.assertEqual(cells[0], header)
            for got, want in zip(cells[1:], body):
                self.assertIsInstance(got[0], str)
                self.assertEqual(got[0], want[0])
                self.assertEqual(got[2], int(want[2]))
                self.assertIsInstance(got[header.index("first_seen")], datetime.datetime)
                seen = got[header.index("last_seen")].strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]
                self.assertEqual(seen, want[header.index("last_seen")])
                self.assertAlmostEqual(got[header.index("rssi_mean")],
                                       float(want[header.index("rssi_mean")]), places=1)
            self.assertGreater(sheet.column_dimensions["A"].width, 20)

    def test_epcs_are_text_cells(self):
        with tempfile.TemporaryDirectory() as d:
            run = monitor("sim:field:tags=2,latency=1", "--seconds", "1", "--xlsx", d + "/b.xlsx")
            self.assertEqual(run.returncode, 0, run.stderr)
            sheet = openpyxl.load_workbook(d + "/b.xlsx").active
            epcs = sorted(r[0].value for r in sheet.iter_rows(min_row=2))
            self.assertEqual(epcs, ["3034257BF7194E4000000002", "E28068940000000000000001"])
            self.assertTrue(all(r[0].data_type == "s" for r in sheet.iter_rows(min_row=2)))

    def test_csv_on_standard_output_and_dropouts_counted(self):
        # One tag out of range for the last 300 ms of every 900: polled every 2-3 ms, it misses
        # far more than 5 polls each time, and in 4 s it comes back four times (out from 600,
        # 1500, 2400 and 3300 ms) and is there at the end.
        run = monitor("sim:field:tags=1,noise=0,latency=2,drop=900:300", "--seconds", "4",
                      "--csv", "-")
        self.assertEqual(run.returncode, 0, run.stderr)
        rows = list(csv.DictReader(io.StringIO(run.stdout)))
        self.assertEqual(len(rows), 1, run.stdout)
        self.assertEqual(int(rows[0]["dropouts"]), 4)
        present = float(rows[0]["present_s"])
        self.assertGreater(present, 2.5)
        self.assertLess(present, 2.9)


    def test_a_full_disk_is_said_and_leaves_no_file(self):
        # A file size limit stands in for a full disk (a write fails the same way, and no mount
        # is needed): each export fails, says which file and why, exits non-zero, and leaves
        # neither a truncated file nor its temporary one behind.
        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a failed write, not a killed process
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

        exports = [("--csv", "a.csv"), ("--xlsx", "a.xlsx")]
        # The picture needs the plot program, which a build without the window lacks.
        if os.path.exists(os.path.join(os.path.dirname(CLI), "..", "app", "orvanta-plot")):
            exports.append(("--plot", "a.png"))
        for option, name in exports:
            with self.subTest(option=option), tempfile.TemporaryDirectory() as d:
                run = subprocess.run([CLI, "--reader", "sim:field:tags=400,latency=0", "monitor",
                                      "--seconds", "1", option, d + "/" + name],
                                     capture_output=True, text=True, timeout=120,
                                     preexec_fn=limited)
                self.assertNotEqual(run.returncode, 0, run.stderr)
                self.assertIn("cannot write", run.stderr)  # (the plot's data, before its file)
                self.assertEqual(os.listdir(d), [])

    def test_plot_program_speaks_the_callers_language(self):
        plot = os.path.join(os.path.dirname(CLI), "..", "app", "orvanta-plot")
        if not os.path.exists(plot):
            return  # a build without the window
        with tempfile.TemporaryDirectory() as d:
            with open(d + "/data", "w") as f:
                f.write("plot 0 60000\nfield 500 3\n")
            # A folder where the picture goes: it cannot be saved, and says so in that language.
            for lang, said in [("en", "Cannot save"), ("zh", "无法保存")]:
                run = subprocess.run([plot, "--lang", lang, d + "/data", d],
                                     capture_output=True, text=True, timeout=60)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(said, run.stderr)
                if lang == "en":
                    self.assertNotRegex(run.stderr, "[\u3000-\u9fff\uff00-\uffef]")
            refused = subprocess.run([plot, "--lang", "fr", d + "/data", d + "/a.png"],
                                     capture_output=True, text=True, timeout=60)
            self.assertEqual(refused.returncode, 2)
            self.assertIn("usage", refused.stderr)

    def test_ledger_export_as_spreadsheet_and_bad_paths_refused(self):
        with tempfile.TemporaryDirectory() as d:
            ledger = ["--ledger", d + "/l.db"]
            init = subprocess.run([CLI, "ledger", "init", *ledger, "--epc", "000000000001"],
                                  capture_output=True, text=True, timeout=60)
            self.assertEqual(init.returncode, 0, init.stderr)
            # Three tags issued on the virtual reader: EPCs of digits with leading zeros, which
            # a spreadsheet would make numbers of unless they are text cells.
            issue = subprocess.run([CLI, "--reader", "sim:stream:dwell=30,gap=5", "issue",
                                    *ledger, "--count", "3"],
                                   capture_output=True, text=True, timeout=60,
                                   env={**os.environ, "HOME": d, "XDG_DATA_HOME": d,
                                        "XDG_CONFIG_HOME": d})
            self.assertEqual(issue.returncode, 0, issue.stderr)
            run = subprocess.run([CLI, "ledger", "export", *ledger, "--xlsx", d + "/l.xlsx"],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
            sheet = openpyxl.load_workbook(d + "/l.xlsx").active
            self.assertEqual([c.value for c in sheet[1]],
                             ["time", "station", "range", "epc_before", "epc_written", "result",
                              "gtin", "serial", "locked"])
            self.assertEqual(sheet.freeze_panes, "A2")
            rows = list(sheet.iter_rows(min_row=2))
            self.assertEqual([r[4].value for r in rows],
                             ["000000000001", "000000000002", "000000000003"])
            for r in rows:
                self.assertEqual(r[4].data_type, "s")
                self.assertEqual(r[3].data_type, "s")
                self.assertRegex(r[3].value, r"^[0-9A-F]{24}$")
                self.assertIsInstance(r[0].value, datetime.datetime)
                self.assertEqual(r[5].value, "written")
            for bad in ["", d + "/missing/l.xlsx", d]:
                refused = subprocess.run([CLI, "ledger", "export", *ledger, "--xlsx", bad],
                                         capture_output=True, text=True, timeout=60)
                self.assertEqual(refused.returncode, 2, bad)
                self.assertIn("--xlsx", refused.stderr)  # the refusal names the option


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
