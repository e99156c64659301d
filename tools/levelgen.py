#!/usr/bin/env python3
"""Writes the tileset (assets/levels/tiles.tsj) and the first draft of Level 1
(assets/levels/level1.tmj). The committed files are the sources a designer edits in the Tiled
editor; run this only to start a level afresh (it overwrites level1.tmj).

    tools/levelgen.py tileset          # tiles.tsj only
    tools/levelgen.py level1           # tiles.tsj and level1.tmj
    tools/levelgen.py preview ATLAS    # assets/levels/tiles.png, the editor's view of the tiles,
                                       # cut from the generated atlas (build/generated/art/tiles)
"""
import json
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
LEVELS = os.path.join(ROOT, "assets", "levels")
T = 24          # pixels per tile = per world unit
COLUMNS = 10

# Local id -> (frame in the tiles atlas, collision). Collision: None = the whole tile,
# "none", "oneway" (top 9 px), or a polygon in pixels from the tile's top-left.
TILES = [
    ("ground/top", None), ("ground/top_left", None), ("ground/top_right", None), ("ground/top_single", None),
    ("ground/inner", None), ("ground/left", None), ("ground/right", None), ("ground/bottom", None),
    ("ground/bottom_left", None), ("ground/bottom_right", None),
    ("ground/slope45", [(0, 24), (24, 24), (24, 0)]),
    ("ground/slope22_low", [(0, 24), (24, 24), (24, 12)]),
    ("ground/slope22_high", [(0, 24), (24, 24), (24, 0), (0, 12)]),
    ("ground/slope45_left", [(0, 24), (24, 24), (0, 0)]),
    ("ground/slope22_low_left", [(0, 24), (24, 24), (0, 12)]),
    ("ground/slope22_high_left", [(0, 24), (24, 24), (24, 12), (0, 0)]),
    ("ground/oneway_left", "oneway"), ("ground/oneway", "oneway"), ("ground/oneway_right", "oneway"),
    ("ground/ladder", "none"),
]
ID = {frame.split("/")[1]: i for i, (frame, _) in enumerate(TILES)}


def prop(name, value, kind="string"):
    return {"name": name, "type": kind, "value": value}


def tileset():
    tiles = []
    for i, (frame, collision) in enumerate(TILES):
        t = {"id": i, "properties": [prop("frame", frame)]}
        if collision in ("none", "oneway"):
            t["properties"].append(prop("collision", collision))
        if collision == "oneway":
            t["objectgroup"] = {"type": "objectgroup", "draworder": "index", "name": "", "opacity": 1, "visible": True,
                                "x": 0, "y": 0, "objects": [{"id": 1, "name": "", "type": "", "x": 0, "y": 0,
                                                             "width": 24, "height": 9, "rotation": 0, "visible": True}]}
        elif isinstance(collision, list):
            t["objectgroup"] = {"type": "objectgroup", "draworder": "index", "name": "", "opacity": 1, "visible": True,
                                "x": 0, "y": 0, "objects": [{"id": 1, "name": "", "type": "", "x": 0, "y": 0,
                                                             "rotation": 0, "visible": True,
                                                             "polygon": [{"x": x, "y": y} for x, y in collision]}]}
        tiles.append(t)
    rows = (len(TILES) + COLUMNS - 1) // COLUMNS
    return {"type": "tileset", "version": "1.10", "tiledversion": "1.10.2", "name": "tiles",
            "tilewidth": T, "tileheight": T, "tilecount": len(TILES), "columns": COLUMNS, "margin": 0, "spacing": 0,
            "image": "tiles.png", "imagewidth": COLUMNS * T, "imageheight": rows * T,
            "properties": [prop("atlas", "art/tiles")], "tiles": tiles}


