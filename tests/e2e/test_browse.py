#!/usr/bin/env python3
"""Choosing the installation folder through the system's folder picker, by keyboard and mouse:
confirm, cancel, an item without a file-system path, installing into the chosen folder, and a
browse click that arrives while an installation is under way."""
import os
import shutil
import subprocess
import sys
import tempfile

import harness
from harness import check, check_equal, poll
from start_window import FOLDER, PROMPT, UNINSTALL_KEY, in_foreground


def installer_exe(s):
    return os.path.basename(s.exe)


def main_window(s):
    for win in s.windows(exe=installer_exe(s), cls="VorrelFormWindow", visible=False):
        return win
    raise harness.TestFailure("the start window is gone")


def folder_box(win):
    boxes = win.find(cls="Edit")
    check(len(boxes) == 1, "one folder box expected in %r" % win)
    return boxes[0].text


def wait_picker(s, timeout=60):
    # The caption is the system's own; the picker is the installer's dialog-class window.
    return s.wait_window(exe=installer_exe(s), cls="#32770", timeout=timeout)


def open_picker(s, win):
    s.click_control(win.find(text="选择")[0])
    return wait_picker(s)


def picker_gone(s):
    return poll("the picker to close",
                lambda: not s.windows(exe=installer_exe(s), cls="#32770", children=False))


def tree_items(s, tree):
    rc, records = s.probe("tree", tree.hwnd)
    check_equal(rc, 0, "reading the picker's tree")
    return [r for r in records if r["kind"] == "I"]


