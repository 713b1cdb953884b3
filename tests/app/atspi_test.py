#!/usr/bin/env python3
"""The window read from outside the process, as a screen reader reads it: through the AT-SPI bus,
the log pane's text (the line naming the reader) and the tabs' captions. Run on an X display
inside a D-Bus session (the test command starts Xvfb and the session); starts the accessibility
bus itself and fails when it cannot.

usage: atspi_test.py ORVANTA
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ORVANTA = sys.argv[1]
LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]
CAPTIONS = ["读卡器状态 输出格式", "前后缀数据输入", "配置读卡模式", "串口功能", "Wifi功能"]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def main():
    if "DISPLAY" not in os.environ or "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        fail("needs an X display and a D-Bus session (run through xvfb-run and dbus-run-session)")
    launcher = next((p for p in LAUNCHERS if os.path.exists(p)), None)
    if launcher is None:
        fail("at-spi-bus-launcher not found: install at-spi2-core")
    bus = subprocess.Popen([launcher, "--launch-immediately"])
    folder = tempfile.mkdtemp(prefix="orvanta-atspi-")
    app = None
    try:
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            import pyatspi
        except Exception as e:
            fail("pyatspi cannot be loaded: %s (install python3-pyatspi)" % e)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   XDG_DATA_HOME=folder, XDG_CONFIG_HOME=folder, LANG="zh_CN.UTF-8")
        env.pop("QT_QPA_PLATFORM", None)
        app = subprocess.Popen([ORVANTA, "--reader", "sim", "--lang", "zh"], env=env)
        captions, log_text = set(), ""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if app.poll() is not None:
                fail("the window ended by itself (%d)" % app.returncode)
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                program = desktop.getChildAtIndex(i)
                if program is None or program.name not in ("RFID", "orvanta"):
                    continue
                for node in walk(program):
                    role = node.getRole()
                    if role == pyatspi.ROLE_PAGE_TAB:
                        captions.add(node.name)
                    elif node.name in ("日志", "Log"):
                        try:
                            text = node.queryText()
                            log_text = text.getText(0, text.characterCount)
                        except NotImplementedError:
                            fail("the log pane has no text interface")
            if all(c in captions for c in CAPTIONS) and "当前读卡器" in log_text:
                print("page tabs: " + ", ".join(sorted(captions)))
                print("log pane: " + log_text.splitlines()[-1])
                return 0
            time.sleep(0.5)
        if not captions:
            fail("the window never showed on the accessibility bus")
        fail("tabs seen %s, log pane read %r" % (sorted(captions), log_text))
    finally:
        if app is not None and app.poll() is None:
            app.terminate()
            app.wait(timeout=10)
        bus.terminate()
        bus.wait(timeout=10)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
