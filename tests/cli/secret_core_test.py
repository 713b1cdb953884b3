#!/usr/bin/env python3
"""A crash of orvanta-cli while it holds the WiFi password leaves no core dump with it.

The command goes to a TCP peer that takes the frame and never answers; while the tool waits,
it gets SIGSEGV, with core dumps allowed and its working folder a fresh one (where a core of the
pattern "core" lands). A verb without a secret, crashed the same way, must dump: that shows this
machine writes cores at all. Usage: secret_core_test.py ORVANTA_CLI
"""
import os
import resource
import signal
import socket
import subprocess
import sys
import tempfile

CLI = sys.argv[1]
SECRET = "orvanta-wifi-probe-7d41c0"


def allow_cores():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


def crash_during(verb_args):
    """Runs the verb against a silent peer, crashes it once its frame arrived; returns
    (wait status, the bytes of every file left in its folder)."""
    with socket.socket() as server, tempfile.TemporaryDirectory() as folder:
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        port = server.getsockname()[1]
        env = dict(os.environ, ORVANTA_TEST_PW=SECRET, LANG="C")
        child = subprocess.Popen([CLI, "--reader", f"tcp:127.0.0.1:{port}"] + verb_args,
                                 cwd=folder, env=env, preexec_fn=allow_cores,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        server.settimeout(10)
        peer, _ = server.accept()
        peer.settimeout(10)
        if not peer.recv(256):
            raise SystemExit("the tool sent nothing")
        os.kill(child.pid, signal.SIGSEGV)
        _, status = os.waitpid(child.pid, 0)
        child.returncode = 0  # reaped above
        peer.close()
        left = b""
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), "rb") as f:
                left += f.read()
        return status, left


failures = []
for args, holds_secret in [
    (["wifi-ip"], False),
    (["wifi-set", "--name", "lab", "--password-env", "ORVANTA_TEST_PW"], True),
]:
    status, left = crash_during(args)
    if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signal.SIGSEGV:
        failures.append(f"{args[0]}: did not die of SIGSEGV (status {status})")
        continue
    dumped = os.WCOREDUMP(status)
    if holds_secret and (dumped or SECRET.encode() in left):
        failures.append(f"{args[0]}: left a core dump while holding the password")
    if not holds_secret and not dumped:
        failures.append(f"{args[0]}: no core dump at all: this machine writes none, so the "
                        "check above proves nothing (see /proc/sys/kernel/core_pattern)")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
