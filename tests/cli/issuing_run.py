"""Running tag issuing from outside for the ledger's tests: orvanta-sim tag streams with their
audit, orvanta-cli issuing processes, the ledger's export, a throwaway PostgreSQL server, and the
audit of a run against the tags themselves."""
import json
import os
import pwd
import shutil
import signal
import subprocess
import tempfile

FACTORY_EPC = "E2000017220B018914702C9B"


class Sim:
    """orvanta-sim with a tag stream on a free loopback port, its audit written to a file."""

    def __init__(self, sim, folder, stream, latency=0):
        self.audit_path = os.path.join(folder, "audit-%d.txt" % id(self))
        self.proc = subprocess.Popen(
            [sim, "--stream", stream, "--tcp", "0", "--latency", str(latency), "--audit",
             self.audit_path], stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().split()
        if len(line) != 2 or line[0] != "tcp":
            self.proc.kill()
            raise RuntimeError("orvanta-sim did not start: %r" % line)
        self.reader = "tcp:" + line[1]

    def stop(self):
        """Stops the reader and returns its audit: the EPC of every tag, every write taken."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            self.proc.wait(timeout=20)
            self.proc.stdout.close()
        tags, writes = [], []
        with open(self.audit_path) as f:
            for line in f:
                parts = line.split()
                if parts[0] == "tag":
                    tags.append(parts[2])
                elif parts[0] == "write":
                    writes.append((parts[2], parts[3]))
        return tags, writes


def export(cli, ledger, rng=None):
    args = [cli, "ledger", "export", "--ledger", ledger, "--json"]
    if rng:
        args += ["--range", rng]
    proc = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if proc.returncode != 0:
        raise RuntimeError("ledger export failed: " + proc.stdout + proc.stderr)
    return json.loads(proc.stdout)["rows"]


def audit(tag_lists, write_lists, rows):
    """The faults of a run: EPCs on two tags, EPCs on tags the ledger does not hold as written or
    unknown, pending rows, writes taken outside the ledger, written rows on no tag. Empty: clean."""
    faults = []
    carried = {}
    for tags in tag_lists:
        for epc in tags:
            if epc != FACTORY_EPC:
                carried[epc] = carried.get(epc, 0) + 1
    by_epc = {}
    for row in rows:
        if row["epc_written"] in by_epc:
            faults.append("two rows for " + row["epc_written"])
        by_epc[row["epc_written"]] = row
    for epc, count in carried.items():
        if count > 1:
            faults.append("%s on %d tags" % (epc, count))
        row = by_epc.get(epc)
        if row is None or row["result"] not in ("written", "unknown"):
            faults.append("%s on a tag, in the ledger as %s" % (epc, row and row["result"]))
    for row in rows:
        if row["result"] == "pending":
            faults.append("%s left pending" % row["epc_written"])
        if row["result"] == "written" and row["epc_written"] not in carried:
            faults.append("%s written, on no tag" % row["epc_written"])
    for writes in write_lists:
        for before, after in writes:
            if after not in by_epc:
                faults.append("write of %s not in the ledger" % after)
    return faults


def stations_at_range_end(cli, sim, folder, env, ledger, rng):
    """Two stations on tag streams of their own issue from a new range `rng` of `ledger` from
    FFF0 until it ends. Returns each station's exit status and standard error, the ledger's rows
    of the range and the audit's faults."""
    made = subprocess.run([cli, "ledger", "init", "--ledger", ledger, "--range", rng, "--epc",
                           "FFF0"], env=env, capture_output=True, text=True, timeout=60)
    if made.returncode != 0:
        raise RuntimeError("ledger init failed: " + made.stderr)
    sims = [Sim(sim, folder, "dwell=120,gap=20,seed=%d" % n, latency=2) for n in (1, 2)]
    try:
        procs = [subprocess.Popen(
            [cli, "--lang", "en", "--reader", s.reader, "issue", "--ledger", ledger, "--range",
             rng, "--station", "s%d" % n, "--pause", "0"], env=env, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, text=True) for n, s in enumerate(sims)]
        errors = [p.communicate(timeout=60)[1] for p in procs]
    finally:
        audits = [s.stop() for s in sims]
    rows = export(cli, ledger, rng)
    faults = audit([a[0] for a in audits], [a[1] for a in audits], rows)
    return [(p.returncode, err) for p, err in zip(procs, errors)], rows, faults


def check_range_end(test, ended, rows, faults, rng):
    """What two stations at the end of range `rng` (from FFF0) must leave."""
    for status, err in ended:
        test.assertEqual(status, 2, err)
        test.assertIn("range %s ends at FFFF" % rng, err)
    test.assertEqual(faults, [])
    test.assertEqual(sorted(r["epc_written"] for r in rows if r["result"] == "written"),
                     ["FFF%X" % n for n in range(16)])
    test.assertEqual({len(r["epc_written"]) for r in rows}, {4})


class Postgres:
    """A throwaway PostgreSQL server: a fresh cluster in a temporary folder, a Unix socket only,
    run as the postgres user when the test runs as root. Raises with the reason when it cannot
    start. With a password, the postgres user needs it (SCRAM) and the client reads it from
    PGPASSFILE, as a station would."""

    def __init__(self, password=None):
        self.bindir = self._bindir()
        self.folder = tempfile.mkdtemp(prefix="orvanta-pg-")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.socket = os.path.join(self.folder, "socket")
        self.prefix = []
        os.mkdir(self.data, 0o700)
        os.mkdir(self.socket, 0o755)
        if os.geteuid() == 0:
            user = pwd.getpwnam("postgres")  # KeyError: no postgres user to run the server
            for path in (self.data, self.socket):
                os.chown(path, user.pw_uid, user.pw_gid)
            self.prefix = ["runuser", "-u", "postgres", "--"]
        auth = ["--auth=trust"]
        if password is not None:
            pwfile = os.path.join(self.socket, "initdb-password")
            with os.fdopen(os.open(pwfile, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600), "w") as f:
                f.write(password + "\n")
            if self.prefix:
                os.chown(pwfile, user.pw_uid, user.pw_gid)
            auth = ["--auth=scram-sha-256", "--pwfile=" + pwfile]
        self._run("initdb", "-D", self.data, "-U", "postgres", *auth, "-E", "UTF8", "--no-sync")
        if password is not None:
            os.unlink(pwfile)
        self._run("pg_ctl", "-D", self.data, "-l", os.path.join(self.socket, "log"), "-w",
                  "-t", "60", "-o", "-k %s -c listen_addresses=''" % self.socket, "start")
        self.conninfo = "host=%s dbname=postgres user=postgres" % self.socket

    def _bindir(self):
        for candidate in ("/usr/lib/postgresql/15/bin",):
            if os.path.exists(os.path.join(candidate, "initdb")):
                return candidate
        pg_config = shutil.which("pg_config")
        if pg_config:
            out = subprocess.run([pg_config, "--bindir"], capture_output=True, text=True).stdout
            if os.path.exists(os.path.join(out.strip(), "initdb")):
                return out.strip()
        raise RuntimeError("no initdb: install postgresql-15 (scripts/setup does)")

    def _run(self, tool, *args):
        proc = subprocess.run(self.prefix + [os.path.join(self.bindir, tool), *args],
                              capture_output=True, text=True, timeout=120)
        if proc.returncode != 0:
            raise RuntimeError("%s failed: %s%s" % (tool, proc.stdout, proc.stderr))

    def stop(self):
        try:
            self._run("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop")
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)
