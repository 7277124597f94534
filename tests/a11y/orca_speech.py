#!/usr/bin/python3
"""What a screen-reader user hears: Orca itself over the test host, its speech
taken from a speech dispatcher whose only output module writes each message
to a file instead of a voice.

Starts, in this order and each by itself, a session bus, an X server, the test
host, the AT-SPI bus, the speech dispatcher and Orca (with a home of its own,
so its settings are the defaults, and not through its launcher). With the keyboard focus on the module's
button the host's file goes through thirteen state changes, the last one a
lost connection that raises the toast. Each change must be heard, none may
say the state twice, and the toast must be heard whole. Every process the
test starts is ended by its process id, every wait is bounded.

Usage: orca_speech.py HOST MODULE
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import atspi_client as common

WAIT = 20.0  # seconds, for any one thing to be heard
WHOLE = 100  # seconds for the whole test, below ctest's limit, so that it cleans up
DESCRIBED = "Cloud state of this document"
TOAST = common.TOAST
SEPARATOR = "\n--\n"

SPEECHD_CONF = """CommunicationMethod "unix_socket"
SocketPath "{dir}/speechd.sock"
LogLevel 3
LogDir "{dir}/speechd-log"
AudioOutputMethod "libao"
AddModule "logger" "sd_generic" "logger.conf"
DefaultModule logger
"""

# Each message Orca sends ends in a line "--"; the text itself may hold new lines.
LOGGER_CONF = """GenericExecuteSynth "printf '%s\\\\n--\\\\n' \\'$DATA\\' >> {log}"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "logger"
DefaultVoice "logger"
"""

# Orca as its launcher starts it, less what the launcher does first: it kills
# or gives way to every other Orca of the same user, other tests' included.
ORCA = """
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w")
from orca import orca
manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

SYNCED = (2, 6, 0)
UNLOCKED = {"lockType": 0, "lockUserId": "", "lockDevName": ""}

# (what the step does, cloud state, lock, modify flags, the name it shows)
CHANGES = [
    ("querying", (1, 6, 0), UNLOCKED, {}, "Is Querying"),
    ("synced", SYNCED, UNLOCKED, {}, "Updated"),
    ("modified", SYNCED, UNLOCKED, {"isDirty": True}, "Is Modified"),
    ("to upload", (2, 5, 500), UNLOCKED, {"isDirty": False}, "To Upload"),
    ("uploading", (2, 13, 0), UNLOCKED, {}, "Updating"),
    ("newer version", (2, 7, 0), UNLOCKED, {}, "Has New Version"),
    ("conflict", (2, 10, 0), UNLOCKED, {}, "Is In Conflict"),
    ("locked", SYNCED, {"lockType": 1, "lockUserId": "alice", "lockDevName": "ALICE-PC"}, {},
     "Is Locked"),
    ("update failed", (2, 19, 0), UNLOCKED, {}, "Update Failed"),
    ("space full", (2, 6, 600), UNLOCKED, {}, "cloudspace full"),
    ("offline", (2, 21, 0), UNLOCKED, {}, "Document Offline"),
    ("back online", SYNCED, UNLOCKED, {}, "Updated"),
]
LOST = ("network lost", (2, 1, 101), "NetworK Exception")


