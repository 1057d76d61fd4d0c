"""The online maps' levels: a short description per map turned into scene objects.

Sections: the description format, the level descriptions, building (boxes, ramps, stairs, rooms, lights), the
overview camera, materials.

Every piece is a unit cube drawn and collided by the same object: its scale is the box, its `BoxCollider` is the
unit box, so what a player sees is what stops him. Floor tiles' tops lie at y = 0.

A description (rectangles are x0, z0, x1, z1 in metres, heights in metres, `mat` a name of the map's palette):
  size      the floor's width (square, centred on the origin); a wall `edge` high runs round it
  palette   material name to colour ("#RRGGBB")
  floor     tiles (x0, z0, x1, z1, mat) laid over the base tile (palette "ground"), which lies 1 cm lower
  boxes     solid blocks standing on the floor (x0, z0, x1, z1, height, mat): walls, cover, buildings, platforms
  rooms     hollow rooms (x0, z0, x1, z1, height, mat, doors), walls 0.5 m thick; doors (side, centre, width)
            with side one of "n" (+z), "s" (-z), "e" (+x), "w" (-x)
  ramps     slopes (x0, z0, x1, z1, height, towards, mat) rising to `height` towards "n", "s", "e" or "w"
  stairs    the same footprint as steps of at most 0.25 m
  sun       (pitch, yaw, colour, intensity) of the directional light; lamps (x, y, z, range, colour)
  sky       the overview camera's clear colour
"""
import json
import math

WALL = 0.5  # thickness of room walls
STEP = 0.25  # the highest stair step (a character steps up 0.3 m)
RAMP_SLAB = 0.4

# ---- the level descriptions ----

