"""A small PNG writer for the content generators (standard library only)."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(width, height, rgba_bytes):
    """The PNG file of an RGBA picture (row-major, top row first, 4 bytes a pixel)."""
    if width <= 0 or height <= 0:
        raise ValueError("a PNG needs a positive size, got %dx%d" % (width, height))
    if len(rgba_bytes) != width * height * 4:
        raise ValueError("expected %d bytes of RGBA for %dx%d, got %d" % (width * height * 4, width, height, len(rgba_bytes)))
    stride = width * 4
    raw = b"".join(b"\x00" + bytes(rgba_bytes[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 9)) +
            _chunk(b"IEND", b""))


def write_png(path, width, height, rgba_bytes):
    """Writes an RGBA picture (row-major, top row first) as a PNG file."""
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, rgba_bytes))
