"""Reads the screenshots xwd writes (ZPixmap, 24 or 32 bits per pixel) and saves them as PNG."""
import struct
import zlib


class Shot:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = struct.unpack(">25I", data[:100])
        header_size, version, pixmap_format = fields[0], fields[1], fields[2]
        if version != 7 or pixmap_format != 2:
            raise ValueError("not a ZPixmap xwd file")
        self.width, self.height = fields[4], fields[5]
        self.lsb_first = fields[7] == 0
        self.bits_per_pixel = fields[11]
        self.bytes_per_line = fields[12]
        ncolors = fields[19]
        self.pixels = data[header_size + ncolors * 12:]
        if self.bits_per_pixel not in (24, 32):
            raise ValueError("unsupported depth %d" % self.bits_per_pixel)

    def rgb(self, x, y):
        step = self.bits_per_pixel // 8
        at = y * self.bytes_per_line + x * step
        raw = self.pixels[at:at + step]
        value = int.from_bytes(raw, "little" if self.lsb_first else "big")
        return (value >> 16) & 255, (value >> 8) & 255, value & 255

    def save_png(self, path):
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)
            for x in range(self.width):
                rows.extend(self.rgb(x, y))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
            f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    import sys
    Shot(sys.argv[1]).save_png(sys.argv[2])
