#!/usr/bin/env python3
"""Generates the match content: the room-controller template and the map scenes, and the build list's entries
of the menu scene (written by menu_content.py) and the maps.

    match_content.py           writes the files under content/
    match_content.py --check   exits 1 when a checked-in file differs from what would be written
"""
import json
import pathlib
import sys

from generated import write_or_check

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import hud_content  # noqa: E402  (the HUD's fragments)
import levels  # noqa: E402  (the online maps' floors, walls, cover and lights)
import ai_ghosts  # noqa: E402  (the ghost opponents' AI)

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

# Build list entries this module owns, in order after the start-up scene.
SCENES = ["Menu", "Tutor", "Ice Town", "Single0", "Dust Yard", "Arena"]

# Per map: ground size, spawn points of team A and team B (x, z), overview camera (a map with a level in levels.py
# takes its floor, walls and camera from there instead); "facing" turns team A's points towards +z and team B's
# towards -z; "checkpoints" (x, z) of the tutorial, its start. The tutorial: "tutor_box" where the fire step
# starts. The mission scenes ("Single0".."Single9") come from ai_content.py on the frame below.
MAPS = {
    "Tutor": {"ground": 40, "a": [(-12, -12), (-8, -12), (-4, -12), (0, -12)],
              "b": [(12, 12), (8, 12), (4, 12), (0, 12)], "camera": (0, 12, -20), "checkpoints": [(0, -12)],
              "tutor_box": (0, 2, -2)},
    "Ice Town": {"ground": 80, "a": [(-30, -25), (-26, -25), (-22, -25), (-18, -25)],
                 "b": [(30, 25), (26, 25), (22, 25), (18, 25)], "camera": (0, 25, -40)},
    "Dust Yard": {"ground": 70, "a": [(-25, 0), (-25, 4), (-25, 8), (-25, -4)],
                  "b": [(25, 0), (25, 4), (25, 8), (25, -4)], "camera": (0, 22, -35)},
    # Small arena for a few players: the sides stand 20 m apart in the open, facing each other.
    "Arena": {"ground": 30, "a": [(-6, -10), (-2, -10), (2, -10), (6, -10)],
              "b": [(6, 10), (2, 10), (-2, 10), (-6, 10)], "camera": (0, 14, -24), "facing": True,
              "walls": True},
}


# The cameras' full-screen effect, which the graphics settings switch by quality.
POST_EFFECT = "MobilePostProcessing"

# The frame of every mission scene; ai_content.py adds the mission itself.
MISSION_FRAME = {"ground": 60, "a": [(-20, -20), (-16, -20), (-12, -20), (-8, -20)],
                 "b": [(20, 20), (16, 20), (12, 20), (8, 20)], "camera": (0, 20, -30)}


class Ids:
    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


def room_controller():
    """The match controller's object: the controller, chat, options, scoreboard, buy window, bot spawner, audio
    and view 100."""
    return {
        "name": "_RoomController",
        "components": [
            {"type": "NetworkView", "fields": {"viewID": 100}},
            {"type": "RoomController", "fields": {"waitBeforeRespawn": 3, "buySound": "buy",
                                                  "cashRegisterSound": "cash_register"}},
            {"type": "MultiplayerChat"},
            {"type": "OptionsSettings", "fields": {"availableQualities": ["Fastest", "Fast", "Simple", "Good",
                                                                          "Beautiful", "Fantastic"]}},
            {"type": "Scoreboard"},
            {"type": "BuyMenu", "fields": {"singleModeActive": False}},
            {"type": "Networked_Spawner"},
            {"type": "AudioSource"},
            hud_content.room_ui_component(),
        ],
    }


def point(ids, name, x, z, yaw=None):
    oid = ids()
    obj = {"name": name, "id": oid, "position": [x, 0.0, z]}
    if yaw is not None:
        obj["rotation"] = [0, yaw, 0]
    return oid, obj


