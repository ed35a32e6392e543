#!/usr/bin/env python3
"""Turns a patch made by bsdiff (BSDIFF40: bzip2 blocks, sign-magnitude
little-endian 64-bit control values) into the update server's container:
"jbdiff40", big-endian 64-bit lengths, big-endian signed 32-bit control
triples, GZIP difference and extra blocks.

usage: bsdiff_to_container.py <bsdiff patch> <container out>
"""
import bz2
import gzip
import struct
import sys


def offtin(b):
    y = int.from_bytes(b[:8], "little")
    if y & (1 << 63):
        y = -(y & ~(1 << 63))
    return y


def main(src, dst):
    data = open(src, "rb").read()
    if data[:8] != b"BSDIFF40":
        sys.exit("not a bsdiff patch")
    clen, dlen, newsize = offtin(data[8:16]), offtin(data[16:24]), offtin(data[24:32])
    ctrl = bz2.decompress(data[32:32 + clen])
    diff = bz2.decompress(data[32 + clen:32 + clen + dlen])
    extra = bz2.decompress(data[32 + clen + dlen:])
    triples = bytearray()
    for i in range(0, len(ctrl), 8):
        triples += struct.pack(">i", offtin(ctrl[i:i + 8]))
    gdiff = gzip.compress(diff)
    gextra = gzip.compress(extra)
    with open(dst, "wb") as out:
        out.write(b"jbdiff40")
        out.write(struct.pack(">qqq", len(triples), len(gdiff), newsize))
        out.write(triples)
        out.write(gdiff)
        out.write(gextra)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