def select_in_tree(s, picker, text):
    """Focus the tree as a user would (a click on its empty lower part), then walk it with the
    keyboard from the top until `text` is selected."""
    tree = picker.find(cls="SysTreeView32")
    check(len(tree) == 1, "one folder tree expected in the picker: %r" % picker)
    tree = tree[0]
    left, top, right, bottom = tree.screen
    s.click((left + right) // 2, bottom - 8)
    s.keys("Home")
    for _ in range(30):
        items = tree_items(s, tree)
        selected = [i["text"] for i in items if i["selected"] == "1"]
        if selected == [text]:
            return
        check(text in [i["text"] for i in items], "no item %r in the tree %r" % (text, items))
        s.keys("Down")
    raise harness.TestFailure("could not reach %r in the tree" % text)


def confirm(s, picker):
    s.click_control(picker.find(text="确定")[0])
    picker_gone(s)


def choose(s, win, text):
    picker = open_picker(s, win)
    select_in_tree(s, picker, text)
    confirm(s, picker)


def documents(s):
    return os.path.join(s.profile, "Documents")


def documents_folder(s):
    return s.windows_path(documents(s)) + "\\"


def check_enabled_again(s):
    def enabled_window():
        win = main_window(s)
        return win if win.enabled else None
    return poll("the start window enabled again", enabled_window)


def choosing_a_folder_in_the_picker(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        picker = open_picker(s, win)
        s.screenshot("picker")
        prompts = [c for c in picker.find(cls="Static") if c.visible and c.text == PROMPT]
        check(len(prompts) == 1, "prompt %r as a visible static text: %r" % (PROMPT, picker))
        check(picker.find(cls="SysTreeView32"), "the picker shows a folder tree")
        check_equal(picker.owner, win.hwnd, "the picker's owner")
        check(not main_window(s).enabled, "the start window stays enabled while the picker is open")
        select_in_tree(s, picker, "文档")
        confirm(s, picker)
        win = check_enabled_again(s)
        # Wine's picker already ends this item's path in "\"; Windows' would not and the
        # handler adds it: either way exactly one.
        check_equal(folder_box(win), documents_folder(s), "folder box after choosing 文档")
        check(os.path.isdir(documents(s)), "the chosen folder exists")


def cancelling_keeps_the_folder(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        for how in ("Escape", "取消"):
            picker = open_picker(s, win)
            select_in_tree(s, picker, "文档")
            if how == "Escape":
                s.keys("Escape")
            else:
                s.click_control(picker.find(text="取消")[0])
            picker_gone(s)
            win = check_enabled_again(s)
            check_equal(folder_box(win), FOLDER, "folder box after cancelling with %s" % how)
            poll("the start window in the foreground after %s" % how,
                 lambda: in_foreground(s, win.hwnd, installer_exe(s)))
            focus = main_window(s).focus
            check(focus == win.hwnd or focus in [c.hwnd for c in win.children],
                  "the start window active again after %s (focus %s)" % (how, focus))


def virtual_items_leave_the_folder(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        for item in ("我的电脑", "回收站"):
            choose(s, win, item)
            win = check_enabled_again(s)
            check_equal(folder_box(win), FOLDER, "folder box after choosing %s" % item)


# -- installing into a chosen folder ------------------------------------------------------------

def started_marker(s):
    path = os.path.join(s.temp, "vorrel-started.txt")
    return poll("the installed program to start",
                lambda: os.path.isfile(path) and os.path.getsize(path) > 0 and open(path, "rb").read().decode("gbk"))


def shortcut_target(s):
    path = os.path.join(s.desktop, "Vorrel.lnk")
    check(os.path.isfile(path), "no shortcut on the desktop")
    out = subprocess.run(["lnkinfo", path], capture_output=True, timeout=30).stdout
    for line in out.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(":")
        if key.strip() == "Local path":
            return value.strip()
    raise harness.TestFailure("no local path in the shortcut:\n%s" % out.decode("utf-8", "replace"))


def registry(s, name):
    value = s.reg_query(UNINSTALL_KEY, name)
    check(value is not None, "registry value %s missing" % name)
    return value[1]


def check_completion(s, folder):
    check_equal(shortcut_target(s), folder + "Vorrel.exe", "shortcut target")
    command_line = started_marker(s).split("\r\n")[0]
    check_equal(command_line, '"%sVorrel.exe"' % folder, "the started program's command line")


def installing_into_the_chosen_folder(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        choose(s, win, "文档")
        win = check_enabled_again(s)
        folder = documents_folder(s)
        check_equal(folder_box(win), folder, "folder box")
        s.click_control(win.find(text="安装")[0])
        check_equal(s.wait_exit(120), 0, "exit code")
        for name in ("Vorrel.exe", os.path.join("UI", "ICO.ico")):
            check(os.path.isfile(os.path.join(documents(s), name)), "%s not extracted" % name)
        check(not os.path.exists(os.path.join(s.d_root, "Program Files", "Pellora")),
              "the default folder was made")
        check_equal(registry(s, "DisplayIcon"), folder + "Vorrel.exe", "DisplayIcon")
        check_equal(registry(s, "UninstallString"), '"%sUninstall.exe"' % folder, "UninstallString")
        check_completion(s, folder)


def browse_during_installation(s, args, click_browse):
    """Install with the default folder, get a browse click in while the installation runs, and
    choose Documents. Documents already holds the product's program, so that the completion
    can start it whichever folder the extraction went to."""
    shutil.copy2(args.extra["product"], os.path.join(documents(s), "Vorrel.exe"))
    s.start()
    win = s.wait_window()
    click_browse(s, win)
    picker = wait_picker(s)
    s.screenshot("picker-during-installation")
    select_in_tree(s, picker, "文档")
    confirm(s, picker)
    check_equal(s.wait_exit(120), 0, "exit code")
    into_documents = os.path.isfile(os.path.join(documents(s), "UI", "ICO.ico"))
    into_default = os.path.isfile(os.path.join(s.d_root, "Program Files", "Pellora", "UI", "ICO.ico"))
    check(into_documents != into_default,
          "extracted into exactly one folder (Documents: %s, default: %s)" % (into_documents, into_default))
    check(os.path.isdir(os.path.join(s.d_root, "Program Files", "Pellora")),
          "the default folder tree was made before the browse click")
    check_equal(registry(s, "DisplayIcon"), FOLDER + "Vorrel.exe", "DisplayIcon")
    check_equal(registry(s, "UninstallString"), '"%sUninstall.exe"' % FOLDER, "UninstallString")
    check_completion(s, documents_folder(s))
    return "documents" if into_documents else "default"


def browse_clicked_right_after_install(args):
    def click_both(s, win):
        install = win.find(text="安装")[0].centre()
        browse = win.find(text="选择")[0].centre()
        s.xdotool("mousemove", "--sync", *install, "click", "1",
                  "mousemove", "--sync", *browse, "click", "1")

    with harness.session(args) as s:
        where = browse_during_installation(s, args, click_both)
        print("the browse click was handled %s"
              % ("before the extraction" if where == "documents" else "in the completion wait"))


def browse_clicked_during_the_completion_wait(args):
    def click_once_extracting(s, win):
        install = win.find(text="安装")[0]
        browse = win.find(text="选择")[0]
        s.click_control(install)
        # The extraction handles no window messages, so a click made once the first file is
        # there waits in the queue until the one-second wait at 100 per cent.
        poll("the extraction to begin",
             lambda: any(files for _, _, files in os.walk(os.path.join(s.d_root, "Program Files", "Pellora"))),
             timeout=60)
        s.click_control(browse)

    with harness.session(args) as s:
        where = browse_during_installation(s, args, click_once_extracting)
        check_equal(where, "default", "folder the files were extracted into")


def browse_click_waiting_at_the_pass_before_extraction(args):
    def click_while_archive_written(s, win):
        install = win.find(text="安装")[0]
        browse = win.find(text="选择")[0]
        archive = os.path.join(s.temp, "Pellora.zip")
        if os.path.exists(archive):
            os.remove(archive)
        # A probe that is already running posts the browse click the moment the archive file
        # appears: the click then waits in the queue for the pass just before the extraction.
        out = tempfile.TemporaryFile()
        watcher = subprocess.Popen([s.loader, s.probe_exe, "clickwhen", browse.hwnd,
                                    s.windows_path(archive), "120000"],
                                   env=s.env("-all"), stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.DEVNULL)
        poll("the click watcher", lambda: out.seek(0) == 0 and out.read().startswith(b"Y"))
        s.click_control(install)
        check_equal(watcher.wait(120), 0, "posting the browse click")
        out.close()

    with harness.session(args) as s:
        where = browse_during_installation(s, args, click_while_archive_written)
        check_equal(where, "documents", "folder the files were extracted into")


CASES = {f.__name__: f for f in (choosing_a_folder_in_the_picker, cancelling_keeps_the_folder,
                                 virtual_items_leave_the_folder, installing_into_the_chosen_folder,
                                 browse_clicked_right_after_install,
                                 browse_clicked_during_the_completion_wait,
                                 browse_click_waiting_at_the_pass_before_extraction)}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, __doc__))
