#!/usr/bin/env python3
"""The start window as the user meets it: place, controls, the read-only folder box,
closing it, and the fatal error when the start window cannot be loaded."""
import sys

import harness
from harness import check, check_equal
from start_window import (CONTROLS, ERROR_TITLE, FOLDER, FOLDER_BOX, SIZE, WS_TABSTOP, control_at,
                          fatal_text, texts_under)

FATAL_TEXT = fatal_text("载入启动窗口失败")


def folder_text(s, win):
    win = s.refresh(win)
    check(win is not None, "the start window is gone")
    return [t for t in texts_under(win, control_at(win, FOLDER_BOX)) if t]


def window_centred_with_its_controls(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        s.screenshot("start-window")
        check_equal(win.size(), SIZE, "outer size")
        check_equal(win.rect[:2], ((1024 - SIZE[0]) // 2, (768 - SIZE[1]) // 2), "top-left corner")
        for text, rect in CONTROLS:
            texts = texts_under(win, control_at(win, rect))
            check(text in texts, "control at %r shows %r, expected %r" % (rect, texts, text))
        check(win.enabled, "the window is disabled")
        # The records ask for no tab stop (flags bit 2), so none of the controls is one.
        tab_stops = [c for c in win.children if c.style & WS_TABSTOP]
        check_equal(tab_stops, [], "controls that are tab stops")


def folder_box_refuses_editing(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        box = control_at(win, FOLDER_BOX)
        s.click_control(box)
        check_equal(s.refresh(win).focus, box.hwnd, "keyboard focus after clicking the box")
        s.keys("End")
        s.type_text("abc")
        s.keys("Home")
        s.type_text("x")
        check_equal(folder_text(s, win), [FOLDER], "box after typing")
        s.keys("End", "BackSpace", "BackSpace", "Home", "Delete", "ctrl+a", "Delete")
        check_equal(folder_text(s, win), [FOLDER], "box after deleting")
        s.set_clipboard("C:\\Elsewhere\\")
        s.keys("ctrl+a", "ctrl+v", "End", "ctrl+v", "shift+Insert")
        check_equal(folder_text(s, win), [FOLDER], "box after pasting")
        s.keys("ctrl+a", "ctrl+x")
        check_equal(folder_text(s, win), [FOLDER], "box after cutting")
        s.screenshot("after-editing")


def closing_the_window_exits_with_0(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        s.close_window(win)
        check_equal(s.wait_exit(), 0, "exit code")


def missing_start_window_is_fatal(args):
    with harness.session(args) as s:
        s.start()
        box = s.wait_window(title=ERROR_TITLE)
        s.screenshot("error-box")
        texts = [c.text for c in box.children]
        # Wine's message box keeps the text's CR LF pairs; accept a box that shows bare LFs.
        normalised = [t.replace("\r\n", "\n") for t in texts]
        check(FATAL_TEXT in texts or FATAL_TEXT.replace("\r\n", "\n") in normalised,
              "error box texts: %r" % texts)
        exe = box.exe
        others = [w for w in s.windows(exe=exe, children=False) if w.hwnd != box.hwnd]
        check_equal(others, [], "other windows of the program")
        s.press(ERROR_TITLE, "确定")
        check_equal(s.wait_exit(), 255, "exit code (-1)")


CASES = {f.__name__: f for f in (window_centred_with_its_controls, folder_box_refuses_editing,
                                 closing_the_window_exits_with_0, missing_start_window_is_fatal)}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, __doc__))
