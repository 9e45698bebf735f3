#!/usr/bin/env python3
"""The skinned frame and the kit's message box as the user meets them: the title bar's close
and minimise buttons, dragging the window by its title, the modal failure box, and a look at
the pixels of the title bar and the controls."""
import subprocess
import sys
import time

import harness
from harness import check, check_equal, poll
from start_window import (BOX_MESSAGE, BOX_TITLE, BROWSE, CONTROLS, INSTALL, SIZE, TITLE, control_at,
                          in_foreground, texts_under, top_record)

WS_MINIMIZE = 0x20000000
SW_RESTORE = 9
BUTTON = 30  # the title bar's buttons are squares at its right end: minimise, then close


def title_bar(win):
    """The frame's title bar: the child that spans the top of the window and shows the title."""
    bars = [c for c in win.direct_children() if c.visible and c.text == TITLE and c.rect[:2] == (0, 0)]
    check(len(bars) == 1, "one title bar expected, found %r in %r" % (bars, win))
    return bars[0]


def button_centre(bar, index_from_right):
    """Screen point in the middle of the title bar's button (0 = close, 1 = minimise)."""
    left, top, right, _ = bar.screen
    x = right - 1 - BUTTON * index_from_right - BUTTON // 2
    check(x > left, "title bar too narrow for its buttons: %r" % (bar,))
    return x, top + 1 + BUTTON // 2


def fresh(s, win):
    now = s.refresh(win)
    check(now is not None, "the start window is gone")
    return now


