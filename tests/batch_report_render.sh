#!/usr/bin/env bash
# Renders the report of a small room in headless Chromium and checks that
# both charts are drawn: the bar colour must fill two separate bands of the
# page (the histogram, then the facility chart).
#   tests/batch_report_render.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PINGFEN_WINDOWS=$work/windows HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$PINGFEN_WINDOWS"

"$build/tools/sample-exam/pingfen-sample-exam" "$work/room" --build "$build" --room 16 >/dev/null
"$work/room/program/pingfen-batch" "$work/room" --out "$work/out" --jobs 2 >/dev/null

timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=1100,1400 \
  --screenshot="$work/report.png" "file://$work/out/report.html" >/dev/null 2>&1

python3 - "$work/report.png" <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    assert depth == 8 and colour in (2, 6), f"unexpected PNG format {depth}/{colour}"
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if kind == 1: line[x] = (line[x] + a) & 255
            elif kind == 2: line[x] = (line[x] + b) & 255
            elif kind == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, bpp, rows

width, bpp, rows = read_png(sys.argv[1])
bar = (0x3B, 0x6F, 0xB6)
def has_bar(line):
    return sum(1 for x in range(0, len(line), bpp) if tuple(line[x:x + 3]) == bar) >= 20
bands, inside = 0, False
for line in rows:
    hit = has_bar(line)
    if hit and not inside:
        bands += 1
    inside = hit
print(f"chart bands with bars: {bands}")
sys.exit(0 if bands >= 2 else 1)
PY
