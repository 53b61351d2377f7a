#!/usr/bin/env python3
"""Writes a small front-view picture of every skin of the skin catalogue (content/Sprites/Skins/):
each part of the skin's model template drawn flat in its material's colour, nearest parts last,
as "<skin file> Preview.png", with the Sprite asset "<skin file>.json" that the skin record's
Avatar names. The shop shows these pictures.

Run from the repository root after changing a skin model or its materials:
    python3 tools/make_skin_previews.py"""

import json
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
CONTENT = os.path.join(ROOT, "content")
SIZE = 128             # picture side [px]
SPAN = 2.4             # model units across the picture (the character is about 2 tall)
CENTRE_Y = 0.05        # model height shown at the picture's centre
BACKGROUND = (232, 244, 252, 255)
SAMPLES = 3            # per pixel side, for smooth edges


def load(path):
    with open(os.path.join(CONTENT, path + ".json")) as f:
        return json.load(f)


def colour_of(material_path):
    fields = load(material_path).get("fields", {})
    for entry in fields.get("colors", []):
        if entry.get("name") == "_Color":
            text = entry["value"].lstrip("#")
            rgba = [int(text[i:i + 2], 16) for i in range(0, len(text), 2)]
            return tuple(rgba + [255] * (4 - len(rgba)))
    return (200, 200, 200, 255)


def parts(node, origin=(0.0, 0.0, 0.0), scale=(1.0, 1.0, 1.0)):
    """(mesh, centre, half extents, z-rotation, colour) of every drawn part, in model space."""
    pos = node.get("localPosition", [0, 0, 0])
    s = node.get("localScale", [1, 1, 1])
    centre = tuple(origin[i] + pos[i] * scale[i] for i in range(3))
    world_scale = tuple(scale[i] * s[i] for i in range(3))
    turn = (node.get("localRotation") or [0, 0, 0])[2]
    comps = {c["class"]: c.get("fields", {}) for c in node.get("components", [])}
    if "MeshFilter" in comps and "MeshRenderer" in comps:
        materials = comps["MeshRenderer"].get("materials", [])
        colour = colour_of(materials[0]) if materials else (200, 200, 200, 255)
        mesh = comps["MeshFilter"].get("mesh", "Cube")
        # Unit meshes: cube and sphere 1 across; capsule and cylinder 1 across and 2 tall.
        tall = 2.0 if mesh in ("Capsule", "Cylinder") else 1.0
        half = (world_scale[0] * 0.5, world_scale[1] * 0.5 * tall)
        yield mesh, centre, half, turn, colour
    for child in node.get("children", []):
        yield from parts(child, centre, world_scale)


def inside(mesh, half, x, y):
    hx, hy = max(half[0], 1e-6), max(half[1], 1e-6)
    if mesh == "Sphere":
        return (x / hx) ** 2 + (y / hy) ** 2 <= 1
    if mesh == "Capsule":
        r = hx
        core = max(hy - r, 0)
        dy = max(abs(y) - core, 0)
        return abs(x) <= r and (x * x + dy * dy) <= r * r
    return abs(x) <= hx and abs(y) <= hy


def render(model_path):
    shapes = sorted(parts(load(model_path)["template"]), key=lambda p: p[1][2])
    pixels = bytearray()
    for row in range(SIZE):
        pixels.append(0)  # PNG filter type of the row
        for column in range(SIZE):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (column + (sx + 0.5) / SAMPLES) / SIZE - 0.5
                    v = 0.5 - (row + (sy + 0.5) / SAMPLES) / SIZE
                    # Seen from the front: the model's +x is the picture's left.
                    mx, my = -u * SPAN, CENTRE_Y + v * SPAN
                    colour = BACKGROUND
                    for mesh, centre, half, turn, c in shapes:
                        a = math.radians(-turn)
                        dx, dy = -(mx - centre[0]), my - centre[1]
                        lx = dx * math.cos(a) - dy * math.sin(a)
                        ly = dx * math.sin(a) + dy * math.cos(a)
                        if inside(mesh, half, lx, ly):
                            alpha = c[3] / 255
                            colour = tuple(round(colour[i] * (1 - alpha) + c[i] * alpha) for i in range(3)) + (255,)
                    for i in range(4):
                        acc[i] += colour[i]
            pixels.extend(round(a / (SAMPLES * SAMPLES)) for a in acc)
    return bytes(pixels)


def png(raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out_dir = os.path.join(CONTENT, "Sprites", "Skins")
    os.makedirs(out_dir, exist_ok=True)
    for entry in load("Datas/_List/Skins")["fields"]["Datas"]:
        record_path = os.path.join(CONTENT, entry + ".json")
        with open(record_path) as f:
            record = json.load(f)
        fields = record["fields"]
        name = os.path.basename(entry)
        with open(os.path.join(out_dir, name + " Preview.png"), "wb") as f:
            f.write(png(render(fields["ModelPrefab"])))
        sprite = {"class": "Sprite", "fields": {"texture": "Sprites/Skins/" + name + " Preview",
                                                "rect": [0, 0, SIZE, SIZE], "pixelsPerUnit": 100}}
        with open(os.path.join(out_dir, name + ".json"), "w") as f:
            f.write(json.dumps(sprite) + "\n")
        if fields.get("Avatar") != "Sprites/Skins/" + name:
            # Keep the record's own layout: only the Avatar line is added after the name.
            with open(record_path) as f:
                text = f.read()
            marker = '    "Description": '
            line = '    "Avatar": "Sprites/Skins/' + name + '",\n'
            text = text.replace(marker, line + marker, 1) if '"Avatar"' not in text else text
            with open(record_path, "w") as f:
                f.write(text)
        print("wrote", name)


if __name__ == "__main__":
    main()