def drag(s, start, offset, steps=6):
    """Press the left button at start, move by offset in steps, release."""
    x, y = start
    s.xdotool("mousemove", "--sync", x, y)
    s.xdotool("mousedown", 1)
    time.sleep(0.3)
    for i in range(1, steps + 1):
        s.xdotool("mousemove", "--sync", x + offset[0] * i // steps, y + offset[1] * i // steps)
        time.sleep(0.15)
    time.sleep(0.3)
    s.xdotool("mouseup", 1)
    time.sleep(0.3)


def moved_to(s, win, rect):
    now = s.refresh(win)
    return now if now is not None and now.rect == rect else None


def start(s):
    s.start()
    win = s.wait_window()
    check_equal(win.size(), SIZE, "outer size")
    return win


# -- the title bar --------------------------------------------------------------------------

def close_button_ends_with_0(args):
    with harness.session(args) as s:
        win = start(s)
        s.click(*button_centre(title_bar(win), 0))
        check_equal(s.wait_exit(), 0, "exit code after the close button")


def minimised(s, hwnd):
    rec = top_record(s, hwnd)
    return rec is not None and int(rec["style"], 16) & WS_MINIMIZE != 0


def minimise_button_minimises_and_restore_returns(args):
    with harness.session(args) as s:
        win = start(s)
        placed = win.rect
        s.click(*button_centre(title_bar(win), 1))
        poll("the window minimised", lambda: minimised(s, win.hwnd))
        check(s.running(), "the program ended on minimising")
        rc, _ = s.probe("show", win.hwnd, SW_RESTORE)
        check_equal(rc, 0, "ShowWindow(SW_RESTORE)")
        back = poll("the window restored at its place",
                    lambda: (lambda w: w if w and w.rect == placed and not minimised(s, w.hwnd) else None)(
                        s.refresh(win)), timeout=20)
        check(back.visible, "the restored window is hidden")
        check_equal(title_bar(back).rect, title_bar(win).rect, "title bar after restoring")
        for text, rect in CONTROLS:
            check(text in texts_under(back, control_at(back, rect)), "control %r after restoring" % text)
        s.screenshot("restored")


def dragging_the_title_moves_the_window(args):
    with harness.session(args) as s:
        win = start(s)
        bar = title_bar(win)
        left, top = win.rect[:2]
        # Between the title's first letters and the buttons: no button, still title area.
        grip = (bar.screen[0] + 180, bar.screen[1] + bar.rect[3] // 2)
        offset = (120, -90)
        drag(s, grip, offset)
        expected = (left + offset[0], top + offset[1], left + offset[0] + SIZE[0], top + offset[1] + SIZE[1])
        try:
            moved = poll("window at the drag's end", lambda: moved_to(s, win, expected), timeout=15)
        except harness.TestFailure:
            raise harness.TestFailure("dragged by %r from %r: window now at %r, expected %r"
                                      % (offset, win.rect, fresh(s, win).rect, expected))
        check_equal(moved.size(), SIZE, "size after dragging")
        check(moved.enabled and s.running(), "the window after dragging")
        # The controls moved with it.
        install = control_at(moved, INSTALL)
        check_equal(install.screen[:2], (expected[0] + 160, expected[1] + 64), "install button on the screen")


# -- the failure message box ----------------------------------------------------------------

def _box(s, exe):
    boxes = [w for w in s.windows(exe=exe) if w.text == BOX_TITLE]
    return boxes


def failure_box_is_modal_and_returns_to_the_window(args):
    with harness.session(args, d_drive=False) as s:
        win = start(s)
        exe = win.exe
        install = control_at(win, INSTALL)
        browse = control_at(win, BROWSE)
        s.click_control(install)
        box = s.wait_window(title=BOX_TITLE, timeout=30)
        s.screenshot("failure-box")
        check_equal(box.exe, exe, "process of the box")
        texts = [c.text for c in box.children if c.text]
        check_equal(sorted(texts), sorted([BOX_MESSAGE, "确定"]), "texts in the box")
        check_equal(box.owner, win.hwnd, "owner of the box")
        (bl, bt, br, bb), (wl, wt, wr, wb) = box.rect, win.rect
        check(abs((bl + br) - (wl + wr)) <= 2 and abs((bt + bb) - (wt + wb)) <= 2,
              "box %r not centred on the start window %r" % (box.rect, win.rect))
        win = fresh(s, win)
        check(not win.enabled, "the start window is enabled while the box is open")

        # The box covers "安装": drag it off the start window so the mouse can reach both buttons.
        box_left, box_top = box.rect[:2]
        drag(s, (box_left + 40, box_top + 12), (0, 220))
        box = poll("the box dragged away", lambda: (lambda b: b[0] if b and b[0].rect[1] >= win.rect[3] else None)(
            _box(s, exe)), timeout=15)
        s.click_control(browse)
        s.click_control(install)
        s.screenshot("clicks-while-modal")
        # Nothing may follow: a picker shows within about a second when the window is enabled.
        deadline = time.time() + 6
        while time.time() < deadline:
            tops = s.windows(exe=exe, children=False)
            check_equal(sorted(w.hwnd for w in tops), sorted([win.hwnd, box.hwnd]),
                        "windows of the program after clicking the disabled window")
            time.sleep(0.5)
        win = fresh(s, win)
        check(not win.enabled, "the start window became enabled under the box")
        check("安装" in texts_under(win, control_at(win, INSTALL)), "install caption")

        check(poll("the box in the foreground", lambda: in_foreground(s, box.hwnd), timeout=10),
              "the box lost the foreground")
        s.keys("Return")
        poll("the box closed by Enter", lambda: not _box(s, exe), timeout=15)
        win = poll("the start window enabled and active again",
                   lambda: (lambda w: w if w and w.enabled and in_foreground(s, w.hwnd) else None)(s.refresh(win)),
                   timeout=15)
        install = control_at(win, INSTALL)
        check(install.enabled and "安装" in texts_under(win, install), "install button after the box: %r" % install)

        # It still works: the same box once more, closed by Esc this time.
        s.click_control(install)
        s.wait_window(title=BOX_TITLE, timeout=30)
        check(not fresh(s, win).enabled, "the start window is enabled under the second box")
        s.keys("Escape")
        poll("the second box closed by Esc", lambda: not _box(s, exe), timeout=15)
        poll("the start window enabled after the second box",
             lambda: (lambda w: w and w.enabled)(s.refresh(win)), timeout=15)
        check(s.running(), "the program ended after the box")


# -- pixels ---------------------------------------------------------------------------------

def _pixels(png, rect):
    """The screenshot's pixels inside rect (left, top, right, bottom): (width, height, rows)."""
    left, top, right, bottom = rect
    out = subprocess.run(["convert", png, "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top),
                          "+repage", "-depth", "8", "ppm:-"], capture_output=True, check=True, timeout=60).stdout
    parts = out.split(maxsplit=4)
    check(parts[0] == b"P6" and parts[3] == b"255", "unexpected image from convert")
    width, height, data = int(parts[1]), int(parts[2]), parts[4]
    rows = [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]
    return width, height, rows


def _colours(rows, rect):
    left, top, right, bottom = rect
    return {rows[y][x] for y in range(top, bottom) for x in range(left, right)}


def _overlap(a, b):
    """Rectangles given as (left, top, width, height)."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def title_bar_drawn_and_controls_uncovered(args):
    with harness.session(args) as s:
        win = start(s)
        bar = title_bar(win)
        check(bar.rect[1] + bar.rect[3] <= 32, "title bar reaches down to y=%d" % (bar.rect[1] + bar.rect[3]))
        for text, rect in CONTROLS:
            ctl = control_at(win, rect)
            check(not _overlap(bar.rect, ctl.rect), "title bar %r covers %r at %r" % (bar.rect, text, ctl.rect))
            check(ctl.visible, "%r hidden" % text)
        # Regions inside the window: the whole bar, the title between icon and buttons, each
        # button, and each control; every one must show something, not one flat colour.
        bar_bottom = bar.rect[3]
        regions = [("title bar", (0, 0, SIZE[0], bar_bottom)),
                   ("title text", (30, 1, SIZE[0] - 1 - 2 * BUTTON, bar_bottom)),
                   ("minimise button", (SIZE[0] - 1 - 2 * BUTTON, 1, SIZE[0] - 1 - BUTTON, 1 + BUTTON)),
                   ("close button", (SIZE[0] - 1 - BUTTON, 1, SIZE[0] - 1, 1 + BUTTON))]
        regions += [(text, (r[0], r[1], r[0] + r[2], r[1] + r[3])) for text, r in CONTROLS]

        def flat_regions():
            png = s.screenshot("window")
            width, height, rows = _pixels(png, win.rect)
            if (width, height) != SIZE:
                return None
            flat = [name for name, rect in regions if len(_colours(rows, rect)) < 2]
            return flat or ["none"]

        flat = poll("a screenshot of the whole window", flat_regions, timeout=20)
        if flat != ["none"]:  # painting may lag on a loaded machine: look once more
            time.sleep(3)
            flat = flat_regions()
        check_equal(flat, ["none"], "regions drawn in one flat colour")


CASES = {f.__name__: f for f in (close_button_ends_with_0, minimise_button_minimises_and_restore_returns,
                                 dragging_the_title_moves_the_window,
                                 failure_box_is_modal_and_returns_to_the_window,
                                 title_bar_drawn_and_controls_uncovered)}

if __name__ == "__main__":
    sys.exit(harness.main(CASES, __doc__))
