#!/usr/bin/env python3
"""Writes the zlib streams that the decompressor's tests unpack, each beside its plaintext.

Usage: make_zlib_fixtures.py OUTPUT_DIR

For every case NAME the folder gets NAME.z (the zlib stream as the ROM carries it after its
header word) and, when the stream is valid, NAME.plain (what it must unpack to). The streams
come from Python's zlib, the peer the game's decoder is checked against.
"""
import os
import random
import sys
import zlib


def text(n, seed):
    """Plaintext with repeats near and far, so every window size gets back references."""
    rng = random.Random(seed)
    words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(300)]
    out = bytearray()
    while len(out) < n:
        out += rng.choice(words) + b" "
        if rng.random() < 0.05:
            out += bytes(rng.randrange(256) for _ in range(rng.randint(1, 40)))
    return bytes(out[:n])


def noise(n, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) for _ in range(n))


def compress(data, level=6, wbits=15, strategy=zlib.Z_DEFAULT_STRATEGY, zdict=None):
    args = dict(level=level, method=zlib.DEFLATED, wbits=wbits, memLevel=8, strategy=strategy)
    if zdict is not None:
        args["zdict"] = zdict
    c = zlib.compressobj(**args)
    return c.compress(data) + c.flush()


def stored_of_length(target):
    """A stored-block stream of exactly target bytes (chunk-boundary cases)."""
    n = target - 11
    while True:
        s = compress(noise(n, target), level=0)
        if len(s) == target:
            return noise(n, target), s
        n += target - len(s)


def cases():
    yield "stored", text(3000, 1), compress(text(3000, 1), level=0)
    yield "fixed", text(5000, 2), compress(text(5000, 2), level=9, strategy=zlib.Z_FIXED)
    yield "dynamic", text(60000, 3), compress(text(60000, 3), level=9)
    yield "empty_plain", b"", compress(b"")
    for wbits in range(9, 16):
        plain = text(40000, 10 + wbits)
        yield f"window_{wbits}", plain, compress(plain, wbits=wbits)
    for target in (6143, 6144, 6145, 12289):
        plain, stream = stored_of_length(target)
        yield f"stream_{target}", plain, stream
    plain = text(4000, 4)
    yield "trailing_bytes", plain, compress(plain) + noise(7000, 5)
    # Failures: no plaintext.
    yield "preset_dictionary", None, compress(text(2000, 6), zdict=b"the dictionary the game does not have")
    bad = bytearray(compress(text(2000, 7)))
    bad[-1] ^= 0x01
    yield "bad_adler32", None, bytes(bad)
    yield "truncated", None, compress(text(20000, 8))[:-10]
    bad = bytearray(compress(text(2000, 9)))
    bad[1] ^= 0x01
    yield "bad_header_check", None, bytes(bad)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, plain, stream in cases():
        if plain is not None:
            assert zlib.decompressobj().decompress(stream) == plain
            with open(os.path.join(out, name + ".plain"), "wb") as f:
                f.write(plain)
        with open(os.path.join(out, name + ".z"), "wb") as f:
            f.write(stream)


if __name__ == "__main__":
    main()
