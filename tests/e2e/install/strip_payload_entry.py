#!/usr/bin/env python3
"""Copies a ZIP archive without one entry, keeping the others' order, attributes and data.

  strip_payload_entry.py SOURCE TARGET ENTRY
"""
import sys
import zipfile


def main():
    source, target, dropped = sys.argv[1:4]
    with zipfile.ZipFile(source) as zin:
        names = [info.filename for info in zin.infolist()]
        if dropped not in names:
            sys.exit("%s holds no entry %r" % (source, dropped))
        with zipfile.ZipFile(target, "w") as zout:
            for info in zin.infolist():
                if info.filename != dropped:
                    zout.writestr(info, zin.read(info), compress_type=info.compress_type)


if __name__ == "__main__":
    main()