LEVELS = {
    # A walled square for a few players. The middle (|x| < 8) stays open: the sides see each other from their
    # spawn lines; cover, a corner platform and its stairs stand along the side walls.
    "Arena": {
        "size": 30, "edge": 3, "sky": "#8FA9C9",
        "palette": {"ground": "#7A7F86", "wall": "#9C8F7E", "red": "#8E4A44", "blue": "#44608E", "crate": "#9A6B3C",
                    "stone": "#6F737A"},
        "floor": [(-9, -15, 9, -8, "red"), (-9, 8, 9, 15, "blue")],
        "boxes": [(-13, -2, -10, 2, 1.2, "crate"), (10, -2, 13, 2, 1.2, "crate"),
                  (-12, 5, -10, 7, 2.2, "stone"), (10, -7, 12, -5, 2.2, "stone"),
                  (-15, -15, -12, -11, 1.5, "stone"), (12, 11, 15, 15, 1.5, "stone")],
        "stairs": [(-12, -15, -9, -11, 1.5, "w", "stone"), (9, 11, 12, 15, 1.5, "e", "stone")],
        "sun": (50, 30, "#FFF4E0", 0.9), "lamps": [(0, 4, -10, 12, "#FFB080"), (0, 4, 10, 12, "#80B0FF")],
    },
    # The training yard: a lane down the middle from the start to the far side (the move step walks it), targets
    # in the open to either side, a ramp up to a platform on the right and stairs to one on the left.
    "Tutor": {
        "size": 40, "edge": 3, "sky": "#A3C4DC",
        "palette": {"ground": "#6E7B6A", "lane": "#8A8F7A", "wall": "#B5AE9C", "crate": "#9A6B3C",
                    "stone": "#8C8C96"},
        "floor": [(-3, -20, 3, 20, "lane")],
        "boxes": [(-10, 0, -8, 2, 1, "crate"), (-14, 4, -12, 6, 1.5, "crate"), (8, -4, 10, -2, 1, "crate"),
                  (14, 2, 18, 10, 2, "stone"), (-18, 8, -14, 14, 1.5, "stone"), (-8, 16, 8, 17, 2, "wall")],
        "ramps": [(14, -6, 18, 2, 2, "n", "stone")],
        "stairs": [(-18, 2, -14, 8, 1.5, "n", "stone")],
        "sun": (45, -30, "#FFF8E8", 0.9), "lamps": [(0, 4, -2, 10, "#FFE0A0")],
    },
    # Two walled compounds at the ends of a sandy yard, a raised middle with a ramp at each end, a room with three
    # doors to either side of it, crates along the way.
    "Dust Yard": {
        "size": 70, "edge": 4, "sky": "#D9C7A3",
        "palette": {"ground": "#C2A878", "path": "#B0946A", "wall": "#A68A64", "adobe": "#C9A27A", "crate": "#8A5A30",
                    "dark": "#7A6650"},
        "floor": [(-35, -10, -16, 14, "path"), (16, -10, 35, 14, "path"), (-16, -2, 16, 6, "path")],
        "boxes": [(-35, 14, -16, 14.5, 3, "adobe"), (-35, -10.5, -16, -10, 3, "adobe"),
                  (-16.5, -10.5, -16, -4, 3, "adobe"), (-16.5, 8, -16, 14.5, 3, "adobe"),
                  (16, 14, 35, 14.5, 3, "adobe"), (16, -10.5, 35, -10, 3, "adobe"),
                  (16, -10.5, 16.5, -4, 3, "adobe"), (16, 8, 16.5, 14.5, 3, "adobe"),
                  (-4, -1, 4, 5, 1.5, "dark"),
                  (-12, 9, -10, 11, 1.2, "crate"), (10, -7, 12, -5, 1.2, "crate"), (-6, -8, -4, -6, 1, "crate"),
                  (5, 9, 7, 11, 1, "crate"), (-26, 10, -24, 12, 1.2, "crate"), (24, -8, 26, -6, 1.2, "crate"),
                  (-2, 28, 2, 30, 2, "dark"), (-2, -26, 2, -24, 2, "dark")],
        "ramps": [(-9, -1, -4, 5, 1.5, "e", "dark"), (4, -1, 9, 5, 1.5, "w", "dark")],
        "rooms": [(-8, 16, 8, 26, 3.5, "wall", [("s", 0, 3), ("e", 21, 2.5), ("w", 21, 2.5)]),
                  (-8, -22, 8, -12, 3.5, "wall", [("n", 0, 3), ("e", -17, 2.5), ("w", -17, 2.5)])],
        "sun": (35, 70, "#FFE2B0", 1.0),
        "lamps": [(0, 3, 21, 10, "#FFB060"), (0, 3, -17, 10, "#FFB060"), (-25, 3, 2, 12, "#FFD090"),
                  (25, 3, 2, 12, "#FFD090")],
    },
    # A frozen town: blocks of houses along two streets, a plaza with a raised walk reached by stairs at both
    # ends, a hall with doors on its long sides, each side's yard in a corner.
    "Ice Town": {
        "size": 80, "edge": 4, "sky": "#C4D4E4",
        "palette": {"ground": "#D8E2EA", "wall": "#6E7884", "street": "#9AA6B2", "ice": "#B8D8EC", "house": "#8C6E5A",
                    "roof": "#5E4A40", "stone": "#7E8894", "crate": "#6A5040"},
        "floor": [(-40, -4, 40, 4, "street"), (-4, -40, 4, 40, "street"), (-36, -32, -12, -18, "ice"),
                  (12, 18, 36, 32, "ice")],
        "boxes": [(-36, 8, -26, 16, 5, "house"), (-22, 8, -12, 18, 6, "roof"), (-36, 22, -24, 34, 4, "house"),
                  (12, -16, 22, -8, 5, "house"), (26, -18, 36, -8, 6, "roof"), (24, -34, 36, -22, 4, "house"),
                  (-36, -12, -28, -8, 3, "stone"), (28, 8, 36, 12, 3, "stone"),
                  (-10, -14, -8, -12, 1.2, "crate"), (8, 12, 10, 14, 1.2, "crate"), (-20, -30, -18, -28, 1.2, "crate"),
                  (18, 28, 20, 30, 1.2, "crate"), (-1, 14, 1, 16, 1.5, "stone"), (-1, -16, 1, -14, 1.5, "stone"),
                  (10, 6, 22, 8, 2, "stone")],
        "stairs": [(6, 6, 10, 8, 2, "e", "stone"), (22, 6, 26, 8, 2, "w", "stone")],
        "rooms": [(6, -34, 20, -22, 4, "house", [("w", -28, 3), ("e", -28, 3), ("n", 13, 3)])],
        "sun": (30, -40, "#E8F0FF", 0.8),
        "lamps": [(0, 4, 0, 14, "#C0D8FF"), (-24, 4, -25, 12, "#FFD8A0"), (24, 4, 25, 12, "#FFD8A0"),
                  (14, 3, -16, 8, "#FFC080")],
    },
}