def map_scene(name, m, lv=None):
    """The map's scene; its level from levels.py's description of the map, or `lv` (a mission's laid-out level)."""
    ids = Ids()
    half = m["ground"]
    objects = [{"name": "Ground", "position": [0, -0.5, 0],
                "components": [{"type": "BoxCollider", "fields": {"size": [half, 1, half]}}, {"type": "NavMeshSource"}]}]
    camera = {"name": "WelcomeCamera", "position": list(m["camera"]), "rotation": [30, 0, 0],
              "components": [{"type": "Camera"}, {"type": "PostEffect", "fields": {"settings": POST_EFFECT}}]}
    lv = lv or levels.LEVELS.get(name)
    if lv:
        level = levels.level_objects(name, lv)
        # One source marks the whole level for navigation.
        level.setdefault("components", []).append({"type": "NavMeshSource"})
        objects = [level]
        position, pitch = levels.overview_camera(name, lv)
        camera = {"name": "WelcomeCamera", "position": list(position), "rotation": [pitch, 0, 0],
                  "components": [{"type": "Camera", "fields": {"backgroundColor": levels.sky(name, lv)}},
                                 {"type": "PostEffect", "fields": {"settings": POST_EFFECT}}]}
        objects.append(levels.scene_look(name, lv))
    elif m.get("walls"):
        # A 3 m wall along each edge keeps players on the ground.
        for wall, (x, z, sx, sz) in zip(("WallNorth", "WallSouth", "WallEast", "WallWest"),
                                        ((0, half / 2 + 0.5, half + 2, 1), (0, -half / 2 - 0.5, half + 2, 1),
                                         (half / 2 + 0.5, 0, 1, half + 2), (-half / 2 - 0.5, 0, 1, half + 2))):
            objects.append({"name": wall, "position": [x, 1.5, z],
                            "components": [{"type": "BoxCollider", "fields": {"size": [sx, 3, sz]}}]})
    cam_id = ids()
    objects.append(dict(name=camera.pop("name"), id=cam_id, **camera))
    a_ids, b_ids, points = [], [], []
    for i, (x, z) in enumerate(m["a"]):
        oid, obj = point(ids, "SpawnA%d" % i, x, z, 0 if m.get("facing") else None)
        a_ids.append(oid)
        points.append(obj)
    for i, (x, z) in enumerate(m["b"]):
        oid, obj = point(ids, "SpawnB%d" % i, x, z, 180 if m.get("facing") else None)
        b_ids.append(oid)
        points.append(obj)
    canvas = hud_content.touch_canvas(ids)
    objects.append(canvas[1])
    objects.append({"name": "SpawnManager", "components": [{"type": "SpawnManager", "fields": {
        "WelcomeCamera": {"object": cam_id}, "canvas": {"object": canvas[0]},
        "SpawnPointsA": [{"object": i} for i in a_ids],
        "SpawnPointsB": [{"object": i} for i in b_ids],
        "BuySpots": [], "Ladders": []}}], "children": points})
    objects.append({"name": "GameManager", "children": [
        hud_content.ui_root_entry(canvas),
        {"name": "BotSystem", "children": [ghost_spawner(ids, m)]},
    ]})
    objects.extend(hud_content.scene_services())
    objects.extend(ammo_spots(m))
    objects.append({"name": "GUIStyles", "components": [{"type": "SetupGUIStyles", "fields": {
        "guiSkin": None, "closeIcon": "close", "closeIconHover": "close_hover"}}]})
    if m.get("checkpoints"):
        objects.append(checkpoint_manager(ids, m["checkpoints"]))
    if m.get("tutor_box"):
        objects.append(own_component_ids(ids, hud_content.tutor_box(m["tutor_box"])))
    return {"objects": objects}


def own_component_ids(ids, obj):
    """Gives the object's numbered components ids of this scene, so that no id is used twice in the file."""
    renumber = {}
    for c in obj.get("components", []):
        if "id" in c:
            renumber[c["id"]] = c["id"] = ids()
    for c in obj.get("components", []):
        for v in c.get("fields", {}).values():
            if isinstance(v, dict) and v.get("component") in renumber:
                v["component"] = renumber[v["component"]]
    return obj


def trigger(size, center):
    return {"type": "BoxCollider", "fields": {"isTrigger": True, "size": list(size), "center": list(center)}}


