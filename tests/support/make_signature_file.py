#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes an encrypted Fernvale signature file from a picture file and a password.

A second, independent implementation of the signature file layout, for the tests: its own
Blowfish (with the initial P-array and S-boxes computed from the hexadecimal digits of pi, as the
cipher defines them) and SHA-1 from the standard library. Nothing of Fernvale's own code is used.

    make_signature_file.py PICTURE PASSWORD OUTPUT [--key-suffix TEXT]

The password and the suffix are taken as code page 1252 bytes.
"""

import argparse
import hashlib
import sys

DEFAULT_KEY_SUFFIX = "4&QX)9!HM#P+~ZRT$="
MASK = 0xFFFFFFFF


def pi_words(count):
    """The first `count` 32-bit words of the fractional part of pi (Machin's formula)."""
    bits = 32 * count + 64
    unity = 1 << bits

    def arccot(x):
        total = term = unity // x
        n, sign = 3, -1
        while term:
            term //= x * x
            total += sign * (term // n)
            n, sign = n + 2, -sign
        return total

    pi = 4 * (4 * arccot(5) - arccot(239))
    fraction = pi - (3 << bits)
    return [(fraction >> (bits - 32 * (i + 1))) & MASK for i in range(count)]


INITIAL = pi_words(18 + 4 * 256)


class Blowfish:
    def __init__(self, key):
        assert 1 <= len(key) <= 56
        self.p = list(INITIAL[:18])
        self.s = [list(INITIAL[18 + 256 * i : 18 + 256 * (i + 1)]) for i in range(4)]
        at = 0
        for i in range(18):
            word = 0
            for _ in range(4):
                word = (word << 8) | key[at % len(key)]
                at += 1
            self.p[i] ^= word
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self.encrypt_halves(left, right)
            self.p[i], self.p[i + 1] = left, right
        for box in self.s:
            for i in range(0, 256, 2):
                left, right = self.encrypt_halves(left, right)
                box[i], box[i + 1] = left, right

    def f(self, x):
        s = self.s
        return ((((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) & MASK) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF]) & MASK

    def encrypt_halves(self, left, right):
        for i in range(16):
            left ^= self.p[i]
            right ^= self.f(left)
            left, right = right, left
        left, right = right, left
        right ^= self.p[16]
        left ^= self.p[17]
        return left, right

    def decrypt_halves(self, left, right):
        for i in range(17, 1, -1):
            left ^= self.p[i]
            right ^= self.f(left)
            left, right = right, left
        left, right = right, left
        right ^= self.p[1]
        left ^= self.p[0]
        return left, right

    def encrypt_block(self, block):
        left, right = self.encrypt_halves(int.from_bytes(block[:4], "big"), int.from_bytes(block[4:], "big"))
        return left.to_bytes(4, "big") + right.to_bytes(4, "big")

    def decrypt_block(self, block):
        left, right = self.decrypt_halves(int.from_bytes(block[:4], "big"), int.from_bytes(block[4:], "big"))
        return left.to_bytes(4, "big") + right.to_bytes(4, "big")


def xor(a, b):
    return bytes(x ^ y for x, y in zip(a, b))


def chain_encrypt(cipher, chaining_value, data):
    """Cipher block chaining; a last partial block is xored with the start of E(chaining value)."""
    out = bytearray()
    whole = len(data) - len(data) % 8
    for at in range(0, whole, 8):
        chaining_value = cipher.encrypt_block(xor(data[at : at + 8], chaining_value))
        out += chaining_value
    if whole < len(data):
        out += xor(data[whole:], cipher.encrypt_block(chaining_value))
    return bytes(out)


def signature_key(password, suffix):
    return hashlib.sha1(password + suffix).digest() + b"\xff" * 12


def signature_file(picture, password, suffix):
    key = signature_key(password, suffix)
    cipher = Blowfish(key)
    initial = cipher.encrypt_block(bytes(8))
    return chain_encrypt(cipher, initial, key) + chain_encrypt(cipher, initial, picture)


def check_cipher():
    """Eric Young's published Blowfish vectors: an ECB pair and the chaining-mode example."""
    vectors = [
        ("0000000000000000", "0000000000000000", "4ef997456198dd78"),
        ("fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"),
        ("f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080"),
    ]
    for key, plain, expected in vectors:
        cipher = Blowfish(bytes.fromhex(key))
        if cipher.encrypt_block(bytes.fromhex(plain)).hex() != expected:
            sys.exit("make_signature_file: Blowfish does not match the published vectors")
        if cipher.decrypt_block(bytes.fromhex(expected)).hex() != plain:
            sys.exit("make_signature_file: Blowfish decryption does not match the published vectors")
    cipher = Blowfish(bytes.fromhex("0123456789abcdeff0e1d2c3b4a59687"))
    data = b"7654321 Now is the time for \0" + bytes(3)
    expected = "6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc"
    if chain_encrypt(cipher, bytes.fromhex("fedcba9876543210"), data).hex() != expected:
        sys.exit("make_signature_file: chaining does not match the published vector")


def main():
    parser = argparse.ArgumentParser(description="Write an encrypted Fernvale signature file.")
    parser.add_argument("picture")
    parser.add_argument("password")
    parser.add_argument("output")
    parser.add_argument("--key-suffix", default=DEFAULT_KEY_SUFFIX)
    args = parser.parse_args()
    check_cipher()
    with open(args.picture, "rb") as f:
        picture = f.read()
    data = signature_file(picture, args.password.encode("cp1252"), args.key_suffix.encode("cp1252"))
    with open(args.output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