def level1():
    W, H = 144, 24
    ground = [[0] * W for _ in range(H)]     # [row from the top][column], gids (firstgid 1)
    planks = [[0] * W for _ in range(H)]

    def put(layer, x, y, name):              # y in world rows from the bottom
        layer[H - 1 - y][x] = ID[name] + 1

    # Surface height per column (in units) and the slope cells: (column, tile, row).
    height = [4] * W
    slopes = []

    def flat(x0, x1, h):
        for x in range(x0, x1):
            height[x] = h

    def ramp(x, tiles, base):
        for i, name in enumerate(tiles):
            slopes.append((x + i, name, base))
            height[x + i] = base

    flat(0, 20, 4)
    ramp(20, ["slope45"], 4); ramp(21, ["slope45"], 5)                       # 45 up
    flat(22, 32, 6)
    ramp(32, ["slope22_high_left", "slope22_low_left"], 5)                  # 22.5 down
    ramp(34, ["slope22_high_left", "slope22_low_left"], 4)
    flat(36, 50, 4)
    flat(50, 56, 0)                                                          # the pit of the moving platform
    flat(56, 62, 4)
    ramp(62, ["slope22_low", "slope22_high"], 4)                            # 22.5 up
    ramp(64, ["slope22_low", "slope22_high"], 5)
    flat(66, 80, 6)
    ramp(80, ["slope45_left"], 5); ramp(81, ["slope45_left"], 4)             # 45 down
    flat(82, 90, 4)
    flat(90, 93, 0)                                                          # a small pit to jump
    flat(93, 104, 4)
    ramp(104, ["slope45"], 4); ramp(105, ["slope45"], 5)
    flat(106, 144, 6)
    flat(0, 1, 14)                                                           # walls at both ends
    flat(143, 144, 14)

    for x in range(W):
        h = height[x]
        for y in range(h):
            if y == h - 1:
                left = height[x - 1] if x > 0 else h
                right = height[x + 1] if x + 1 < W else h
                name = "top"
                if left < h and right < h: name = "top_single"
                elif left < h: name = "top_left"
                elif right < h: name = "top_right"
            else:
                left = height[x - 1] if x > 0 else H
                right = height[x + 1] if x + 1 < W else H
                name = "left" if left <= y else "right" if right <= y else "inner"
            put(ground, x, y, name)
    for x, name, base in slopes:
        put(ground, x, base, name)

    def plank(x0, x1, y):
        for x in range(x0, x1):
            put(planks, x, y, "oneway_left" if x == x0 else "oneway_right" if x == x1 - 1 else "oneway")

    plank(24, 29, 9)      # over the first plateau: jump up through, drop back down
    plank(43, 47, 7)      # a short stair of planks
    plank(46, 50, 10)
    plank(85, 89, 7)
    plank(96, 101, 7)
    plank(112, 117, 9)
    plank(116, 121, 12)

    next_id = [1]

    def obj(name, cls, x, y, **extra):       # x, y in world units (y up): Tiled pixels
        o = {"id": next_id[0], "name": name, "type": cls, "x": x * T, "y": (H - y) * T, "width": 0, "height": 0,
             "rotation": 0, "visible": True}
        o.update(extra)
        next_id[0] += 1
        return o

    def point(name, cls, x, y, properties=None):
        o = obj(name, cls, x, y, point=True)
        if properties:
            o["properties"] = properties
        return o

    def rect(name, cls, x, y, w, h, properties=None):   # x, y: bottom-left in world units
        o = obj(name, cls, x, y + h, width=w * T, height=h * T)
        if properties:
            o["properties"] = properties
        return o

    markers = [point("PlayerSpawn", "", 3.5, 4), rect("CameraBounds", "", 0, 0, W, H)]
    path = obj("Platform path", "", 50.5, 3.5, polyline=[{"x": 0, "y": 0}, {"x": 4 * T, "y": 0}])
    objects = [
        point("CheckPoint 1", "CheckPoint", 40.5, 4),
        point("CheckPoint 2", "CheckPoint", 75.5, 6),
        point("Finish", "GameFinishFlag", 136.5, 6),
    ]
    mover = point("Moving Platform", "MovingPlatform", 50.5, 3.5)
    mover["properties"] = [prop("PlatformController.localWaypoints", path["id"], "object"),
                           prop("PlatformController.speed", 2.0, "float"),
                           prop("PlatformController.waitTime", 0.5, "float")]
    objects.append(mover)
    # Coins come with the pickups; until then the level has none. Their places, for then:
    # (8, 5) (9, 5) (10, 5) (25.5, 10.5) (26.5, 10.5) (27.5, 10.5) (47.5, 11.5) (52.5, 6) (58, 5) (59, 5)
    # (86.5, 8.5) (91.5, 6) (98.5, 8.5) (118.5, 13.5)
    zones = [
        rect("Pit", "zone", 50, 0, 6, 1, [prop("tag", "KillZone")]),
        rect("Small pit", "zone", 90, 0, 3, 1, [prop("tag", "KillZone")]),
    ]

    def tile_layer(lid, name, data, properties):
        return {"type": "tilelayer", "id": lid, "name": name, "x": 0, "y": 0, "width": W, "height": H,
                "opacity": 1, "visible": True, "properties": properties,
                "data": [g for row in data for g in row]}

    def object_layer(lid, name, objs):
        return {"type": "objectgroup", "id": lid, "name": name, "draworder": "topdown", "x": 0, "y": 0,
                "opacity": 1, "visible": True, "objects": objs}

    return {
        "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
        "renderorder": "right-down", "infinite": False, "width": W, "height": H, "tilewidth": T, "tileheight": T,
        "backgroundcolor": "#8fc8e8", "compressionlevel": -1,
        "nextlayerid": 7, "nextobjectid": next_id[0] + 1,
        "tilesets": [{"firstgid": 1, "source": "tiles.tsj"}],
        "layers": [
            tile_layer(1, "Ground", ground, [prop("collision", "solid")]),
            tile_layer(2, "Platforms", planks, [prop("collision", "oneway")]),
            object_layer(3, "Markers", markers + [path]),
            object_layer(4, "Objects", objects),
            object_layer(5, "Zones", zones),
        ],
    }


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, color = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and color == 6, "only RGBA8 atlases"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, rows


