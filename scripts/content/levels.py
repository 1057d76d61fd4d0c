"""The online maps' levels: a short description per map turned into scene objects.

Sections: the description format, the level descriptions, the missions (a shorter description each, laid out
round the mission's own objects), building (boxes, ramps, stairs, rooms, lights), the overview camera and the
scene's look (fog, ambient light), materials.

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
  sky       the overview camera's clear colour, also the colour of the fog
  fog       (start, end) of the linear fog in metres: the far side still shows through it from the overview camera
  prefix    (optional) the materials' folder, "Level/<prefix>/"; the map's name without spaces by default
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
        "size": 30, "edge": 3, "sky": "#8FA9C9", "fog": (20, 90),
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
        "size": 40, "edge": 3, "sky": "#A3C4DC", "fog": (30, 140),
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
        "size": 70, "edge": 4, "sky": "#D9C7A3", "fog": (40, 200),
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
        "size": 80, "edge": 4, "sky": "#C4D4E4", "fog": (30, 170),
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


# ---- the missions ----
#
# A mission ("Single0".."Single9") runs from the south edge to the north one through three stretches split by two
# walls across the map, each with a door gap. Its description names the gaps, a theme (palette, light, sky) and
# where its room and its raised place stand; `mission_level` lays those out, with cover from the mission's seed,
# round the points the mission's own objects stand on (spawners, checkpoints, pickups, doors), keeping each of
# them clear and on the floor.

MISSION_SIZE = 60
CROSS_Z = (-8, 8)     # the walls across the map
DOOR_GAP = 4          # the door's width in each
STRETCHES = ((-30, -8), (-8, 8), (8, 30))  # south, middle, north (z ranges)

THEMES = {
    "crypt": {"sky": "#3E4450", "fog": (15, 110), "sun": (55, 20, "#C8D0E0", 0.7), "lamp": "#FFB060",
              "palette": {"ground": "#5A5852", "path": "#6E6A60", "wall": "#7C776C", "stone": "#8A867C",
                          "crate": "#6A4A30", "room": "#66625A"}},
    "forest": {"sky": "#9CC0A8", "fog": (25, 150), "sun": (45, -35, "#FFF6D8", 0.9), "lamp": "#FFE0A0",
               "palette": {"ground": "#4E6E3C", "path": "#7A6A4C", "wall": "#5C5040", "stone": "#7C7C70",
                           "crate": "#8A6034", "room": "#6E5C44"}},
    "desert": {"sky": "#E0CCA0", "fog": (30, 180), "sun": (35, 60, "#FFE4B0", 1.0), "lamp": "#FFC070",
               "palette": {"ground": "#C8AA74", "path": "#B49060", "wall": "#A88458", "stone": "#B89C70",
                           "crate": "#84582C", "room": "#C09A6C"}},
    "ice": {"sky": "#C0D4E8", "fog": (20, 130), "sun": (30, -50, "#E8F0FF", 0.8), "lamp": "#B0D0FF",
            "palette": {"ground": "#D4E0EA", "path": "#A8B8C8", "wall": "#70808E", "stone": "#8898A8",
                        "crate": "#5E4C3E", "room": "#8C9CAC"}},
    "ember": {"sky": "#5A3A34", "fog": (15, 120), "sun": (60, 10, "#FFC8A0", 0.8), "lamp": "#FF7040",
              "palette": {"ground": "#5C4A42", "path": "#76604F", "wall": "#4A3C38", "stone": "#7A625A",
                          "crate": "#7A3A24", "room": "#54443E"}},
}

# gaps: the door gaps' centres (x) in the south and north walls; room and raised: (stretch 0-2, side "e"/"w");
# climb: "stairs" or "ramp" up to the raised place; cover: how many crates, low walls and pillars; seed.
MISSION_LEVELS = {
    "Single0": {"gaps": (6, -8), "theme": "forest", "room": (1, "w"), "raised": (2, "e"), "climb": "stairs",
                "cover": 10, "seed": 3},
    "Single1": {"gaps": (13, -13), "theme": "crypt", "room": (0, "e"), "raised": (1, "e"), "climb": "ramp",
                "cover": 12, "seed": 5},
    "Single2": {"gaps": (-16, -18), "theme": "desert", "room": (1, "e"), "raised": (0, "e"), "climb": "stairs",
                "cover": 9, "seed": 7},
    "Single3": {"gaps": (-9, 13), "theme": "ice", "room": (2, "w"), "raised": (1, "w"), "climb": "ramp",
                "cover": 11, "seed": 11},
    "Single4": {"gaps": (-2, 8), "theme": "ember", "room": (0, "e"), "raised": (2, "w"), "climb": "stairs",
                "cover": 12, "seed": 13},
    "Single5": {"gaps": (5, 3), "theme": "forest", "room": (2, "w"), "raised": (0, "e"), "climb": "ramp",
                "cover": 8, "seed": 17},
    "Single6": {"gaps": (12, -2), "theme": "crypt", "room": (1, "e"), "raised": (2, "w"), "climb": "stairs",
                "cover": 13, "seed": 19},
    "Single7": {"gaps": (-17, -7), "theme": "desert", "room": (1, "e"), "raised": (1, "w"), "climb": "ramp",
                "cover": 10, "seed": 23},
    "Single8": {"gaps": (-10, -12), "theme": "ice", "room": (0, "e"), "raised": (1, "w"), "climb": "stairs",
                "cover": 11, "seed": 29},
    "Single9": {"gaps": (-3, -17), "theme": "ember", "room": (1, "e"), "raised": (2, "w"), "climb": "ramp",
                "cover": 12, "seed": 31},
}

CLEAR = 2.5       # how far a placed piece keeps from a mission object's point
ROOM = (11, 8)    # a mission room's width (x) and depth (z)
RAISED = (5, 4, 1.6)  # the raised place's width (x), depth (z), height; its climb runs 6 m along z before it


def door_gaps(name):
    return MISSION_LEVELS[name]["gaps"]


def _near(rect, point, r):
    x0, z0, x1, z1 = rect
    x, z = point
    dx, dz = max(x0 - x, 0, x - x1), max(z0 - z, 0, z - z1)
    return dx * dx + dz * dz < r * r


def _overlap(a, b, margin):
    return a[0] < b[2] + margin and b[0] < a[2] + margin and a[1] < b[3] + margin and b[1] < a[3] + margin


def mission_level(name, points):
    """The mission's full level description, its pieces kept `CLEAR` of `points` ((x, z, radius) each, radius
    None for `CLEAR`) and of one another."""
    d = MISSION_LEVELS[name]
    theme = THEMES[d["theme"]]
    half = MISSION_SIZE / 2
    g0, g1 = d["gaps"]
    taken = []  # footprints placed so far

    def free(rect, margin=1.5):
        if not all(-half + 1 <= v <= half - 1 for v in rect):
            return False
        if any(_near(rect, (x, z), r or CLEAR) for x, z, r in points):
            return False
        if any(_overlap(rect, t, margin) for t in taken):
            return False
        # Keep off the walls across, so that no piece closes a way round it.
        return not any(rect[1] < z + 2.5 and rect[3] > z - 2.5 for z in CROSS_Z)

    def place(candidates, margin=1.5):
        for rect in candidates:
            if free(rect, margin):
                taken.append(rect)
                return rect
        raise SystemExit("levels.py: %s: no room for a piece among %d places" % (name, len(candidates)))

    def along(stretch, side, w, dz):
        """Candidate footprints w x dz against the `side` edge of the stretch, inwards and along it."""
        z0, z1 = STRETCHES[stretch]
        out = []
        for inset in range(1, 12):
            x0 = half - inset - w if side == "e" else -half + inset
            for z in range(int(z0) + 1, int(z1 - dz)):
                out.append((x0, z, x0 + w, z + dz))
        return out

    boxes, rooms, ramps, stairs = [], [], [], []
    # The walls across, each split round its door gap.
    for z, g in zip(CROSS_Z, (g0, g1)):
        boxes += [(-half, z - 0.5, g - DOOR_GAP / 2, z + 0.5, 3, "wall"),
                  (g + DOOR_GAP / 2, z - 0.5, half, z + 0.5, 3, "wall")]
    # The room: a door towards the middle of the map and one at its far end.
    rs, rside = d["room"]
    rx0, rz0, rx1, rz1 = place(along(rs, rside, *ROOM))
    inner = "w" if rside == "e" else "e"
    rooms.append((rx0, rz0, rx1, rz1, 3.5, "room", [(inner, (rz0 + rz1) / 2, 2.5), ("n", (rx0 + rx1) / 2, 2),
                                                     ("s", (rx0 + rx1) / 2, 2)]))
    # The raised place with its climb in front (south) of it.
    ps, pside = d["raised"]
    w, dz, h = RAISED
    px0, pz0, px1, pz1 = place(along(ps, pside, w, dz + 6))
    boxes.append((px0, pz0 + 6, px1, pz1, h, "stone"))
    climb = (px0, pz0, px1, pz0 + 6, h, "n", "stone")
    (stairs if d["climb"] == "stairs" else ramps).append(climb)
    # Cover from the seed: crates, low walls and pillars wherever they stand clear.
    state = d["seed"]

    def rnd(n):
        nonlocal state
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        return state % n

    kinds = ((2, 2, 1.2, "crate"), (4, 1, 1.2, "stone"), (1, 4, 1.2, "stone"), (1, 1, 3, "stone"))
    placed, tries = 0, 0
    while placed < d["cover"] and tries < 2000:
        tries += 1
        cw, cd, chh, mat = kinds[rnd(len(kinds))]
        x, z = rnd(MISSION_SIZE - 4) - half + 2, rnd(MISSION_SIZE - 4) - half + 2
        rect = (x, z, x + cw, z + cd)
        if free(rect, 2.0):
            taken.append(rect)
            boxes.append(rect + (chh, mat))
            placed += 1
    assert placed == d["cover"], "%s: only %d of %d covers stand clear" % (name, placed, d["cover"])

    floor = [(-3, -29, 3, -20, "path"), (-3, 22, 3, 29, "path")]
    floor += [(g - 2, z - 6, g + 2, z + 6, "path") for z, g in zip(CROSS_Z, (g0, g1))]
    lamps = [(g, 3, z, 10, theme["lamp"]) for z, g in zip(CROSS_Z, (g0, g1))]
    lamps.append(((rx0 + rx1) / 2, 3, (rz0 + rz1) / 2, 8, theme["lamp"]))
    return {"size": MISSION_SIZE, "edge": 3, "sky": theme["sky"], "fog": theme["fog"],
            "prefix": "Mission/" + d["theme"].capitalize(),
            "palette": theme["palette"], "floor": floor, "boxes": boxes, "rooms": rooms, "ramps": ramps,
            "stairs": stairs, "sun": theme["sun"], "lamps": lamps}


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


def material(map_name, mat, lv=None):
    prefix = (lv or LEVELS.get(map_name, {})).get("prefix", map_name.replace(" ", ""))
    return "Level/%s/%s" % (prefix, mat)


def level_objects(map_name, lv=None):
    """The map's "Level" root: floor tiles, edge walls, blocks, rooms, ramps, stairs and lights (of the map's
    description, or `lv`)."""
    lv = lv or LEVELS[map_name]

    def m(name):
        assert name in lv["palette"], "%s: no colour for %r" % (map_name, name)
        return material(map_name, name, lv)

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


def overview_camera(map_name, lv=None):
    """Position and pitch that show the whole floor: behind the first side's edge, looking down at 45 degrees
    at the middle from 1.6 map half-widths back and up."""
    half = (lv or LEVELS[map_name])["size"] / 2
    return (0, round(1.6 * half, 2), round(-1.6 * half, 2)), 45


def sky(map_name, lv=None):
    return (lv or LEVELS[map_name])["sky"]


def _darker(colour, k):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % (int(r * k), int(g * k), int(b * k))


def scene_look(map_name, lv=None):
    """The map's fog and ambient light: linear fog in the sky's colour, the sky's light from above and the
    ground's, darker, from below."""
    lv = lv or LEVELS[map_name]
    start, end = lv["fog"]
    return {"name": "SceneLook", "components": [{"type": "SceneRenderSettings", "fields": {
        "fog": True, "fogMode": "Linear", "fogColor": lv["sky"], "fogStartDistance": start, "fogEndDistance": end,
        "ambientMode": "Gradient", "ambientSkyColor": _darker(lv["sky"], 0.8),
        "ambientGroundColor": _darker(lv["palette"]["ground"], 0.5), "ambientIntensity": 1}}]}


# ---- materials ----


def material_files(root):
    out = {}
    for map_name, lv in LEVELS.items():
        for mat, colour in lv["palette"].items():
            path = root / "render" / "materials" / (material(map_name, mat) + ".json")
            out[path] = json.dumps({"shader": "Standard", "colors": {"_Color": colour + "FF"}}, indent=2) + "\n"
    for theme, t in THEMES.items():
        for mat, colour in t["palette"].items():
            path = root / "render" / "materials" / "Level" / "Mission" / theme.capitalize() / (mat + ".json")
            out[path] = json.dumps({"shader": "Standard", "colors": {"_Color": colour + "FF"}}, indent=2) + "\n"
    return out
