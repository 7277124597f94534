#!/usr/bin/python3
"""The module's button and toast as a screen-reader user meets them, asked
through pyatspi, the client library of the AT-SPI bus that Orca uses.

Starts, in this order, a session bus, an X server, the test host (with Qt's
AT-SPI bridge forced on) and then the AT-SPI bus launcher: Qt 5.15's bridge
only registers on the AT-SPI desktop when the AT-SPI bus comes up after the
application. Every process the test starts is ended by its process id (the
launcher's own children included), and every wait is bounded.

Usage: atspi_client.py HOST MODULE
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

WAIT = 20.0  # seconds, for any one thing to happen
WHOLE = 150  # seconds for the whole test, below ctest's limit, so that it cleans up
TOAST = "Unable to connect to the server, please check the network first."
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <!-- No services to activate: the test starts the AT-SPI bus itself, later. -->
  <servicedir>{dir}/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Failure(Exception):
    pass


def wait_for(what, predicate, timeout=WAIT, pump=None):
    deadline = time.monotonic() + timeout
    while True:
        if pump:
            pump()
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def eventually(predicate, timeout=WAIT, pump=None):
    """The predicate's first true value within the timeout, or None."""
    try:
        return wait_for("", predicate, timeout, pump)
    except Failure:
        return None


def descendants(pid):
    """Process ids started by pid, children first, from /proc."""
    found = []
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = [int(c) for c in f.read().split()]
    except OSError:
        return found
    for child in children:
        found.append(child)
        found.extend(descendants(child))
    return found