def write_png(path, w, h, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    chunk = lambda k, b: struct.pack(">I", len(b)) + k + b + struct.pack(">I", zlib.crc32(k + b) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview(atlas):
    table = json.load(open(atlas + ".json"))
    w, h, src = read_png(atlas + ".png")
    rows_out = (len(TILES) + COLUMNS - 1) // COLUMNS
    out = [bytearray(COLUMNS * T * 4) for _ in range(rows_out * T)]
    for i, (frame, _) in enumerate(TILES):
        r = table["frames"][frame]["frame"]
        ox, oy = (i % COLUMNS) * T, (i // COLUMNS) * T
        for y in range(T):
            out[oy + y][ox * 4:(ox + T) * 4] = src[r["y"] + y][r["x"] * 4:(r["x"] + T) * 4]
    write_png(os.path.join(LEVELS, "tiles.png"), COLUMNS * T, rows_out * T, out)


def dump(name, doc):
    os.makedirs(LEVELS, exist_ok=True)
    with open(os.path.join(LEVELS, name), "w") as f:
        # One tile row per line keeps the committed map readable and its diffs small.
        grids = {}
        for layer in doc.get("layers", []):
            if "data" in layer:
                key = "@@data%d@@" % layer["id"]
                w = layer["width"]
                rows = [", ".join(str(g) for g in layer["data"][i:i + w]) for i in range(0, len(layer["data"]), w)]
                grids[key] = "[\n   " + ",\n   ".join(rows) + "]"
                layer["data"] = key
        text = json.dumps(doc, indent=1)
        for key, grid in grids.items():
            text = text.replace('"%s"' % key, grid)
        f.write(text + "\n")


if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else "level1"
    if what == "preview":
        preview(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "generated", "art", "tiles"))
    else:
        dump("tiles.tsj", tileset())
        if what == "level1":
            dump("level1.tmj", level1())
