#!/usr/bin/env python3
"""Writes a copy of a form source whose folder box starts with another folder.

  install_folder_form.py SOURCE TARGET [FOLDER]

The default folder has Chinese names, so an installation into it shows how GBK paths reach
the registry and the file system.
"""
import sys

import formsource

FOLDER_BOX = 369164292
DEFAULT_FOLDER = "D:\\程序\\测试安装\\"


def main():
    source, target = sys.argv[1:3]
    folder = sys.argv[3] if len(sys.argv) > 3 else DEFAULT_FOLDER
    form = formsource.load(source)
    changed = 0
    for window in form["windows"]:
        for record in window["records"]:
            if int(str(record["id"]), 0) != FOLDER_BOX:
                continue
            for item in record.get("class_data", []):
                if "text" in item:
                    item["text"] = folder
                    changed += 1
    if changed != 1:
        sys.exit("expected one folder box text in %s, found %d" % (source, changed))
    formsource.write_if_changed(form, target)


if __name__ == "__main__":
    main()
