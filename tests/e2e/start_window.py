"""The installer's start window as the end-to-end tests meet it: its title, its controls with
their texts and rectangles, the boxes it shows, and where to find and click them."""

from harness import check

TITLE = "Vorrel安装"
SIZE = (422, 103)  # outer width and height
FOLDER = "D:\\Program Files\\Pellora\\"  # the folder box's text at the start

# Rectangles (left, top, width, height in the window's client area), as the records give them.
LABEL = (2, 32, 64, 26)
FOLDER_BOX = (67, 32, 312, 26)
BROWSE = (380, 32, 40, 26)
INSTALL = (160, 64, 96, 32)
# Text and rectangle of each visible control.
CONTROLS = [("安装位置:", LABEL), (FOLDER, FOLDER_BOX), ("选择", BROWSE), ("安装", INSTALL)]
WS_TABSTOP = 0x00010000

BOX_TITLE = "告警 :"  # the failure box
BOX_MESSAGE = "安装失败！"
ERROR_TITLE = "错误"  # the run time's fatal-error box
PROMPT = "请选择安装位置"  # the folder picker's
UNINSTALL_KEY = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestrava"


def fatal_text(message):
    """The fatal-error box's text for a message."""
    return "运行时出错!\r\n\r\n错误信息：%s\r\n" % message


def control_at(win, rect):
    """The one visible control at the record's rectangle."""
    found = win.at(rect)
    check(len(found) == 1, "one control expected at %r, found %r in %r" % (rect, found, win))
    return found[0]


def texts_under(win, control):
    """The texts of the control and of the windows below it (the kit draws some itself)."""
    texts, parents = [control.text], {control.hwnd}
    for child in win.children:
        if child.parent in parents:
            parents.add(child.hwnd)
            texts.append(child.text)
    return texts


def click_at(s, win, rect):
    """A click in the middle of the record's rectangle, kept inside the client area."""
    left, top, width, height = rect
    x = win.client[0] + left + width // 2
    y = min(win.client[1] + top + height // 2, win.client[3] - 3)
    s.click(x, y)


def top_record(s, hwnd, exe=None):
    """The probe's raw record of a top-level window (it carries style and foreground), or None."""
    args = ["windows"] + (["--exe", exe] if exe else [])
    _, records = s.probe(*args)
    return next((r for r in records if r["kind"] == "W" and r["hwnd"] == hwnd), None)


def in_foreground(s, hwnd, exe=None):
    return (top_record(s, hwnd, exe) or {}).get("foreground") == "1"
