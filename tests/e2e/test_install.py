#!/usr/bin/env python3
"""One installation through the real window: registry values, the archive in the temporary
folder, the extracted files, the desktop shortcut, the started program, and the ways an
installation fails."""
import os
import re
import stat
import subprocess
import sys
import tempfile
import time
import zipfile

import harness
from harness import check, check_equal, poll
from start_window import BOX_MESSAGE, BOX_TITLE, ERROR_TITLE, FOLDER, INSTALL, click_at, fatal_text
from start_window import UNINSTALL_KEY as KEY

CHINESE_FOLDER = "D:\\程序\\测试安装\\"
TRAIL_BYTE_FOLDER = "D:\\程序\\錦\\"  # 錦 is E5 5C in GBK
INSTALL_TIME = 180  # from the click to the end of the process, on a loaded machine
FATAL_TEXT = fatal_text("指定窗口尚未载入")


# -- helpers --------------------------------------------------------------------------------

def install_root(s, folder=FOLDER):
    """Unix path of a D: folder of the session."""
    parts = [p for p in folder[3:].split("\\") if p]
    return os.path.join(s.d_root, *parts)


def start_elsewhere(s):
    """Starts the program from C:\\ rather than its own folder, so that the current folder the
    run time sets up can be told apart from the one it was started in."""
    s.log = open(s.log_path, "wb")
    s.proc = subprocess.Popen([s.loader, s.exe], cwd=os.path.join(s.prefix, "drive_c"),
                              env=s.env(), stdin=subprocess.DEVNULL, stdout=s.log,
                              stderr=subprocess.STDOUT, preexec_fn=harness._die_with_parent)


def install_spot(win, dx, dy):
    left, top = win.client[0] + INSTALL[0], win.client[1] + INSTALL[1]
    return left + dx, min(top + dy, win.client[3] - 3)


def click_install(s, win):
    click_at(s, win, INSTALL)


