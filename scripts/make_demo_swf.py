#!/usr/bin/env python3
"""Writes a tiny uncompressed Flash movie: 200 x 150 pixels, a background
colour and FRAMES empty frames at RATE per second (a stand-in demonstration).

    make_demo_swf.py OUT.Swf [FRAMES] [RATE]
"""
import struct
import sys


def make_swf(frames: int, rate: int, rgb=(0x20, 0x60, 0xA0)) -> bytes:
    nbits = 15
    bits = [nbits >> i & 1 for i in range(4, -1, -1)]
    for value in (0, 200 * 20, 0, 150 * 20):  # the frame RECT in twips
        bits += [value >> i & 1 for i in range(nbits - 1, -1, -1)]
    bits += [0] * (-len(bits) % 8)
    body = bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))
    body += struct.pack("<HH", rate << 8, frames)
    body += struct.pack("<H", 9 << 6 | 3) + bytes(rgb)  # SetBackgroundColor
    body += struct.pack("<H", 1 << 6) * frames  # ShowFrame
    body += struct.pack("<H", 0)  # End
    return b"FWS" + bytes([8]) + struct.pack("<I", 8 + len(body)) + body


if __name__ == "__main__":
    out = sys.argv[1]
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    rate = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    with open(out, "wb") as f:
        f.write(make_swf(frames, rate))
