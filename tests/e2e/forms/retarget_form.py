#!/usr/bin/env python3
"""Writes a copy of a form source whose window table names other window identifiers.

A program built from it has the same records and handlers but no description under the
start window's identifier, so loading the start window fails.
"""
import sys

import formsource


def main():
    source, target, *ids = sys.argv[1:]
    form = formsource.load(source)
    for window, new_id in zip(form["windows"], ids):
        window["id"] = int(new_id, 0)
    formsource.write_if_changed(form, target)


if __name__ == "__main__":
    main()
