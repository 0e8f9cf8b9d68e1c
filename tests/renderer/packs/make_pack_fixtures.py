#!/usr/bin/env python3
"""Writes the texture-pack fixtures into the folder given: archives made by zipfile and by the
zip tool, PNG images written with zlib, and manifest.json, which says what zipfile itself reads
back from every archive (names, sizes, methods, folder marks and contents)."""
import json
import os
import random
import struct
import subprocess
import sys
import zipfile
import zlib

out = sys.argv[1]
rng = random.Random(63)


def noise(n):
    return bytes(rng.randrange(256) for _ in range(n))


def text(n):
    words = [b"grass", b"ball", b"net", b"kit", b"stand "]
    data = b""
    while len(data) < n:
        data += rng.choice(words)
    return data[:n]


def add(zf, name, data, method, **kw):
    info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
    info.compress_type = method
    with zf.open(info, "w", **kw) as f:
        f.write(data)


def folder(zf, name):
    info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
    info.external_attr = 0o40755 << 16 | 0x10
    zf.writestr(info, b"")


with zipfile.ZipFile(os.path.join(out, "mixed.tsz"), "w") as zf:
    add(zf, "a.png", noise(3000), zipfile.ZIP_STORED)
    add(zf, "sub/b.dds", text(20000), zipfile.ZIP_DEFLATED)
    add(zf, "c.bin", text(500), zipfile.ZIP_BZIP2)
    add(zf, "d.bin", text(500), zipfile.ZIP_LZMA)
    add(zf, "x\\y.png", text(700), zipfile.ZIP_DEFLATED)
    add(zf, "dup.png", b"first", zipfile.ZIP_STORED)
    folder(zf, "folder/")
    add(zf, "textures/x.png", text(90), zipfile.ZIP_DEFLATED)
    folder(zf, "textures/")
    add(zf, "texturesX/y.png", b"outside", zipfile.ZIP_STORED)
    add(zf, "other/z.png", b"other", zipfile.ZIP_STORED)
    add(zf, "empty.txt", b"", zipfile.ZIP_STORED)
    add(zf, "big.bin", text(300000), zipfile.ZIP_DEFLATED)
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        add(zf, "dup.png", text(400), zipfile.ZIP_DEFLATED)

with zipfile.ZipFile(os.path.join(out, "zip64.tsz"), "w") as zf:
    add(zf, "stored64.png", noise(5000), zipfile.ZIP_STORED, force_zip64=True)
    add(zf, "deflated64.dds", text(9000), zipfile.ZIP_DEFLATED, force_zip64=True)

with zipfile.ZipFile(os.path.join(out, "empty.tsz"), "w") as zf:
    pass

tool = os.path.join(out, "tool")
os.makedirs(os.path.join(tool, "pack", "deep"), exist_ok=True)
for name, data in [("tessera.json", b'{"textures": []}\n'), ("pack/one.png", noise(1000)),
                   ("pack/deep/two.dds", text(40000)), ("pack/deep/three.png", text(10))]:
    with open(os.path.join(tool, name), "wb") as f:
        f.write(data)
subprocess.run(["zip", "-q", "-r", "-X", "../tool.tsz", "."], cwd=tool, check=True)

manifest = {}
for archive in ["mixed.tsz", "zip64.tsz", "empty.tsz", "tool.tsz"]:
    entries = []
    with zipfile.ZipFile(os.path.join(out, archive)) as zf:
        for info in zf.infolist():
            data = b"" if info.compress_type not in (0, 8) or info.is_dir() else zf.open(info).read()
            entries.append({"name": info.filename, "size": info.file_size, "method": info.compress_type,
                            "folder": info.is_dir(), "data": data.hex()})
    manifest[archive] = entries
with open(os.path.join(out, "manifest.json"), "w") as f:
    json.dump(manifest, f)


def png(path, width, height, channels, pixel):
    rows = b""
    for y in range(height):
        rows += b"\0" + bytes(v for x in range(width) for v in pixel(x, y)[:channels])
    color_type = {3: 2, 4: 6}[channels]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


# The tests compute the same pixels.
def pattern(x, y):
    return ((x * 2) & 255, (y * 5) & 255, (x + y) & 255, (255 - x) & 255)


png(os.path.join(out, "rgba_100x50.png"), 100, 50, 4, pattern)
png(os.path.join(out, "rgb_256x3.png"), 256, 3, 3, pattern)
