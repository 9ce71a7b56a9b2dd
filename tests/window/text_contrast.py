#!/usr/bin/python3
"""Prints the contrast ratio of the strongest pixel in an area of a
picture against the area's top-left pixel (the background beside the text).

Usage: text_contrast.py PICTURE.ppm LEFT TOP WIDTH HEIGHT"""

import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", "an 8-bit binary PPM"
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


width, height, pixels = read_ppm(sys.argv[1])
left, top, w, h = (int(v) for v in sys.argv[2:6])


def pixel(x, y):
    at = 3 * (y * width + x)
    return tuple(pixels[at:at + 3])


background = pixel(left, top)
strongest = max(contrast(pixel(x, y), background)
                for y in range(top, min(top + h, height)) for x in range(left, min(left + w, width)))
print(f"{strongest:.2f} {luminance(background):.3f}")