def pixel(s, x, y):
    done = subprocess.run(["import", "-display", s.display, "-window", "root", "-crop",
                           "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                          env=s.env(), capture_output=True, timeout=30)
    found = re.search(r"#([0-9A-Fa-f]{6})", done.stdout.decode("ascii", "replace"))
    return found.group(1).upper() if found else None


def payload(args, before=None):
    """{entry name: bytes, or None for a folder entry} in the archive's order; with `before`,
    only the entries before that one."""
    with zipfile.ZipFile(args.extra["payload"]) as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        if before is not None:
            infos = infos[:names.index(before)]
        return {i.filename: (None if i.is_dir() else z.read(i)) for i in infos}


def payload_names(args):
    with zipfile.ZipFile(args.extra["payload"]) as z:
        return z.namelist()


def check_extracted(root, entries):
    for name, data in entries.items():
        path = os.path.join(root, *name.rstrip("/").split("/"))
        if data is None:
            check(os.path.isdir(path), "folder %s was not made" % name)
            continue
        check(os.path.isfile(path), "file %s was not extracted" % name)
        with open(path, "rb") as f:
            check(f.read() == data, "%s differs from the archive's entry" % name)


def check_registry(s, folder):
    values = s.reg_query(KEY)
    check(values is not None, "the key %s is missing" % KEY)
    check_equal(values, {
        "DisplayIcon": ("REG_SZ", folder + "Vorrel.exe"),
        "DisplayName": ("REG_SZ", "Vorrel"),
        "DisplayVersion": ("REG_SZ", "V1.0"),
        "UninstallString": ("REG_SZ", '"%sUninstall.exe"' % folder),
        "Publisher": ("REG_SZ", "Trennick"),
    }, "Uninstall values")


def marker_path(s):
    return os.path.join(s.temp, "vorrel-started.txt")


def wait_marker(s, timeout=60):
    """The started program's command line and current folder."""
    def lines():
        try:
            with open(marker_path(s), "rb") as f:
                found = f.read().decode("gbk").split("\r\n")
        except OSError:
            return None
        return (found[0], found[1]) if len(found) >= 3 else None
    return poll("the installed Vorrel.exe to start", lines, timeout=timeout)


def shortcut(s):
    """lnkinfo's fields of the desktop shortcut, by name."""
    path = os.path.join(s.desktop, "Vorrel.lnk")
    check(os.path.isfile(path), "no Vorrel.lnk on the desktop: %r" % os.listdir(s.desktop))
    # The paths in it are ANSI, GBK here.
    out = subprocess.run(["lnkinfo", "-c", "windows-936", path], capture_output=True, timeout=30)
    check_equal(out.returncode, 0, "lnkinfo's exit code")
    fields = {}
    for line in out.stdout.decode("utf-8", "replace").splitlines():
        key, sep, value = line.partition(":")
        if sep:
            fields.setdefault(key.strip(), value.strip())
    return fields


def install_and_exit(s, win):
    click_install(s, win)
    check_equal(s.wait_exit(timeout=INSTALL_TIME), 0, "exit code of the installation")


def last_caption_before(args, failed):
    """The install button's caption once the entry `failed` could not be extracted: the
    percentage of the entry before it, as the extraction reckons it."""
    names = payload_names(args)
    index = names.index(failed)
    return "%d%%" % int((index - 1) / len(names) * 100) if index else "安装"


def fails_visibly(s, win, caption):
    """After a click on 安装: the failure box, and once it is closed the window stays with
    this caption (or one of these) and the install button does nothing more; closing the
    window ends with 0."""
    box = s.wait_window(title=BOX_TITLE, timeout=INSTALL_TIME)
    s.screenshot("failure-box")
    texts = [c.text for c in box.children if c.visible and c.text]
    check_equal(texts, [BOX_MESSAGE, "确定"], "the failure box's texts")
    s.press(BOX_TITLE, "确定")
    poll("the failure box to close after 确定", lambda: not s.windows(title=BOX_TITLE, children=False))
    win = s.refresh(win)
    check(win is not None and win.visible, "the start window is gone")
    captions = [b.text for b in win.at(INSTALL)]
    check(len(captions) == 1 and captions[0] in ([caption] if isinstance(caption, str) else caption),
          "install button caption: expected %r, got %r" % (caption, captions))
    click_install(s, win)
    time.sleep(2)
    check_equal(s.windows(title=BOX_TITLE, children=False), [], "a box after a second click")
    check(s.running(), "the program ended after the failure")
    s.close_window(win)
    check_equal(s.wait_exit(), 0, "exit code after closing the window")


def check_nothing_completed(s):
    check(not os.path.exists(os.path.join(s.desktop, "Vorrel.lnk")), "Vorrel.lnk was made")
    check(not os.path.exists(marker_path(s)), "a program was started")


PLANTED = {"planted.txt": b"not from the installer", "Vorrel.exe": b"a planted program"}


def plant_archive(s):
    """A ZIP archive of other files where the installer writes its own."""
    path = os.path.join(s.temp, "Pellora.zip")
    with zipfile.ZipFile(path, "w") as z:
        for name, data in PLANTED.items():
            z.writestr(name, data)
    with open(path, "rb") as f:
        return path, f.read()


def check_planted_untouched(s, path, planted):
    with open(path, "rb") as f:
        check(f.read() == planted, "Pellora.zip was changed")
    root = install_root(s)
    present = [n for n in PLANTED if os.path.exists(os.path.join(root, n))]
    check_equal(present, [], "files of the planted archive in the installation folder")


def probe_in_session(s, *args):
    """A probe that keeps running beside the program, and the file its output goes to."""
    out = tempfile.TemporaryFile()
    proc = subprocess.Popen([s.loader, s.probe_exe] + [str(a) for a in args], env=s.env("-all"),
                            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL,
                            preexec_fn=harness._die_with_parent)
    return proc, out


def wait_probe_line(proc, out, prefix, timeout=60):
    def line():
        out.seek(0)
        for text in out.read().decode("utf-8", "replace").splitlines():
            if text.startswith(prefix):
                return harness.parse_records(text)[0]
        check(proc.poll() is None, "the probe ended early (%s)" % proc.poll())
        return None
    return poll("a line %r from the probe" % prefix, line, timeout=timeout, interval=0.1)


# -- cases ----------------------------------------------------------------------------------

def one_click_installs_everything(args):
    entries = payload(args)
    with harness.session(args) as s:
        start_elsewhere(s)
        win = s.wait_window()
        # The kit keeps a disabled button enabled for Windows and only paints it differently,
        # so its face colour tells: neither the normal nor the hovered look after the click.
        s.xdotool("mousemove", "--sync", 0, 0)
        spot = install_spot(win, 3, 4)
        normal = pixel(s, *spot)
        s.xdotool("mousemove", "--sync", *install_spot(win, INSTALL[2] // 2, INSTALL[3] // 2))
        time.sleep(0.3)
        hover = pixel(s, *spot)
        click_install(s, win)
        during = pixel(s, *spot)
        if not s.running():
            during = None  # too late: the window may be gone; nothing to tell then
        check_equal(s.wait_exit(timeout=INSTALL_TIME), 0, "exit code of the installation")
        if during is None:
            print("note: the installation ended before the button could be seen")
        else:
            check(during not in (normal, hover),
                  "install button looks enabled during the installation: %s (normal %s, hover %s)"
                  % (during, normal, hover))

        check_registry(s, FOLDER)
        with open(os.path.join(s.temp, "Pellora.zip"), "rb") as f, \
                open(args.extra["payload"], "rb") as g:
            check(f.read() == g.read(), "Pellora.zip differs from the payload")
        root = install_root(s)
        check_extracted(root, entries)
        check(any(d is None and not os.listdir(os.path.join(root, n.rstrip("/")))
                  for n, d in entries.items()), "no empty folder was extracted")
        check_equal(os.path.getsize(os.path.join(root, "config.ini")), 0, "size of config.ini")

        lnk = shortcut(s)
        check_equal(lnk.get("Local path"), FOLDER + "Vorrel.exe", "shortcut target")
        check_equal(lnk.get("Working directory"), FOLDER, "shortcut working directory")
        check_equal(lnk.get("Description"), "By:Trennick", "shortcut description")

        command_line, folder = wait_marker(s)
        check_equal(command_line, '"%sVorrel.exe"' % FOLDER, "started program's command line")
        check_equal(folder, s.windows_path(s.exe_dir), "started program's current folder")


def reinstall_replaces_read_only_files(args):
    entries = payload(args)
    with harness.session(args) as s:
        root = install_root(s)
        stale = ["Vorrel.exe", "config.ini", "UI/ICO.ico", "Help/start.png"]
        for name in stale:
            path = os.path.join(root, *name.split("/"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(b"an earlier installation\n" * 100)
            os.chmod(path, 0o444)
        s.start()
        install_and_exit(s, s.wait_window())
        check_extracted(root, entries)
        # As root Wine writes over a read-only file anyway; what shows is that the installer
        # made its attributes normal again (Wine: the write bits back).
        for name in stale:
            mode = os.stat(os.path.join(root, *name.split("/"))).st_mode
            check(mode & stat.S_IWUSR, "%s is still read-only (mode %o)" % (name, mode))


def unwritable_file_cuts_extraction_short(args):
    entries = payload(args)
    names = list(entries)
    locked = "UI/ICO.ico"
    with harness.session(args) as s:
        root = install_root(s)
        path = os.path.join(root, *locked.split("/"))
        os.makedirs(os.path.dirname(path))
        with open(path, "wb") as f:
            f.write(b"locked")
        subprocess.run(["chattr", "+i", path], check=True)
        try:
            s.start()
            win = s.wait_window()
            click_install(s, win)
            fails_visibly(s, win, last_caption_before(args, locked))
            after = names[names.index(locked) + 1:]
            check(after, "the locked entry must not be the last one")
            # Nothing is rolled back: the entries before the failed one stay.
            check_extracted(root, {n: entries[n] for n in names[:names.index(locked)]})
            present = [n for n in after if os.path.exists(os.path.join(root, *n.rstrip("/").split("/")))]
            check_equal(present, [], "entries extracted after the failed one")
            check_nothing_completed(s)
            check_registry(s, FOLDER)
        finally:
            subprocess.run(["chattr", "-i", path], check=False)


def missing_drive_shows_failure_box(args):
    with harness.session(args, d_drive=False) as s:
        s.start()
        win = s.wait_window()
        for attempt in (1, 2):
            click_install(s, win)
            box = s.wait_window(title=BOX_TITLE)
            s.screenshot("failure-box-%d" % attempt)
            texts = [c.text for c in box.children if c.visible and c.text]
            check(BOX_MESSAGE in texts, "failure box texts: %r" % texts)
            check_equal([t for t in texts if t != BOX_MESSAGE], ["确定"], "the box's buttons")
            s.press(BOX_TITLE, "确定")
            poll("the failure box to close after 确定", lambda: not s.windows(title=BOX_TITLE, children=False))
            win = s.refresh(win)
            check(win is not None and win.enabled, "the start window is gone or disabled")
            buttons = win.at(INSTALL)
            check_equal([b.text for b in buttons], ["安装"], "install button caption")
        check(s.running(), "the program ended")
        check_equal(s.reg_query(KEY), None, "Uninstall key")
        check(not os.path.exists(os.path.join(s.temp, "Pellora.zip")), "Pellora.zip was written")


def chinese_folder_installs(args):
    entries = payload(args)
    with harness.session(args) as s:
        s.start()
        install_and_exit(s, s.wait_window())
        check_registry(s, CHINESE_FOLDER)
        check_extracted(install_root(s, CHINESE_FOLDER), entries)


def closing_during_wait_is_fatal(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        # The first extracted file shows that the flow is past its one pass over pending
        # messages; the close then waits in the queue until the one-second wait handles it.
        first = s.windows_path(os.path.join(install_root(s), "config.ini"))
        closer, out = probe_in_session(s, "closewhen", win.hwnd, first, 150000)
        wait_probe_line(closer, out, "Y")
        click_install(s, win)
        box = s.wait_window(title=ERROR_TITLE, timeout=INSTALL_TIME)
        s.screenshot("error-box")
        check_equal(closer.wait(30), 0, "the closing probe's result")
        texts = [c.text.replace("\r\n", "\n") for c in box.children]
        check(FATAL_TEXT.replace("\r\n", "\n") in texts, "error box texts: %r" % texts)
        s.press(ERROR_TITLE, "确定")
        check_equal(s.wait_exit(), 255, "exit code (-1)")
        check(not os.path.exists(os.path.join(s.desktop, "Vorrel.lnk")), "Vorrel.lnk was made")
        check(not os.path.exists(marker_path(s)), "Vorrel.exe was started")


def missing_program_still_makes_shortcut(args):
    with harness.session(args) as s:
        s.start()
        # A message box would keep the process from ending: exit code 0 says there was none.
        install_and_exit(s, s.wait_window())
        check(not os.path.exists(os.path.join(install_root(s), "Vorrel.exe")), "Vorrel.exe exists")
        check(os.path.isfile(os.path.join(s.desktop, "Vorrel.lnk")), "no Vorrel.lnk")
        time.sleep(1)
        check(not os.path.exists(marker_path(s)), "a program was started")


def trail_byte_folder_installs(args):
    entries = payload(args)
    with harness.session(args) as s:
        s.start()
        install_and_exit(s, s.wait_window())
        check_registry(s, TRAIL_BYTE_FOLDER)
        root = install_root(s, TRAIL_BYTE_FOLDER)
        check_extracted(root, entries)
        # The trail byte is no separator: no folder was made of the lead byte alone.
        check_equal(os.listdir(os.path.dirname(root)), ["錦"], "folders beside the installation folder")
        lnk = shortcut(s)
        check_equal(lnk.get("Local path"), TRAIL_BYTE_FOLDER + "Vorrel.exe", "shortcut target")
        check_equal(lnk.get("Working directory"), TRAIL_BYTE_FOLDER, "shortcut working directory")
        command_line, _ = wait_marker(s)
        check_equal(command_line, '"%sVorrel.exe"' % TRAIL_BYTE_FOLDER, "started program's command line")


def damaged_payload_shows_failure_box(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        click_install(s, win)
        fails_visibly(s, win, last_caption_before(args, "Vorrel.exe"))
        check_nothing_completed(s)
        root = install_root(s)
        check_extracted(root, payload(args, before="Vorrel.exe"))
        with open(os.path.join(s.temp, "Pellora.zip"), "rb") as f, \
                open(args.extra["payload"], "rb") as g:
            check(f.read() == g.read(), "Pellora.zip differs from the embedded archive")


def immutable_planted_archive_is_never_extracted(args):
    with harness.session(args) as s:
        path, planted = plant_archive(s)
        subprocess.run(["chattr", "+i", path], check=True)
        try:
            s.start()
            win = s.wait_window()
            click_install(s, win)
            fails_visibly(s, win, "安装")
            check_planted_untouched(s, path, planted)
            check_nothing_completed(s)
        finally:
            subprocess.run(["chattr", "-i", path], check=False)


def archive_held_elsewhere_is_never_extracted(args):
    # Held by another process that lets nobody else in, and held by one that lets readers in
    # (the extraction could read the planted archive then, were it to try).
    with harness.session(args) as s:
        path, planted = plant_archive(s)
        for mode in ("none", "read"):
            holder, out = probe_in_session(s, "hold", s.windows_path(path), 600000, mode)
            try:
                wait_probe_line(holder, out, "Y")
                s.start()
                win = s.wait_window()
                click_install(s, win)
                fails_visibly(s, win, "安装")
            finally:
                holder.kill()
                holder.wait()
            check_planted_untouched(s, path, planted)
            check_nothing_completed(s)


def archive_cannot_be_replaced_during_installation(args):
    entries = payload(args)
    size = os.path.getsize(args.extra["payload"])
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        archive = os.path.join(s.temp, "Pellora.zip")
        tamper, out = probe_in_session(s, "tamper", s.windows_path(archive), size, 150000)
        wait_probe_line(tamper, out, "Y")
        install_and_exit(s, win)
        check_equal(tamper.wait(30), 0, "the tampering probe's result")
        seen = wait_probe_line(tamper, out, "T")
        violation = str(32)  # ERROR_SHARING_VIOLATION
        check_equal({k: seen.get(k) for k in ("read", "head", "write", "rename", "delete")},
                    {"read": "0", "head": "504b0304", "write": violation, "rename": violation,
                     "delete": violation}, "what another process could do to Pellora.zip")
        with open(archive, "rb") as f, open(args.extra["payload"], "rb") as g:
            check(f.read() == g.read(), "Pellora.zip differs from the payload")
        check_extracted(install_root(s), entries)


def link_in_destination_is_not_followed(args):
    with harness.session(args) as s:
        root = install_root(s)
        elsewhere = os.path.join(s.root, "elsewhere")
        os.makedirs(elsewhere)
        os.makedirs(root)
        os.symlink(elsewhere, os.path.join(root, "UI"))
        s.start()
        win = s.wait_window()
        click_install(s, win)
        # The folder entry that is the link fails, or the first file below it.
        names = payload_names(args)
        first_below = names[names.index("UI/") + 1]
        fails_visibly(s, win, (last_caption_before(args, "UI/"), last_caption_before(args, first_below)))
        check_equal(os.listdir(elsewhere), [], "files written through the link")
        check_nothing_completed(s)


CASES = {f.__name__: f for f in (
    one_click_installs_everything, reinstall_replaces_read_only_files,
    unwritable_file_cuts_extraction_short, missing_drive_shows_failure_box,
    chinese_folder_installs, closing_during_wait_is_fatal, missing_program_still_makes_shortcut,
    trail_byte_folder_installs, damaged_payload_shows_failure_box,
    immutable_planted_archive_is_never_extracted, archive_held_elsewhere_is_never_extracted,
    archive_cannot_be_replaced_during_installation, link_in_destination_is_not_followed)}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, __doc__))
