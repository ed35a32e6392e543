#!/usr/bin/env python3
"""Writes the bzip2 twin (BSDIFF40, as Debian's bspatch reads it) of a patch
given as raw parts: big-endian 32-bit triples, difference bytes, extra bytes.

usage: make_bsdiff_twin.py <triples> <diff> <extra> <new size> <out>
"""
import bz2
import struct
import sys


def offtout(v):
    return (abs(v) | (1 << 63 if v < 0 else 0)).to_bytes(8, "little")


def main(triples, diff, extra, newsize, out):
    raw = open(triples, "rb").read()
    ctrl = b"".join(offtout(struct.unpack(">i", raw[i:i + 4])[0]) for i in range(0, len(raw), 4))
    c = bz2.compress(ctrl)
    d = bz2.compress(open(diff, "rb").read())
    e = bz2.compress(open(extra, "rb").read())
    with open(out, "wb") as f:
        f.write(b"BSDIFF40" + offtout(len(c)) + offtout(len(d)) + offtout(int(newsize)) + c + d + e)


if __name__ == "__main__":
    main(*sys.argv[1:6])