# ---- building ----


def box(name, lo, hi, mat, rotation=None, center=None):
    """A drawn, solid box from corner `lo` to corner `hi` (or of size hi - lo about `center`)."""
    size = [round(h - l, 4) for l, h in zip(lo, hi)]
    pos = center or [(l + h) / 2 for l, h in zip(lo, hi)]
    obj = {"name": name, "position": [round(v, 4) for v in pos]}
    if rotation:
        obj["rotation"] = [round(v, 4) for v in rotation]
    obj["scale"] = size
    obj["components"] = [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": [mat]}},
                         {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]
    return obj


def ramp(name, r, mat):
    """A slab whose top runs from the floor at one end of the footprint to `height` at the other."""
    x0, z0, x1, z1, h, towards = r[:6]
    along_x = towards in ("e", "w")
    run = (x1 - x0) if along_x else (z1 - z0)
    width = (z1 - z0) if along_x else (x1 - x0)
    slope = math.atan2(h, run)
    length = math.hypot(run, h)
    sign = 1 if towards in ("e", "n") else -1
    # The slab hangs below its top surface by half its thickness, along the surface's normal.
    drop_up, drop_back = RAMP_SLAB / 2 * math.cos(slope), RAMP_SLAB / 2 * math.sin(slope) * sign
    cx, cz, cy = (x0 + x1) / 2, (z0 + z1) / 2, h / 2 - drop_up
    deg = math.degrees(slope)
    if along_x:
        center, rotation, size = [cx + drop_back, cy, cz], [0, 0, deg * sign], (length, RAMP_SLAB, width)
    else:
        center, rotation, size = [cx, cy, cz + drop_back], [-deg * sign, 0, 0], (width, RAMP_SLAB, length)
    return box(name, [0, 0, 0], size, mat, rotation, center)


def stairs(name, r, mat):
    """Steps of at most STEP up to `height`, each a block from the floor to its tread over its own slice."""
    x0, z0, x1, z1, h, towards = r[:6]
    n = max(1, math.ceil(h / STEP - 1e-9))
    steps = []
    for i in range(n):
        top = h * (i + 1) / n
        a, b = i / n, (i + 1) / n
        if towards == "e":
            lo, hi = (x0 + (x1 - x0) * a, z0), (x0 + (x1 - x0) * b, z1)
        elif towards == "w":
            lo, hi = (x1 - (x1 - x0) * b, z0), (x1 - (x1 - x0) * a, z1)
        elif towards == "n":
            lo, hi = (x0, z0 + (z1 - z0) * a), (x1, z0 + (z1 - z0) * b)
        else:
            lo, hi = (x0, z1 - (z1 - z0) * b), (x1, z1 - (z1 - z0) * a)
        steps.append(box("%s_%d" % (name, i), [lo[0], 0, lo[1]], [hi[0], top, hi[1]], mat))
    return steps


def room_walls(name, r):
    """A hollow room's four walls (inside the footprint), split round its doors."""
    x0, z0, x1, z1, h, mat, doors = r
    walls = []

    def run(side, a0, a1, fixed, horizontal):
        cuts = sorted((c - w / 2, c + w / 2) for s, c, w in doors if s == side)
        start = a0
        for c0, c1 in cuts + [(a1, a1)]:
            if c0 - start > 1e-6:
                if horizontal:
                    lo, hi = [start, 0, fixed], [c0, h, fixed + WALL]
                else:
                    lo, hi = [fixed, 0, start], [fixed + WALL, h, c0]
                walls.append(box("%s_%s%d" % (name, side, len(walls)), lo, hi, mat))
            start = max(start, c1)

    run("s", x0, x1, z0, True)
    run("n", x0, x1, z1 - WALL, True)
    run("w", z0 + WALL, z1 - WALL, x0, False)
    run("e", z0 + WALL, z1 - WALL, x1 - WALL, False)
    return walls


def lights(level):
    pitch, yaw, colour, intensity = level["sun"]
    out = [{"name": "Sun", "rotation": [pitch, yaw, 0], "components": [{"type": "Light", "fields": {
        "type": 1, "intensity": intensity, "color": colour}}]}]
    for i, (x, y, z, reach, c) in enumerate(level.get("lamps", [])):
        out.append({"name": "Lamp%d" % i, "position": [x, y, z], "components": [{"type": "Light", "fields": {
            "type": 2, "range": reach, "intensity": 0.7, "color": c}}]})
    return out


def material(map_name, mat):
    return "Level/%s/%s" % (map_name.replace(" ", ""), mat)


def level_objects(map_name):
    """The map's "Level" root: floor tiles, edge walls, blocks, rooms, ramps, stairs and lights."""
    lv = LEVELS[map_name]

    def m(name):
        assert name in lv["palette"], "%s: no colour for %r" % (map_name, name)
        return material(map_name, name)

    half, edge = lv["size"] / 2, lv["edge"]
    # The base tile lies a centimetre below the tiles on it, so that both draw without fighting; a player's feet
    # do not notice.
    kids = [box("Floor", [-half, -1, -half], [half, -0.01, half], m("ground"))]
    for i, (x0, z0, x1, z1, mat) in enumerate(lv.get("floor", [])):
        kids.append(box("Tile%d" % i, [x0, -1, z0], [x1, 0, z1], m(mat)))
    for i, (x0, z0, x1, z1) in enumerate(((-half - 1, -half - 1, half + 1, -half), (-half - 1, half, half + 1, half + 1),
                                          (-half - 1, -half, -half, half), (half, -half, half + 1, half))):
        kids.append(box("Edge%d" % i, [x0, 0, z0], [x1, edge, z1], m("wall")))
    for i, (x0, z0, x1, z1, h, mat) in enumerate(lv.get("boxes", [])):
        kids.append(box("Block%d" % i, [x0, 0, z0], [x1, h, z1], m(mat)))
    for i, r in enumerate(lv.get("rooms", [])):
        kids.extend(room_walls("Room%d" % i, r[:5] + (m(r[5]), r[6])))
    for i, r in enumerate(lv.get("ramps", [])):
        kids.append(ramp("Ramp%d" % i, r, m(r[6])))
    for i, r in enumerate(lv.get("stairs", [])):
        kids.extend(stairs("Stairs%d" % i, r, m(r[6])))
    kids.extend(lights(lv))
    return {"name": "Level", "children": kids}


# ---- the overview camera ----


def overview_camera(map_name):
    """Position and pitch that show the whole floor: behind the first side's edge, looking down at 45 degrees
    at the middle from 1.6 map half-widths back and up."""
    half = LEVELS[map_name]["size"] / 2
    return (0, round(1.6 * half, 2), round(-1.6 * half, 2)), 45


def sky(map_name):
    return LEVELS[map_name]["sky"]


# ---- materials ----


def material_files(root):
    out = {}
    for map_name, lv in LEVELS.items():
        for mat, colour in lv["palette"].items():
            path = root / "render" / "materials" / (material(map_name, mat) + ".json")
            out[path] = json.dumps({"shader": "Standard", "colors": {"_Color": colour + "FF"}}, indent=2) + "\n"
    return out
