"""End-to-end harness: drives a Windows program under Wine through its real windows.

Each Session has a fresh copy of a base Wine prefix, its own Xvfb display (1024x768),
an optional drive D: mapped to a temporary folder, and the program copied into
C:\\vorrel-setup\\. The Windows-side probe (e2e_probe.exe) reads window texts and rectangles
and sends messages; xdotool clicks and types as a user would. Everything a session starts
is stopped, and its prefix copy removed, when it ends.
"""

import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCREEN = (1024, 768)
WINESERVER = "/usr/lib/wine/wineserver"


class TestFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise TestFailure("%s: expected %r, got %r" % (what, expected, actual))


def poll(what, probe, timeout=30, interval=0.2):
    """Calls probe() until it gives a true value, and returns that value; a TestFailure naming
    `what` when none came within `timeout` seconds."""
    deadline = time.time() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.time() > deadline:
            raise TestFailure("%s: not within %d s" % (what, timeout))
        time.sleep(interval)


def _die_with_parent():
    # A harness killed outright (a CTest timeout) must not leave X servers or Wine behind.
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def pe_arch(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    pe = int.from_bytes(data[60:64], "little")
    machine = int.from_bytes(data[pe + 4:pe + 6], "little")
    return "i686" if machine == 0x14C else "x86_64"


def wine_loader(arch):
    return "/usr/lib/wine/wine" if arch == "i686" else "/usr/lib/wine/wine64"


def ensure_base_prefix(arch, wine_home):
    base = os.path.join(wine_home, "prefix-" + arch)
    if not os.path.exists(os.path.join(base, ".ready")):
        script = '. "%s/scripts/common.sh" && ensure_prefix "$1" "$2"' % REPO
        subprocess.run(["bash", "-c", script, "ensure", arch, base], check=True)
    return base


def _unescape(value):
    out, i = [], 0
    while i < len(value):
        c = value[i]
        if c == "\\" and i + 1 < len(value):
            out.append({"t": "\t", "r": "\r", "n": "\n", "\\": "\\"}.get(value[i + 1], value[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def parse_records(text):
    """Probe output: one record per line, kind then tab-separated key=value fields."""
    records = []
    for line in text.splitlines():
        fields = line.split("\t")
        if not fields or not fields[0]:
            continue
        rec = {"kind": fields[0]}
        for field in fields[1:]:
            key, _, value = field.partition("=")
            rec[key] = _unescape(value)
        records.append(rec)
    return records


def _ints(value):
    return tuple(int(v) for v in value.split(","))


class Control:
    """A child window: rect is (left, top, width, height) in its parent's client area."""

    def __init__(self, rec):
        self.hwnd = rec["hwnd"]
        self.parent = rec["parent"]
        self.id = int(rec["id"])
        self.cls = rec["class"]
        self.text = rec["text"]
        self.rect = _ints(rec["rect"])
        self.screen = _ints(rec["screen"])
        self.visible = rec["visible"] == "1"
        self.enabled = rec["enabled"] == "1"
        self.style = int(rec["style"], 16)
        self.clip = None  # the top-level window's client area on the screen

    def centre(self):
        """Middle of the part of the control that the window's client area shows."""
        left, top, right, bottom = self.screen
        if self.clip:
            left, top = max(left, self.clip[0]), max(top, self.clip[1])
            right, bottom = min(right, self.clip[2]), min(bottom, self.clip[3])
        return (left + right) // 2, (top + bottom) // 2

    def __repr__(self):
        return "<%s %r %r %s>" % (self.cls, self.text, self.rect, self.hwnd)


class Window:
    """A top-level window: rect and client are (left, top, right, bottom) on the screen."""

    def __init__(self, rec):
        self.hwnd = rec["hwnd"]
        self.pid = int(rec["pid"])
        self.exe = rec["exe"]
        self.cls = rec["class"]
        self.text = rec["text"]
        self.rect = _ints(rec["rect"])
        self.client = _ints(rec["client"])
        self.visible = rec["visible"] == "1"
        self.enabled = rec["enabled"] == "1"
        self.owner = rec["owner"]
        self.focus = rec.get("focus")  # the control with the keyboard focus in its thread
        self.children = []

    def size(self):
        return self.rect[2] - self.rect[0], self.rect[3] - self.rect[1]

    def direct_children(self):
        return [c for c in self.children if c.parent == self.hwnd]

    def find(self, text=None, cls=None):
        """Controls (any depth) with this text and/or class."""
        return [c for c in self.children
                if (text is None or c.text == text) and (cls is None or c.cls.lower() == cls.lower())]

    def at(self, rect):
        """Visible direct children whose rectangle is exactly `rect`."""
        return [c for c in self.direct_children() if c.rect == tuple(rect) and c.visible]

    def __repr__(self):
        return "<window %r %s %r %r>" % (self.text, self.cls, self.rect, self.children)


class Session:
    def __init__(self, name, exe, probe, wine_home, artifacts, d_drive=True, winedebug="-all"):
        self.name = name
        self.arch = pe_arch(exe)
        self.loader = wine_loader(self.arch)
        self.exe_source = exe
        self.probe_exe = probe
        self.wine_home = wine_home
        self.artifacts = artifacts
        self.d_drive = d_drive
        self.winedebug = winedebug
        self.proc = None
        self.xvfb = None
        self.root = None
        self.exit_code = None
        self.log_path = os.path.join(artifacts, "program.log")

    # -- set-up and tear-down -------------------------------------------------------------

    def __enter__(self):
        try:
            self._setup()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None and self.xvfb is not None:
            self.screenshot("at-failure")
        self.close()
        return False

    def _setup(self):
        os.makedirs(self.artifacts, exist_ok=True)
        base = ensure_base_prefix(self.arch, self.wine_home)
        sessions = os.path.join(self.wine_home, "sessions")
        os.makedirs(sessions, exist_ok=True)
        _remove_stale_sessions(sessions)
        self.root = tempfile.mkdtemp(prefix="%s.%d." % (self.name, os.getpid()), dir=sessions)
        self.prefix = os.path.join(self.root, "prefix")
        subprocess.run(["cp", "-a", "--reflink=auto", base, self.prefix], check=True)
        self._own_profile_folders()
        if self.d_drive:
            self.d_root = os.path.join(self.root, "d")
            os.makedirs(self.d_root)
            os.symlink(self.d_root, os.path.join(self.prefix, "dosdevices", "d:"))
        self.exe_dir = os.path.join(self.prefix, "drive_c", "vorrel-setup")
        os.makedirs(self.exe_dir)
        self.exe = os.path.join(self.exe_dir, os.path.basename(self.exe_source))
        shutil.copy2(self.exe_source, self.exe)
        self._start_xvfb()
        # The server first, detached from our output, so no later pipe is held open by it.
        subprocess.run([WINESERVER, "-p"], env=self.env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    def _own_profile_folders(self):
        # A fresh prefix links Desktop, Documents... to $HOME; a session gets folders of its own
        # so that what the program writes there stays in the session and is removed with it.
        users = os.path.join(self.prefix, "drive_c", "users")
        for user in os.listdir(users):
            folder = os.path.join(users, user)
            for entry in os.listdir(folder):
                path = os.path.join(folder, entry)
                if os.path.islink(path):
                    os.unlink(path)
                    os.mkdir(path)
        self.profile = os.path.join(users, "root")
        self.desktop = os.path.join(self.profile, "Desktop")  # C:\users\root\Desktop
        self.temp = os.path.join(self.profile, "Temp")        # C:\users\root\Temp\

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % SCREEN,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        os.close(write_fd)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        check(number.strip().isdigit(), "Xvfb did not start")
        self.display = ":" + number.strip().decode()

    def env(self, winedebug=None):
        env = dict(os.environ)
        env.update(WINEPREFIX=self.prefix, DISPLAY=self.display, LC_ALL="zh_CN.UTF-8",
                   WINEDEBUG=winedebug or self.winedebug,
                   WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
        env.pop("XAUTHORITY", None)
        return env

    def close(self):
        if getattr(self, "prefix", None) and os.path.isdir(self.prefix):
            try:
                subprocess.run([WINESERVER, "-k"], env=self.env(), timeout=20,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except (subprocess.TimeoutExpired, OSError):
                pass
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        self.xvfb = None
        if self.root and os.path.isdir(self.root):
            try:
                subprocess.run([WINESERVER, "-w"], env=self.env(), timeout=10)
            except (subprocess.TimeoutExpired, OSError):
                pass
            shutil.rmtree(self.root, ignore_errors=True)
        self.root = None

    # -- the program ----------------------------------------------------------------------

    def start(self, args=(), winedebug=None):
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([self.loader, self.exe] + list(args), cwd=self.exe_dir,
                                     env=self.env(winedebug), stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=subprocess.STDOUT,
                                     preexec_fn=_die_with_parent)
        return self

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=30):
        """The process's exit code as the shell sees it (a Windows -1 arrives as 255)."""
        try:
            self.exit_code = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure("the program did not end within %d s" % timeout)
        return self.exit_code

    def windows_path(self, unix_path):
        """C:\\ or D:\\ path of a file inside the session's drives."""
        for letter, root in (("C:", os.path.join(self.prefix, "drive_c")),
                             ("D:", getattr(self, "d_root", None))):
            if root and os.path.abspath(unix_path).startswith(root):
                rest = os.path.relpath(unix_path, root)
                return letter + "\\" + ("" if rest == "." else rest.replace("/", "\\"))
        return "Z:" + os.path.abspath(unix_path).replace("/", "\\")

    # -- the probe ------------------------------------------------------------------------

    def probe(self, *args, timeout=60):
        # Output goes through a file: a Wine process may hand its standard handles on to
        # processes that outlive it, and a pipe would then never see its end.
        with tempfile.TemporaryFile() as out:
            done = subprocess.run([self.loader, self.probe_exe] + [str(a) for a in args],
                                  env=self.env("-all"), stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.DEVNULL, timeout=timeout)
            out.seek(0)
            return done.returncode, parse_records(out.read().decode("utf-8", "replace"))

    def windows(self, exe=None, title=None, cls=None, visible=True, children=True, wait_ms=0):
        args = ["windows"]
        for flag, value in (("--exe", exe), ("--title", title), ("--class", cls)):
            if value is not None:
                args += [flag, value]
        if visible:
            args.append("--visible")
        if children:
            args.append("--children")
        if wait_ms:
            args += ["--wait", wait_ms]
        _, records = self.probe(*args, timeout=wait_ms / 1000 + 60)
        result, by_hwnd = [], {}
        for rec in records:
            if rec["kind"] == "W":
                win = Window(rec)
                by_hwnd[win.hwnd] = win
                result.append(win)
            elif rec["kind"] == "C" and rec.get("top") in by_hwnd:
                control = Control(rec)
                control.clip = by_hwnd[rec["top"]].client
                by_hwnd[rec["top"]].children.append(control)
        return result

    def wait_window(self, title=None, exe=None, timeout=60, cls=None):
        """The first visible top-level window of the program (or with this title)."""
        if exe is None and title is None:
            exe = os.path.basename(self.exe)
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.windows(exe=exe, title=title, cls=cls, wait_ms=2000)
            if found:
                return found[0]
            if self.proc is not None and self.proc.poll() is not None:
                raise TestFailure("the program ended (exit code %d) before showing a window %r"
                                  % (self.proc.returncode, title))
        raise TestFailure("no window %r appeared within %d s" % (title or exe, timeout))

    def refresh(self, window):
        for win in self.windows(visible=False):
            if win.hwnd == window.hwnd:
                return win
        return None

    def close_window(self, window):
        rc, _ = self.probe("close", window.hwnd)
        check_equal(rc, 0, "posting WM_CLOSE")

    def press(self, title, text, wait_ms=10000):
        rc, _ = self.probe("press", "--title", title, "--text", text, "--wait", wait_ms)
        check_equal(rc, 0, "pressing %r in %r" % (text, title))

    def set_clipboard(self, text):
        rc, _ = self.probe("setclip", text)
        check_equal(rc, 0, "setting the clipboard")

    def processes(self):
        _, records = self.probe("procs")
        return [(int(r["pid"]), r["exe"]) for r in records if r["kind"] == "R"]

    # -- the user's mouse and keyboard ----------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(), check=True, timeout=30)

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", 1)
        time.sleep(0.3)

    def click_control(self, control):
        self.click(*control.centre())

    def keys(self, *keys):
        self.xdotool("key", "--delay", 50, *keys)
        time.sleep(0.3)

    def type_text(self, text):
        self.xdotool("type", "--delay", 50, text)
        time.sleep(0.3)

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name + ".png")
        subprocess.run(["import", "-display", self.display, "-window", "root", path],
                       env=self.env(), timeout=30, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    # -- the registry ---------------------------------------------------------------------

    def reg_query(self, key, value=None, view=None):
        """{name: (type, data)} of a key, or (type, data) of one value; None when absent.
        view: None (the program's own view here), 32 or 64."""
        args = [self.loader, "reg", "query", key]
        if value is not None:
            args += ["/v", value]
        if view:
            args.append("/reg:%d" % view)
        with tempfile.TemporaryFile() as out:
            done = subprocess.run(args, env=self.env("-all"), stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.DEVNULL, timeout=60)
            out.seek(0)
            raw = out.read()
        if done.returncode != 0:
            return None
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            text = raw.decode("gbk", "replace")
        values = {}
        for line in text.splitlines():
            if not line.startswith("    "):
                continue
            parts = line.strip().split("    ", 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
        if value is not None:
            return values.get(value)
        return values


def _remove_stale_sessions(sessions):
    for entry in os.listdir(sessions):
        parts = entry.split(".")
        if len(parts) < 3 or not parts[-2].isdigit():
            continue
        pid = int(parts[-2])
        if pid == os.getpid():
            continue
        try:
            os.kill(pid, 0)
            continue
        except ProcessLookupError:
            pass
        except PermissionError:
            continue
        prefix = os.path.join(sessions, entry, "prefix")
        env = dict(os.environ, WINEPREFIX=prefix)
        subprocess.run([WINESERVER, "-k"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=20)
        shutil.rmtree(os.path.join(sessions, entry), ignore_errors=True)


def _on_signal(signum, frame):
    raise SystemExit("stopped by signal %d" % signum)


def _on_alarm(signum, frame):
    raise TestFailure("the test ran past its time limit")


def main(cases, description):
    """Command line of a test file: CASE --exe PATH --probe PATH [--wine-home DIR] ..."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--exe", required=True, help="the program under test")
    parser.add_argument("--probe", required=True, help="e2e_probe.exe")
    parser.add_argument("--extra", action="append", default=[], metavar="NAME=PATH",
                        help="further files a case needs (another build of the program, a DLL)")
    parser.add_argument("--wine-home", default=None,
                        help="folder of the base prefix (default: $VORREL_WINE_HOME)")
    parser.add_argument("--artifacts", default=None, help="where screenshots and logs go")
    parser.add_argument("--time-limit", type=int, default=240)
    args = parser.parse_args()
    args.wine_home = args.wine_home or os.environ.get("VORREL_WINE_HOME") or os.path.join(
        os.path.expanduser("~"), ".cache", "vorrel")
    args.artifacts = args.artifacts or os.path.join(tempfile.gettempdir(), "vorrel-e2e")
    args.artifacts = os.path.join(args.artifacts, args.case)
    args.extra = dict(item.split("=", 1) for item in args.extra)
    signal.signal(signal.SIGTERM, _on_signal)
    signal.signal(signal.SIGALRM, _on_alarm)
    signal.alarm(args.time_limit)
    started = time.time()
    try:
        cases[args.case](args)
    except TestFailure as failure:
        print("FAIL %s: %s" % (args.case, failure))
        print("artifacts: %s" % args.artifacts)
        return 1
    except Exception:
        traceback.print_exc()
        print("ERROR %s" % args.case)
        print("artifacts: %s" % args.artifacts)
        return 1
    print("PASS %s (%.1f s)" % (args.case, time.time() - started))
    return 0


def session(args, **kwargs):
    """A Session for the case's program, its artifacts kept under the case's name."""
    exe = kwargs.pop("exe", args.exe)
    return Session(args.case, exe, args.probe, args.wine_home, args.artifacts, **kwargs)


if __name__ == "__main__":
    sys.exit("harness.py is a library; run a test_*.py file")
