#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a CSV file with Python's csv module and writes its records back in a form a C++ test
can compare without a CSV parser of its own: one record per line, each field as the hexadecimal
digits of its UTF-8 bytes, fields separated by one blank (an empty field is "-"). A byte order
mark at the start is taken as the mark, as spreadsheets take it, not as text of the first field.

Usage: csv_readback.py FILE. Exit status 0 on success, 2 when the csv module refuses the file.
"""
import csv
import sys


def main() -> int:
    try:
        with open(sys.argv[1], newline="", encoding="utf-8-sig", errors="strict") as source:
            for record in csv.reader(source, strict=True):
                print(" ".join(field.encode("utf-8").hex() or "-" for field in record))
    except (csv.Error, UnicodeDecodeError) as error:
        print(f"csv_readback: {error}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