class Speech:
    """The messages the speech dispatcher was given, in order."""

    def __init__(self, path):
        self.path = path

    def messages(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        # Only whole messages: the last one may still be being written.
        return [m.strip() for m in text.split(SEPARATOR)[:-1]]

    def wait_for(self, what, predicate, start=0, timeout=WAIT):
        """Index just past the first message from start on that predicate holds for."""
        found = common.eventually(lambda: next(
            (i + 1 for i, m in enumerate(self.messages()) if i >= start and predicate(m)), None),
            timeout)
        if found is None:
            raise common.Failure("not heard: %s; heard %r" % (what, self.messages()[start:]))
        return found


def times_said(name, messages):
    return sum(len(re.findall(r"(?<!\w)" + re.escape(name) + r"(?!\w)", m)) for m in messages)


def push(host, cloud, lock, modify, item=None):
    state = {"cloudState": dict(zip(("assistState", "majorState", "minorState"), cloud)),
             "lockInfo": lock}
    if modify:
        state["modifyInfo"] = modify
    host.send({"cmd": "push", "itemInfo": item or {"fileId": "f-1001", "newCloudVersionTime": "0"},
               "state": state})


def start_speech(procs, env, work):
    config = os.path.join(work, "speechd")
    os.makedirs(os.path.join(config, "modules"))
    os.makedirs(os.path.join(work, "speechd-log"))
    log = os.path.join(work, "spoken.txt")
    with open(os.path.join(config, "speechd.conf"), "w") as f:
        f.write(SPEECHD_CONF.format(dir=work))
    with open(os.path.join(config, "modules", "logger.conf"), "w") as f:
        f.write(LOGGER_CONF.format(log=log))
    # Nothing is played, yet the module opens a sound output: a silent one.
    with open(os.path.join(work, ".libao"), "w") as f:
        f.write("default_driver=null\n")
    socket = os.path.join(work, "speechd.sock")
    procs.start("speech dispatcher",
                ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
                 "--communication-method", "unix_socket", "--socket-path", socket],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    common.wait_for("the speech dispatcher's socket", lambda: os.path.exists(socket))
    return Speech(log), socket


def run(host_path, module_path, work, procs):
    env = dict(os.environ)
    for key in ("AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY",
                "SPEECHD_ADDRESS"):
        env.pop(key, None)
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    os.makedirs(os.path.join(work, "services"))
    env.update(XDG_RUNTIME_DIR=runtime, HOME=work, NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory",
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_CACHE_HOME=os.path.join(work, "cache"))

    config = os.path.join(work, "session.conf")
    with open(config, "w") as f:
        f.write(common.BUS_CONFIG.format(dir=work))
    bus = procs.start("session bus", ["dbus-daemon", "--config-file=" + config, "--nofork",
                                      "--print-address=1"],
                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    if not env["DBUS_SESSION_BUS_ADDRESS"].startswith("unix:"):
        raise common.Failure("no session bus of our own")
    display = common.start_x_server(procs, env)
    if display is None:
        raise common.Failure("no X server of our own")
    env["DISPLAY"] = ":" + display

    host_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    host_env.pop("NO_AT_BRIDGE")
    host = common.HostProcess(procs.start("test host", [host_path, module_path], env=host_env,
                                          stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                          text=True))
    host.wait_line("READY")
    grace_ends = time.monotonic() + 10.5  # the button was shown before READY

    procs.start("AT-SPI bus", [common.LAUNCHER, "--launch-immediately"], env=env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    common.wait_for("the AT-SPI bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], env=env, capture_output=True, timeout=5).returncode == 0)

    speech, socket = start_speech(procs, env, work)
    orca_env = dict(env, SPEECHD_ADDRESS="unix_socket:" + socket)
    procs.start("Orca", [sys.executable, "-c", ORCA, os.path.join(work, "orca.debug")],
                env=orca_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ.update({k: env[k] for k in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                                           "XDG_RUNTIME_DIR", "HOME")})
    mark = speech.wait_for("Orca starting", lambda m: m == "Screen reader on.")

    # A first state, then the focus: Orca says the button as it gets there.
    push(host, (2, 7, 0), UNLOCKED, {})
    host.sync()
    host.send({"cmd": "focus"})
    speech.wait_for("the focused button",
                    lambda m: m.startswith("Has New Version push button"), mark)
    common.expect(True, "the focus on the button is heard")

    for what, cloud, lock, modify, name in CHANGES:
        hear_change(speech, what, name, lambda: push(host, cloud, lock, modify))
        if what == "locked":
            hear_where_am_i(speech, name)

    # The connection is lost after the module's start-up grace: the toast.
    common.eventually(lambda: time.monotonic() > grace_ends, 15.0)
    what, cloud, name = LOST
    start = len(speech.messages())
    push(host, cloud, UNLOCKED, {})
    end = speech.wait_for("the toast", lambda m: TOAST in m, start)
    # Orca cuts what it says short for each new thing it says; a voice takes
    # its time, this log does not. So the toast is heard whole when nothing is
    # said after it until the next change, which comes after it in the
    # host's order and in Orca's.
    mark = speech.wait_for("the toast's detail", lambda m: DESCRIBED in m, end - 1)
    push(host, SYNCED, UNLOCKED, {})
    end = speech.wait_for("the change after the toast", lambda m: "Updated" in m, mark)
    heard = speech.messages()[start:end - 1]
    common.expect(heard[:1] == ["notification " + TOAST] and times_said(TOAST, heard) == 1,
                  "the toast is heard whole: %r" % heard)
    common.expect(times_said(name, heard) == 1 and
                  not any(m.startswith("notification") for m in heard[1:]),
                  "the change that raised the toast is said with it, once, and nothing "
                  "after it: %r" % heard)

    host.send({"cmd": "quit"})
    host.process.wait(timeout=WAIT)


def hear_change(speech, what, name, change):
    """Makes the change and waits for it, and for the button's detail after it."""
    start = len(speech.messages())
    change()
    heard_at = speech.wait_for("the change to %s (%r)" % (what, name),
                               lambda m: times_said(name, [m]) > 0, start)
    end = speech.wait_for("the detail of %s" % what, lambda m: DESCRIBED in m, heard_at - 1)
    heard = speech.messages()[start:end]
    common.expect(times_said(name, heard) == 1,
                  "%s: the state is said once: %r" % (what, heard))
    return end


def hear_where_am_i(speech, name):
    """Orca's where-am-I on the button: its name once, then what it adds."""
    import pyatspi  # once the AT-SPI bus is there
    start = len(speech.messages())
    pyatspi.Registry.generateKeyboardEvent(0xFF8D, None, pyatspi.KEY_SYM)  # KP_Enter
    end = speech.wait_for("where am I", lambda m: "ALICE-PC" in m, start)
    heard = speech.messages()[start:end]
    common.expect(times_said(name, heard) == 1 and "alice" in " ".join(heard),
                  "where am I says the state once, then its holder: %r" % heard)
    return end


def give_up(signum, frame):
    raise common.Failure("stopped by signal %d before the end" % signum)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    signal.signal(signal.SIGALRM, give_up)
    signal.signal(signal.SIGTERM, give_up)
    signal.alarm(WHOLE)
    procs = common.Processes()
    with tempfile.TemporaryDirectory(prefix="vdr-orca-") as work:
        try:
            run(sys.argv[1], sys.argv[2], work, procs)
        except common.Failure as e:
            common.FAILED.append(str(e))
            print("FAIL " + str(e), flush=True)
        finally:
            signal.alarm(0)
            procs.end_all()
    if common.FAILED:
        print("FAILED: " + "; ".join(common.FAILED), flush=True)
        return 1
    print("PASS", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
