#!/usr/bin/env python3
"""Draws the small UI pictures that are plain shapes (booster icons and button backgrounds, the
ranking's row backgrounds and medals, the rating stars, the settings switches) as PNG files next
to their Sprite assets, and points each asset's "texture" at its picture. Pictures that the
screens tint by an Image colour are drawn white; the others carry their own colours.

Run from the repository root after changing a shape:
    python3 tools/make_ui_icons.py"""

import json
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")
SAMPLES = 3  # per pixel side, for smooth edges

WHITE = (255, 255, 255, 255)
SWITCH = 200 / 90  # the switches' width over their height (their Sprite rect)


# Shapes: each takes a point (x, y) in units of the picture's height (origin top-left, y down) and
# says whether it is inside. A picture is a list of (shape, colour), later ones drawn over.

def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def star(cx, cy, outer, inner):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(points)


def chevron(cx, top, half_width, height, thickness):
    return polygon([(cx, top), (cx + half_width, top + height), (cx + half_width - thickness, top + height + thickness * 0.6),
                    (cx, top + thickness * 1.2), (cx - half_width + thickness, top + height + thickness * 0.6),
                    (cx - half_width, top + height)])


def difference(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


PICTURES = {
    # Tinted by the booster button's colour; "in use" gets a bright rim and a lighter face.
    "Boosters/Booster Normal": [(rounded_rect(0.02, 0.02, 0.98, 0.98, 0.16), WHITE)],
    "Boosters/Booster In Use": [
        (rounded_rect(0.02, 0.02, 0.98, 0.98, 0.16), WHITE),
        (rounded_rect(0.09, 0.09, 0.91, 0.91, 0.11), (205, 205, 205, 255)),
    ],
    "Boosters/Double Jump": [
        (circle(0.5, 0.5, 0.47), (255, 255, 255, 235)),
        (chevron(0.5, 0.17, 0.28, 0.22, 0.1), (44, 120, 200, 255)),
        (chevron(0.5, 0.43, 0.28, 0.22, 0.1), (44, 120, 200, 255)),
        (rounded_rect(0.3, 0.8, 0.7, 0.86, 0.03), (44, 120, 200, 255)),
    ],
    "Boosters/Jetpack": [
        (circle(0.5, 0.5, 0.47), (255, 255, 255, 235)),
        (polygon([(0.28, 0.72), (0.36, 0.93), (0.44, 0.72)]), (245, 120, 30, 255)),
        (polygon([(0.56, 0.72), (0.64, 0.93), (0.72, 0.72)]), (245, 120, 30, 255)),
        (rounded_rect(0.24, 0.2, 0.48, 0.74, 0.1), (90, 100, 112, 255)),
        (rounded_rect(0.52, 0.2, 0.76, 0.74, 0.1), (90, 100, 112, 255)),
        (rounded_rect(0.44, 0.3, 0.56, 0.62, 0.03), (60, 66, 74, 255)),
        (circle(0.36, 0.33, 0.05), (120, 200, 255, 255)),
        (circle(0.64, 0.33, 0.05), (120, 200, 255, 255)),
    ],
    # Row backgrounds, stretched over the row: the player's row stands out in warm orange.
    "Rank/Rank Bot": [(rounded_rect(0, 0, 1, 1, 0.0), (20, 28, 40, 170))],
    "Rank/Rank Player": [
        (rounded_rect(0, 0, 1, 1, 0.0), (255, 255, 255, 255)),
        (rounded_rect(0, 0.08, 1, 0.92, 0.0), (242, 153, 26, 235)),
    ],
    "Rank/Rank Top 1": [(circle(0.5, 0.5, 0.46), (255, 200, 40, 255)), (star(0.5, 0.52, 0.3, 0.13), (255, 240, 170, 255))],
    "Rank/Rank Top 2": [(circle(0.5, 0.5, 0.46), (190, 198, 208, 255)), (star(0.5, 0.52, 0.3, 0.13), (240, 244, 248, 255))],
    "Rank/Rank Top 3": [(circle(0.5, 0.5, 0.46), (205, 127, 60, 255)), (star(0.5, 0.52, 0.3, 0.13), (245, 200, 160, 255))],
    # Tinted gold by the rating screen: a full star, and an outlined one for the stars not chosen.
    "Rate/Star Active": [(star(0.5, 0.53, 0.48, 0.2), WHITE)],
    "Rate/Star Inactive": [(difference(star(0.5, 0.53, 0.48, 0.2), star(0.5, 0.53, 0.36, 0.15)), WHITE),
                           (star(0.5, 0.53, 0.36, 0.15), (255, 255, 255, 70))],
    # Switches in their own colours: knob right on green, knob left on grey; the knob keeps to the
    # end so that the ON / OFF label centred on the switch stays readable.
    "Settings/Toggle On": [(rounded_rect(0.04, 0.04, SWITCH - 0.04, 0.96, 0.46), (76, 186, 90, 255)),
                           (circle(SWITCH - 0.4, 0.5, 0.3), WHITE)],
    "Settings/Toggle Off": [(rounded_rect(0.04, 0.04, SWITCH - 0.04, 0.96, 0.46), (150, 158, 168, 255)),
                            (circle(0.4, 0.5, 0.3), (235, 238, 242, 255))],
}


def render(shapes, width, height):
    # Shapes work in units of the picture's height: x runs over 0..width/height.
    pixels = bytearray()
    for row in range(height):
        pixels.append(0)  # PNG filter type of the row
        for column in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (column + (sx + 0.5) / SAMPLES) / height
                    y = (row + (sy + 0.5) / SAMPLES) / height
                    colour = (0, 0, 0, 0)
                    for inside, c in shapes:
                        if inside(x, y):
                            colour = over(c, colour)
                    for i in range(3):
                        acc[i] += colour[i] * colour[3]
                    acc[3] += colour[3]
            a = acc[3] / (SAMPLES * SAMPLES)
            rgb = [int(round(acc[i] / acc[3])) if acc[3] > 0 else 255 for i in range(3)]
            pixels.extend(bytes(rgb + [int(round(a))]))
    return bytes(pixels)


def over(top, below):
    ta = top[3] / 255
    ba = below[3] / 255
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0, 0, 0, 0)
    rgb = tuple(int(round((top[i] * ta + below[i] * ba * (1 - ta)) / a)) for i in range(3))
    return rgb + (int(round(a * 255)),)


def png(raw, width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    for name, shapes in PICTURES.items():
        asset_path = os.path.join(CONTENT, "Sprites", name + ".json")
        with open(asset_path) as f:
            asset = json.load(f)
        rect = asset["fields"]["rect"]
        width, height = int(rect[2]), int(rect[3])
        picture = os.path.join(CONTENT, "Sprites", name + " Picture.png")
        with open(picture, "wb") as f:
            f.write(png(render(shapes, width, height), width, height))
        asset["fields"]["texture"] = "Sprites/" + name + " Picture"
        asset["fields"]["rect"] = [0, 0, width, height]
        with open(asset_path, "w") as f:
            json.dump(asset, f)
            f.write("\n")
        print("wrote", os.path.relpath(picture, ROOT))


if __name__ == "__main__":
    main()
