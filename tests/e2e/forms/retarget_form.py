#!/usr/bin/env python3
"""Writes a copy of a form source whose window table names other window identifiers.

A program built from it has the same records and handlers but no description under the
start window's identifier, so loading the start window fails.
"""
import json
import sys


def main():
    source, target, *ids = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        form = json.load(f)
    for window, new_id in zip(form["windows"], ids):
        window["id"] = int(new_id, 0)
    text = json.dumps(form, ensure_ascii=False, indent=1)
    try:
        with open(target, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