def checkpoint_manager(ids, points):
    """The checkpoints in id order, each with its marker as first child; the first is where the map starts, so
    it has no trigger; the others offer a save when walked into, the last ends the mission."""
    checkpoints, children = [], []
    last = len(points) - 1
    for i, (x, z) in enumerate(points):
        oid = ids()
        obj = {"name": "Checkpoint%d" % i, "id": oid, "position": [x, 0, z],
               "children": [{"name": "Marker", "position": [0, 1, 0]}]}
        if i > 0:
            obj["components"] = [trigger((4, 4, 4), (0, 2, 0)),
                                 {"type": "Checkpoint", "fields": {"checkpointID": i, "endGamePoint": i == last}}]
        children.append(obj)
        checkpoints.append({"object": oid})
    return {"name": "CheckpointManager", "components": [{"type": "CheckpointManager", "fields": {
        "checkpoints": checkpoints}}], "children": children}


GHOST_SLOTS = 2  # ghost templates a side


def ghost_template(ids, side, slot, team):
    """An inactive ghost body of `side` ("A"/"B"), copied by the spawner at one of its side's points."""
    oid = ids()
    ai, parts = ai_ghosts.ghost_parts(ids, team)
    return oid, {"name": "Ghost%s%d" % (side, slot), "id": oid, "tag": "Player", "active": False, "components": [
        {"type": "PlayerNetworkInfo", "fields": {"teamID": team, "playerName": "Ghost %s%d" % (side, slot)}},
        {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Ghost" + side]}}] + ai,
        "children": parts}


def ghost_spawner(ids, m):
    """"GameManager/BotSystem/Spawner": ghost templates, points beside the side's spawn points, slots (the last
    held by the placeholder) and outline materials."""
    fields, children = {}, []
    holder = ids()
    children.append({"name": "Placeholder", "id": holder, "active": False})
    for side, team, pts in (("A", 1, m["a"]), ("B", 2, m["b"])):
        templates, points = [], []
        for slot in range(GHOST_SLOTS):
            oid, obj = ghost_template(ids, side, slot, team)
            templates.append({"object": oid})
            children.append(obj)
        for i, (x, z) in enumerate(pts[:2]):
            oid, obj = point(ids, "Ghost%sPoint%d" % (side, i), x, z + (2 if z < 0 else -2))
            points.append({"object": oid})
            children.append(obj)
        fields["team%splayers" % side] = templates
        fields["team%spos" % side] = points
        fields["team%splayersCurrent" % side] = [None] * (GHOST_SLOTS - 1) + [{"object": holder}]
        fields["team%smaterial" % side] = "Ghost" + side
    fields["bosOyuncu"] = {"object": holder}
    return {"name": "Spawner", "components": [{"type": "Spawner", "fields": fields}], "children": children}


def ammo_spots(m):
    """Two ammunition spots, one behind each side's spawn points."""
    spots = []
    for i, (x, z) in enumerate((m["a"][0], m["b"][0])):
        spots.append({"name": "AmmoSpot%d" % i, "position": [x, 0, z + (-3 if z < 0 else 3)],
                      "components": [{"type": "AmmoSpot", "fields": {"distanceToBuyLimit": 1.5}}]})
    return spots


def ghost_material(side):
    return {"shader": "Standard", "colors": {"_Color": "#9AA0A8FF",
                                             "_OutlineColor": "#CC0000FF" if side == "A" else "#009400FF"}}


def build_list(current):
    scenes = [s for s in current.get("scenes", []) if s not in SCENES]
    start = scenes[:1]
    return {"scenes": start + SCENES + scenes[1:]}


def text(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def files():
    # The menu scene itself comes from menu_content.py; the build list places it here.
    out = {CONTENT / "templates" / "_RoomController.json": text(room_controller())}
    for side in ("A", "B"):
        out[CONTENT / "render" / "materials" / ("Ghost%s.json" % side)] = text(ghost_material(side))
    for name, m in MAPS.items():
        out[CONTENT / "scenes" / (name + ".json")] = text(map_scene(name, m))
    out.update(levels.material_files(CONTENT))
    build = CONTENT / "build.json"
    current = json.loads(build.read_text(encoding="utf-8")) if build.exists() else {"scenes": ["Splash"]}
    out[build] = text(build_list(current))
    return out


def main(argv):
    return write_or_check(files(), ROOT, "scripts/content/match_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
