#!/usr/bin/env python3
"""Checks of the harness itself, on a stand-in window that behaves as an ordinary program:
what the harness reports there must be right before it judges the installer."""
import sys

import harness
from harness import check, check_equal
from start_window import CONTROLS, ERROR_TITLE, FOLDER, TITLE, fatal_text


def harness_reads_windows(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        s.screenshot("stand-in")
        check_equal(win.text, TITLE, "title")
        check_equal(win.rect, (301, 332, 723, 435), "window rectangle")
        for text, rect in CONTROLS:
            check_equal([c.text for c in win.at(rect)], [text], "control at %r" % (rect,))
        # A real click reaches the button.
        s.click_control(win.find("安装")[0])
        win = s.refresh(win)
        check(win.find("100%"), "the click did not reach the button: %r" % win.children)
        s.close_window(win)
        check_equal(s.wait_exit(), 0, "exit code")
        product = s.reg_query(r"HKLM\Software\Microsoft\Windows NT\CurrentVersion", "ProductName")
        check(product is not None and product[0] == "REG_SZ" and product[1].startswith("Microsoft"),
              "registry value read back: %r" % (product,))
        check_equal(s.reg_query(r"HKLM\Software\Vorrel-absent"), None, "an absent key")


def harness_types_pastes_and_closes(args):
    with harness.session(args) as s:
        s.start()
        win = s.wait_window()
        box = win.find(FOLDER)[0]
        s.click_control(box)
        s.keys("End")
        s.type_text("abc")
        s.keys("BackSpace")
        s.set_clipboard("XYZ")
        s.keys("ctrl+v")
        win = s.refresh(win)
        check_equal(win.find(cls="Edit")[0].text, FOLDER + "abXYZ", "edited box")
        s.close_window(win)
        check_equal(s.wait_exit(), 0, "exit code")


def harness_sees_error_box(args):
    with harness.session(args) as s:
        s.start(["--fail"])
        box = s.wait_window(title=ERROR_TITLE)
        texts = [c.text for c in box.children]
        check(fatal_text("载入启动窗口失败") in texts, "box texts: %r" % texts)
        s.press(ERROR_TITLE, "确定")
        check_equal(s.wait_exit(), 255, "exit code")


CASES = {f.__name__: f for f in (harness_reads_windows, harness_types_pastes_and_closes,
                                 harness_sees_error_box)}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, __doc__))
