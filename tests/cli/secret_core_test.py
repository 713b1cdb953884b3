#!/usr/bin/env python3
"""A crash of orvanta-cli while it holds a password leaves no core dump with it: the WiFi
password, and the PostgreSQL password libpq read from the password file for an issuing ledger
(a throwaway server of the test's own that asks for it; the test fails when it cannot start one).

The command goes to a TCP peer that takes the frame and never answers; while the tool waits,
it gets SIGSEGV, with core dumps allowed and its working folder a fresh one (where a core of the
pattern "core" lands). A verb without a secret, crashed the same way, must dump: that shows this
machine writes cores at all. Usage: secret_core_test.py ORVANTA_CLI
"""
import os
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import issuing_run  # noqa: E402

CLI = sys.argv[1]
SECRET = "orvanta-wifi-probe-7d41c0"
PG_SECRET = "orvanta-pg-probe-52e9aa"


def allow_cores():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def crash_during(verb_args, env_extra=None, before_crash=None):
    """Runs the verb against a silent peer, crashes it once its frame arrived (and
    before_crash() returned); returns (wait status, the bytes of every file left in its
    folder)."""
    with socket.socket() as server, tempfile.TemporaryDirectory() as folder:
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        port = server.getsockname()[1]
        env = dict(os.environ, ORVANTA_TEST_PW=SECRET, LANG="C", **(env_extra or {}))
        child = subprocess.Popen([CLI, "--reader", f"tcp:127.0.0.1:{port}"] + verb_args,
                                 cwd=folder, env=env, preexec_fn=allow_cores,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        server.settimeout(10)
        peer, _ = server.accept()
        peer.settimeout(10)
        if not peer.recv(256):
            raise SystemExit("the tool sent nothing")
        if before_crash:
            before_crash()
        os.kill(child.pid, signal.SIGSEGV)
        _, status = os.waitpid(child.pid, 0)
        child.returncode = 0  # reaped above
        peer.close()
        left = b""
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), "rb") as f:
                left += f.read()
        return status, left


def check(name, status, left, holds_secret, secret):
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal.SIGSEGV:
        failures.append(f"{name}: did not die of SIGSEGV (status {status})")
        return
    dumped = os.WCOREDUMP(status)
    if holds_secret and (dumped or secret.encode() in left):
        failures.append(f"{name}: left a core dump while holding the password")
    if not holds_secret and not dumped:
        failures.append(f"{name}: no core dump at all: this machine writes none, so the "
                        "check above proves nothing (see /proc/sys/kernel/core_pattern)")


failures = []
for args, holds_secret in [
    (["wifi-ip"], False),
    (["wifi-set", "--name", "lab", "--password-env", "ORVANTA_TEST_PW"], True),
]:
    check(args[0], *crash_during(args), holds_secret, SECRET)

# Issuing on a PostgreSQL ledger whose server asks for the password: libpq reads it from the
# password file when it connects, before the tool asks the reader for a tag.
server = issuing_run.Postgres(password=PG_SECRET)
home = tempfile.mkdtemp(prefix="orvanta-secret-")
try:
    passfile = os.path.join(home, "pgpass")
    with os.fdopen(os.open(passfile, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(f"*:*:*:postgres:{PG_SECRET}\n")
    pg_env = {"PGPASSFILE": passfile, "XDG_DATA_HOME": home, "XDG_CONFIG_HOME": home}
    init = subprocess.run([CLI, "ledger", "init", "--ledger", server.conninfo, "--range", "line",
                           "--epc", "300000000000000000000001"],
                          env=dict(os.environ, **pg_env), capture_output=True, text=True,
                          timeout=60)
    if init.returncode != 0:
        raise SystemExit("ledger init on the password-protected server failed: " + init.stderr)

    def connected():
        """The tool's session is open on the server, so libpq has read the password."""
        query = ("select count(*) from pg_stat_activity where backend_type = 'client backend' "
                 "and pid <> pg_backend_pid()")
        for _ in range(100):
            out = subprocess.run([os.path.join(server.bindir, "psql"), "-XAtq", "-d",
                                  server.conninfo, "-c", query],
                                 env=dict(os.environ, **pg_env), capture_output=True, text=True,
                                 timeout=30).stdout.strip()
            if out not in ("", "0"):
                return
            time.sleep(0.1)
        raise SystemExit("the tool never connected to its ledger: the check proves nothing")

    status, left = crash_during(["issue", "--ledger", server.conninfo, "--range", "line"],
                                pg_env, connected)
    check("issue on PostgreSQL", status, left, True, PG_SECRET)
finally:
    server.stop()
    shutil.rmtree(home, ignore_errors=True)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