class Processes:
    """What the test started, ended by process id in the reverse order."""

    def __init__(self):
        self.started = []
        self.descriptors = []

    def keep_open(self, fd):
        self.descriptors.append(fd)

    def start(self, name, args, **kwargs):
        p = subprocess.Popen(args, **kwargs)
        self.started.append((name, p))
        return p

    def end_all(self):
        for name, p in reversed(self.started):
            family = descendants(p.pid)
            for pid in [p.pid] + family:
                try:
                    os.kill(pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait(timeout=5)
            for pid in family:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        for fd in self.descriptors:
            os.close(fd)


def start_x_server(procs, env):
    """Xvfb on a display number of its own, away from the low numbers that
    xvfb-run and desktops take; the server says when it accepts clients."""
    first = 400 + os.getpid() % 400
    for number in range(first, first + 20):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        read_end, write_end = os.pipe()
        server = procs.start("X server", ["Xvfb", ":%d" % number, "-displayfd", str(write_end),
                                          "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                             pass_fds=[write_end], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=env)
        os.close(write_end)
        # The server writes the number and a new line, and fails when it
        # cannot: read the whole line and keep the pipe open for its life.
        said = b""
        while not said.endswith(b"\n"):
            chunk = os.read(read_end, 64)
            if not chunk:  # the server gave up on this number
                break
            said += chunk
        procs.keep_open(read_end)
        if said.strip() == str(number).encode() and server.poll() is None:
            return str(number)
    return None


class HostProcess:
    """The test host: JSON commands in, READY / CALL / EVENT / SYNC lines out."""

    def __init__(self, process):
        self.process = process
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            with self.cond:
                self.lines.append(line.rstrip("\n"))
                self.cond.notify_all()

    def wait_line(self, wanted, start=0, timeout=WAIT):
        deadline = time.monotonic() + timeout
        with self.cond:
            while True:
                for i in range(start, len(self.lines)):
                    if self.lines[i] == wanted:
                        return i
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    raise Failure("the host did not say %r; it said %r" % (wanted, self.lines))
                self.cond.wait(left)

    def send(self, command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()

    def sync(self):
        """The host calls and telemetry events since the last sync."""
        with self.cond:
            start = len(self.lines)
        self.send({"cmd": "sync"})
        end = self.wait_line("SYNC", start)
        with self.cond:
            return self.lines[start:end]

    def push(self, cloud, item=None, lock=None):
        state = {"cloudState": dict(zip(("assistState", "majorState", "minorState"), cloud))}
        if lock is not None:
            state["lockInfo"] = lock
        self.send({"cmd": "push", "itemInfo": item or {"fileId": "f-1001"}, "state": state})


class Client:
    """pyatspi, imported once the AT-SPI bus exists, and the events it hears."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.events = []
        pyatspi.Registry.registerEventListener(
            self.events.append,
            "object:property-change:accessible-name",
            "object:property-change:accessible-description",
            "object:state-changed:showing")

    def pump(self):
        while self.context.pending():
            self.context.iteration(False)

    def application(self, name):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        return None

    def find(self, root, predicate, depth=12):
        if root is None or depth < 0:
            return None
        try:
            if predicate(root):
                return root
            children = list(root)
        except Exception:  # an object that went away while we looked
            return None
        for child in children:
            found = self.find(child, predicate, depth - 1)
            if found is not None:
                return found
        return None

    def role(self, obj):
        try:
            return obj.getRole()
        except Exception:  # the object is gone
            return None

    def focused(self, obj):
        return obj.getState().contains(self.pyatspi.STATE_FOCUSED)

    def key(self, keysym):
        self.pyatspi.Registry.generateKeyboardEvent(keysym, None, self.pyatspi.KEY_SYM)

    def press(self, obj):
        action = obj.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise Failure("no Press action among %r" % names)
        return action.doAction(names.index("Press"))


def dispatches(lines):
    clicks = [l for l in lines if l == "CALL ButtonView::notify btnClicked {}"]
    events = [l for l in lines if l == "EVENT nuo_cooperationarea_sync_clickonbtn2022"]
    return len(clicks), len(events)


FAILED = []


def expect(condition, message):
    """A check of the user's view: reported, and the run goes on to the next."""
    if not condition:
        FAILED.append(message)
    print(("ok   " if condition else "FAIL ") + message, flush=True)


def run(host_path, module_path, work, procs):
    env = dict(os.environ)
    for key in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"):
        env.pop(key, None)
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    os.makedirs(os.path.join(work, "services"))
    env.update(XDG_RUNTIME_DIR=runtime, HOME=work, NO_AT_BRIDGE="1")

    config = os.path.join(work, "session.conf")
    with open(config, "w") as f:
        f.write(BUS_CONFIG.format(dir=work))
    bus = procs.start("session bus", ["dbus-daemon", "--config-file=" + config, "--nofork",
                                      "--print-address=1"],
                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    expect(env["DBUS_SESSION_BUS_ADDRESS"].startswith("unix:"), "a session bus of our own")

    display = start_x_server(procs, env)
    expect(display is not None, "an X server of our own")
    if display is None:
        return
    env["DISPLAY"] = ":" + display

    host_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    host_env.pop("NO_AT_BRIDGE")
    host = HostProcess(procs.start("test host", [host_path, module_path], env=host_env,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True))
    host.wait_line("READY")
    host_ready_at = time.monotonic()  # the button was shown before this

    procs.start("AT-SPI bus", [LAUNCHER, "--launch-immediately"], env=env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ.update({k: env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                                           "XDG_RUNTIME_DIR", "HOME")})
    # The launcher answers for the AT-SPI bus once it has one.
    wait_for("the AT-SPI bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], env=env, capture_output=True, timeout=5).returncode == 0)
    client = Client()

    app = wait_for("the host on the AT-SPI desktop",
                   lambda: client.application("vdr-atspi-host"), pump=client.pump)
    expect(True, "the host is on the AT-SPI desktop")
    save = wait_for("the host's Save button", lambda: client.find(
        app, lambda o: client.role(o) == client.pyatspi.ROLE_PUSH_BUTTON and o.name == "Save"),
        pump=client.pump)

    host.push((2, 7, 0))
    ours = wait_for("the module's button", lambda: client.find(
        app, lambda o: client.role(o) == client.pyatspi.ROLE_PUSH_BUTTON and
        o.name == "Has New Version"), pump=client.pump)
    expect(True, "the module's button is a push button named by its state")
    host.sync()

    # The accessible action, once.
    client.press(ours)
    expect(dispatches(host.sync()) == (1, 1),
           "the Press action dispatches once: one btnClicked, one click event")

    # Tab from the toolbar's first host button reaches ours after the host's.
    save.queryComponent().grabFocus()
    wait_for("focus on Save", lambda: client.focused(save), pump=client.pump)
    for _ in range(4):
        client.key(0xFF09)  # Tab
    expect(eventually(lambda: client.focused(ours), 5.0, client.pump),
           "Tab from Save reaches the module's button after Undo, Redo and Print")

    # Space on the focused button, once.
    host.sync()
    client.key(0x20)  # space
    lines = eventually(lambda: (lambda l: l if dispatches(l)[0] else None)(host.sync()),
                       5.0) or []
    time.sleep(0.3)
    lines += host.sync()
    expect(dispatches(lines) == (1, 1), "Space dispatches once: one btnClicked, one click event")

    # A click on a synced file opens the host's version panel: a window named
    # after what it shows.
    host.push((2, 6, 0))
    wait_for("the synced state", lambda: ours.name == "Updated", pump=client.pump)
    client.press(ours)
    panel_name = "Version history - quarterly report.docx"
    panel = eventually(lambda: client.find(app, lambda o: o.name == panel_name, 2), 5.0,
                       client.pump)
    expect(panel is not None, "the panel the click opens is named %r" % panel_name)
    if panel is not None:
        close = client.find(panel, lambda o: client.role(o) == client.pyatspi.ROLE_PUSH_BUTTON
                            and o.name == "Close")
        if close is not None:
            client.press(close)
    host.sync()

    # The description carries the state's detail; one name change per state change.
    del client.events[:]
    host.push((2, 6, 0), lock={"lockType": 1, "lockUserId": "alice", "lockDevName": "ALICE-PC"})
    wait_for("the locked state", lambda: ours.name == "Is Locked", pump=client.pump)
    expect(ours.description == "Cloud state of this document\nUser: alice\nDevice: ALICE-PC",
           "the description names the lock holder and the device: %r" % ours.description)
    host.sync()
    deadline = time.monotonic() + 1.0
    while time.monotonic() < deadline:
        client.pump()
        time.sleep(0.05)
    names = [e for e in client.events if e.type == "object:property-change:accessible-name"
             and client.role(e.source) == client.pyatspi.ROLE_PUSH_BUTTON]
    expect(len(names) == 1, "the state change gives one name change (%d)" % len(names))

    # The connection-lost toast, after the start-up grace the module keeps.
    host.push((2, 6, 0), item={"fileId": "f-1001", "newCloudVersionTime": "0"},
              lock={"lockType": 0, "lockUserId": "", "lockDevName": ""})
    wait_for("the synced state", lambda: ours.name == "Updated", pump=client.pump)
    time.sleep(max(0.0, host_ready_at + 10.5 - time.monotonic()))
    del client.events[:]
    host.push((2, 1, 0))
    # A focused button may announce the change as a notification of its own
    # before the toast is up; the toast is the one that carries its text.
    shown = eventually(lambda: [
        e for e in client.events if e.type.startswith("object:state-changed:showing")
        and e.detail1 == 1 and client.role(e.source) in (client.pyatspi.ROLE_NOTIFICATION,
                                                        client.pyatspi.ROLE_ALERT)
        and e.source.name == TOAST],
        5.0, client.pump)
    expect(bool(shown), "the toast is announced as it appears, as a notification or alert")
    toast = shown[0].source if shown else client.find(app, lambda o: o.name == TOAST)
    expect(toast is not None and toast.name == TOAST, "the toast arrives with its text")
    if toast is None:
        return
    close = client.find(toast, lambda o: client.role(o) == client.pyatspi.ROLE_PUSH_BUTTON)
    expect(close is not None and close.name == "Close", "its close control is there, named")
    client.press(close)
    wait_for("the toast to close", lambda: client.find(
        app, lambda o: client.role(o) in (client.pyatspi.ROLE_NOTIFICATION,
                                          client.pyatspi.ROLE_ALERT)) is None, pump=client.pump)
    expect(True, "its close control closes it")

    host.send({"cmd": "quit"})
    host.process.wait(timeout=WAIT)


def give_up(signum, frame):
    raise Failure("stopped by signal %d before the end" % signum)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    # Out of time or terminated: still end what was started.
    signal.signal(signal.SIGALRM, give_up)
    signal.signal(signal.SIGTERM, give_up)
    signal.alarm(WHOLE)
    procs = Processes()
    with tempfile.TemporaryDirectory(prefix="vdr-atspi-") as work:
        try:
            run(sys.argv[1], sys.argv[2], work, procs)
        except Failure as e:
            FAILED.append(str(e))
            print("FAIL " + str(e), flush=True)
        finally:
            procs.end_all()
    if FAILED:
        print("FAILED: " + "; ".join(FAILED), flush=True)
        return 1
    print("PASS", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
