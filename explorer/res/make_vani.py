#!/usr/bin/env python3
"""Writes vani.avi, the busy animation of the menu bar: 8 frames of 18 x 19 pixels, 8-bit
uncompressed, a dot circling a ring. Frame 7 is the resting frame. Run again after changing it."""
import math, struct

W, H, FRAMES = 18, 19, 8
STRIDE = (W + 3) & ~3

def chunk(tag, data):
    pad = b"\0" if len(data) % 2 else b""
    return tag + struct.pack("<I", len(data)) + data + pad

def lst(kind, data):
    return chunk(b"LIST", kind + data)

palette = [(0xC0, 0xC0, 0xC0), (0x80, 0x80, 0x80), (0x00, 0x00, 0x80), (0xFF, 0xFF, 0xFF)] + [(0, 0, 0)] * 252
def frame(n):
    rows = []
    cx, cy, r = (W - 1) / 2, (H - 1) / 2, 6.0
    ang = 2 * math.pi * n / FRAMES
    px, py = cx + r * math.cos(ang), cy + r * math.sin(ang)
    for y in range(H - 1, -1, -1):  # bottom-up DIB
        row = bytearray(STRIDE)
        for x in range(W):
            d = math.hypot(x - cx, y - cy)
            if math.hypot(x - px, y - py) <= 2.2:
                row[x] = 2
            elif abs(d - r) <= 0.7:
                row[x] = 1
        rows.append(bytes(row))
    return b"".join(rows)

frames = [frame(n) for n in range(FRAMES)]
size = STRIDE * H
avih = struct.pack("<IIIIIIIIII4I", 125000, size * 8, 0, 0x10, FRAMES, 0, 1, size, W, H, 0, 0, 0, 0)
strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, 8, 0, FRAMES, size, 0xFFFFFFFF, size, 0, 0, W, H)
bih = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, 0, size, 0, 0, 256, 0)
pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
strl = lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", bih + pal))
hdrl = lst(b"hdrl", chunk(b"avih", avih) + strl)
movi_data = b""
index = b""
offset = 4
for f in frames:
    index += struct.pack("<4sIII", b"00db", 0x10, offset, len(f))
    c = chunk(b"00db", f)
    movi_data += c
    offset += len(c)
movi = lst(b"movi", movi_data)
body = b"AVI " + hdrl + movi + chunk(b"idx1", index)
open("vani.avi", "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
