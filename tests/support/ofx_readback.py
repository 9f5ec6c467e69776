#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads an OFX or QFX statement with ofxparse (python3-ofxparse), a reader independent of libofx,
# and prints what it found, one tab-separated line each, UTF-8:
#   balance <cents> <YYYY-MM-DD>
#   line <YYYY-MM-DD> <cents> <check number or empty> <FITID> <payee> <memo>
import sys
from decimal import Decimal

from ofxparse import OfxParser


def cents(amount):
    return int((Decimal(amount) * 100).to_integral_value())


def main(path):
    with open(path, "rb") as f:
        ofx = OfxParser.parse(f)
    statement = ofx.account.statement
    out = []
    if getattr(statement, "balance", None) is not None:
        out.append("balance\t%d\t%s" % (cents(statement.balance), statement.balance_date.strftime("%Y-%m-%d")))
    for t in statement.transactions:
        out.append("line\t%s\t%d\t%s\t%s\t%s\t%s" % (t.date.strftime("%Y-%m-%d"), cents(t.amount), t.checknum or "",
                                                    t.id, t.payee or "", t.memo or ""))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1])
