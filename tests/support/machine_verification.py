#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Computes, independently of Fernvale's code, the unabridged check verification number that this
computer and this account give: the 32 uppercase hexadecimal digits of the MD5 digest (Python's
hashlib) of passphrase, product key, account name, payee, amount, date and passphrase again,
blanks removed. The product key is the one Fernvale derives from /etc/machine-id: the first 15
bytes of HMAC-SHA256 keyed with the 16-byte machine id over Fernvale's application id, read as one
number (least significant byte first) and written in 25 base-24 digits over the product key
alphabet. The account name is the real user id's, cut to 20 characters.

Usage: machine_verification.py PASSPHRASE PAYEE AMOUNT DATE. Exit status 0 on success, 3 when
this computer has no usable machine id (the caller then skips).
"""
import hashlib
import hmac
import os
import pwd
import sys

APPLICATION_ID = bytes.fromhex("da3f9df6c2174cfc979ca82224f45f1e")
ALPHABET = "BCDFGHJKMPQRTVWXY2346789"


def product_key() -> str:
    try:
        with open("/etc/machine-id", encoding="ascii") as source:
            text = source.read().rstrip("\n")
        machine_id = bytes.fromhex(text)
    except (OSError, ValueError):
        return ""
    if len(text) != 32 or not any(machine_id):
        return ""
    number = int.from_bytes(hmac.new(machine_id, APPLICATION_ID, hashlib.sha256).digest()[:15], "little")
    digits = []
    for _ in range(25):
        number, digit = divmod(number, 24)
        digits.append(ALPHABET[digit])
    return "".join(reversed(digits))


def main() -> int:
    passphrase, payee, amount, date = sys.argv[1:5]
    key = product_key()
    if not key:
        return 3
    user = pwd.getpwuid(os.getuid()).pw_name[:20]
    text = (passphrase + key + user + payee + amount + date + passphrase).replace(" ", "")
    print(hashlib.md5(text.encode("cp1252")).hexdigest().upper())
    return 0


if __name__ == "__main__":
    sys.exit(main())
