"""Minimal PNG writer (standard library only): 8-bit RGBA, no interlace."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(width, height, rgba_bytes):
    """The PNG file for width x height RGBA pixels, row-major, top row first."""
    if len(rgba_bytes) != width * height * 4:
        raise ValueError("expected %d bytes of RGBA, got %d" % (width * height * 4, len(rgba_bytes)))
    stride = width * 4
    raw = b"".join(b"\x00" + bytes(rgba_bytes[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 9)) +
            _chunk(b"IEND", b""))


def write_png(path, width, height, rgba_bytes):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rgba_bytes))
