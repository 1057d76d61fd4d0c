#!/usr/bin/env python3
"""Generates the single-player missions: the 28 monster templates, the door and monster animator controllers and
the mission scenes "Single0".."Single9" (the map frame from match_content.py, the level levels.py lays out round
the mission's objects, the
monster and pickup pools, the checkpoint keeper, spawners chained by doors to the end point, pickups, a
trap and a stand-alone monster), their entries in the build list, and the mission menu: the "SinglePlayer" template and its placement in
the menu scene (scenes/parts/Menu.ai.json).

    ai_content.py           writes the files under content/
    ai_content.py --check   exits 1 when a checked-in file differs from what would be written
"""
import json
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from generated import write_or_check  # noqa: E402
import levels  # noqa: E402  (the missions' levels)
import match_content  # noqa: E402  (the map frame every scene shares)

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

MISSIONS = ["Single%d" % i for i in range(10)]

# The monster kinds in pool order: (kind name, pool field, health, attack damage).
KINDS = [
    ("Skeleton_0", "skeleton0", 100, 10), ("Skeleton_1", "skeleton1", 120, 12), ("Skeleton_2", "skeleton2", 140, 14),
    ("Skeleton_Archer_0", "skeletonArcher0", 90, 12), ("Skeleton_Archer_1", "skeletonArcher1", 110, 14),
    ("Skeleton_Archer_Boss", "skeletonArcherBoss", 600, 25), ("Minotaur_0", "minotaur_0", 200, 20),
    ("Minotaur_1", "minotaur_1", 240, 22), ("Minotaur_2", "minotaur_2", 280, 24),
    ("Minotaur_Boss", "minotaur_Boss", 900, 35), ("MagicTortoise_0", "magicTortoise_0", 220, 15),
    ("MagicTortoise_1", "magicTortoise_1", 260, 18), ("MagicTortoise_Boss", "magicTortoise_Boss", 800, 30),
    ("Wolf_0", "wolf_0", 80, 10), ("Wolf_1", "wolf_1", 100, 12), ("Wolf_Boss", "wolf_Boss", 500, 25),
    ("Cobra_0", "Cobra_0", 90, 12), ("Cobra_1", "Cobra_1", 110, 14), ("Cobra_2", "Cobra_2", 130, 16),
    ("Cobra_Boss", "Cobra_Boss", 600, 28), ("Manticore_0", "Manticore_0", 300, 25),
    ("Manticore_1", "Manticore_1", 350, 28), ("Bat_0", "Bat_0", 60, 8), ("Bat_1", "Bat_1", 70, 9),
    ("Bat_2", "Bat_2", 80, 10), ("Bat_Boss", "Bat_Boss", 400, 22), ("BatMelee_0", "BatMelee_0", 70, 10),
    ("CobraRanger_0", "Cobra_Ranger", 100, 14),
]

POOL_SIZE = 4      # monsters of each kind a mission uses
BOX_POOL_SIZE = 3  # boxes in each pickup pool
PROXIMITY = 12  # how near the player comes before a spawner's waves start (metres)
PROXIMITY_MARGIN = 3  # beyond the distance to the spawner's checkpoint
WALLS_Z = levels.CROSS_Z  # the two walls across the map; a door stands in each one's gap
DOOR_WIDTH = levels.DOOR_GAP


# Drop rolls: a boss's roll always drops something; a common monster's adds four rolls of nothing.
DROP_CHANCE = 20
DROP_CHANCE_BOSS = 16


def prize(kind):
    """Coins a kill pays: a tenth of the monster's health."""
    return KINDS[kind][2] // 10


def unit_xp(kind):
    """Experience a kill adds: a quarter of the monster's health."""
    return KINDS[kind][2] // 4


def template_name(kind):
    return "Monster_" + KINDS[kind][0]


def monster_template(kind):
    """A pooled monster: agent, the enemy's hub and its AI parts (detection, pursuit, wander, pause, arrival,
    animation), reset, health with its prize, experience and drop roll, attack, hit boxes (the head doubles) and
    one detachable part."""
    name, _, health, damage = KINDS[kind]
    boss = name.endswith("Boss")
    size = 1.6 if boss else 1.0
    return {"name": template_name(kind), "active": False, "components": [
        {"type": "NavMeshAgent", "fields": {"speed": 3.0 if boss else 3.5, "radius": 0.4 * size,
                                            "height": 1.8 * size, "stoppingDistance": 1.5}},
        {"type": "Animator", "fields": {"controller": "Monster"}},
        {"type": "QuarnelAI.Enemy_Master", "fields": {"barTransform": {"object": 3}}},
        {"type": "QuarnelAI.Enemy_Reset", "fields": {"hitBox": [{"component": 13}, {"component": 14}]}},
        {"type": "QuarnelAI.Enemy_Health", "id": 10, "fields": {
            "maxHealth": health, "enemyHealth": health, "prize": prize(kind), "unitXp": unit_xp(kind),
            "dropRandom": True, "dropChance": DROP_CHANCE_BOSS if boss else DROP_CHANCE}},
        {"type": "QuarnelAI.Enemy_Attack", "fields": {"AttackDamage": damage}},
        {"type": "QuarnelAI.Enemy_Detection", "fields": {"head": {"object": 2}, "detecRadius": 40}},
        {"type": "QuarnelAI.Enemy_NavPursue", "fields": {"pursueSpeed": 5.0 if boss else 5.5,
                                                        "regularSpeed": 3.0 if boss else 3.5,
                                                        "originSpeed": 5.0 if boss else 5.5}},
        {"type": "QuarnelAI.Enemy_NavWander", "fields": {"wanderRange": 10}},
        {"type": "QuarnelAI.Enemy_NavPause"},
        {"type": "QuarnelAI.Enemy_DestinationReached"},
        {"type": "QuarnelAI.Enemy_Animation"},
        {"type": "QuarnelAI.Enemy_Dismemberment", "fields": {
            "dismembermentActive": True, "objectToDismember": [{"object": 4}], "parentTransform": [{"object": 1}],
            "collider": [{"component": 11}], "_rigidbody": [{"component": 12}]}},
    ], "children": [
        {"name": "Body", "id": 1, "tag": "HitBox", "components": [
            {"type": "BoxCollider", "id": 13,
             "fields": {"center": [0, 0.9 * size, 0], "size": [0.8 * size, 1.4 * size, 0.8 * size]}},
            {"type": "QuarnelAI.Enemy_TakeDamage", "fields": {"damageMultiplier": 1, "enemyHealth": {"component": 10}}},
            {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": ["Stone"]}}],
         "children": [{"name": "Arm", "id": 4, "position": [0.5 * size, 1.2 * size, 0], "components": [
             {"type": "BoxCollider", "id": 11, "enabled": False, "fields": {"size": [0.2, 0.6, 0.2]}},
             {"type": "Rigidbody", "id": 12, "fields": {"isKinematic": True, "useGravity": False}}]}]},
        {"name": "Head", "id": 2, "tag": "HitBox", "position": [0, 1.75 * size, 0], "components": [
            {"type": "SphereCollider", "id": 14, "fields": {"radius": 0.25 * size}},
            {"type": "QuarnelAI.Enemy_TakeDamage", "fields": {"damageMultiplier": 2, "enemyHealth": {"component": 10}}}]},
        {"name": "Bar", "id": 3, "position": [0, 2.2 * size, 0]},
    ]}


def door_controller():
    return {"parameters": [{"name": "open", "type": "Bool", "default": False}],
            "layers": [{"name": "Base", "defaultState": "Closed", "states": [{"name": "Closed"}, {"name": "Open"}],
                        "transitions": [
                            {"from": "Closed", "to": "Open", "duration": 0.2,
                             "conditions": [{"parameter": "open", "mode": "If"}]},
                            {"from": "Open", "to": "Closed", "duration": 0.2,
                             "conditions": [{"parameter": "open", "mode": "IfNot"}]}]}]}


STRIKE_HIT = 0.4  # seconds into a monster's strike when the blow lands


def monster_controller():
    """A monster's animator: idle, and the strike its attack starts, whose blow lands part way through (the
    clip's "OnEnemyAttack" event)."""
    params = [{"name": n, "type": "Bool", "default": False} for n in ("Wander", "isPursuing")]
    params += [{"name": n, "type": "Trigger"} for n in ("Attack", "Struck", "Death", "Reload")]
    params.append({"name": "velocity", "type": "Float", "default": 0})
    return {"parameters": params, "layers": [{"name": "Base", "defaultState": "Idle", "states": [
        {"name": "Idle"}, {"name": "Strike", "clip": "monster_strike", "loop": False}], "transitions": [
        {"from": "Any", "to": "Strike", "conditions": [{"parameter": "Attack", "mode": "If"}]},
        {"from": "Strike", "to": "Idle", "exitTime": 1.0}]}]}


def monster_strike_clip():
    return {"length": 0.8, "frameRate": 30, "wrapMode": "Once", "curves": [],
            "events": [{"time": STRIKE_HIT, "function": "OnEnemyAttack"}]}


class Ids:
    """Ids of one scene, after the highest the map frame used."""

    def __init__(self, start):
        self.n = start

    def __call__(self):
        self.n += 1
        return self.n


def highest_id(node):
    if isinstance(node, dict):
        return max([node.get("id", 0) if isinstance(node.get("id"), int) else 0] +
                   [highest_id(v) for v in node.values()])
    if isinstance(node, list):
        return max([0] + [highest_id(v) for v in node])
    return 0


def trigger(size, center=(0, 0, 0), enabled=True, cid=None):
    c = {"type": "BoxCollider", "fields": {"isTrigger": True, "size": list(size), "center": list(center)}}
    if not enabled:
        c["enabled"] = False
    if cid is not None:
        c["id"] = cid
    return c


def mission_plan(n):
    """Door gaps, the three stretches' monster kinds, waves and sizes of mission n."""
    gaps = list(levels.door_gaps(MISSIONS[n]))
    stages = []
    for s in range(3):
        kinds = [(n * 3 + s + k * 10) % 28 for k in range(2)]
        per_wave = 2 + (n + s) % 2
        waves = 1 + (n + s) % 2
        if s == 2 and n % 3 == 2:  # a boss closes every third mission
            boss = [k for k in range(28) if KINDS[k][0].endswith("Boss")][n // 3 % 7]
            kinds = [boss] + kinds[:1]
        stages.append({"kinds": kinds, "per_wave": per_wave, "waves": waves})
    return gaps, stages


def standing_points(objects):
    """(x, z, radius) of every mission object standing in the map (pooled ones wait below it), for the level to
    keep clear: the end point's and the doors' wider than the rest."""
    out = []

    def walk(obj, at):
        p = obj.get("position", [0, 0, 0])
        x, y, z = at[0] + p[0], at[1] + p[1], at[2] + p[2]
        if y < -10:
            return
        name = obj.get("name", "")
        out.append((x, z, 4.0 if name == "EndPoint" else 4.5 if name.startswith("Door") else None))
        for c in obj.get("children", []):
            walk(c, (x, y, z))

    for obj in objects:
        walk(obj, (0, 0, 0))
    return out


def mission_scene(n):
    name = MISSIONS[n]
    base = dict(match_content.MISSION_FRAME)
    frame = match_content.map_scene(name, base)["objects"]
    objects = []  # the mission's own objects; the level is laid out round them at the end
    ids = Ids(max(highest_id({"objects": frame}), 100))
    gaps, stages = mission_plan(n)

    # Path: start at the south, a stretch between the walls, the end at the north.
    stretch_z = (-20, 0, 18)
    checkpoint_at = [(0, -24), (gaps[0], -4), (gaps[1], 12)]
    end_at = (0, 26)

    # Monster pools: the kinds this mission's spawners name.
    used = sorted({k for s in stages for k in s["kinds"]})
    pool_fields, pool_children = {}, []
    for k in range(28):
        entries = []
        if k in used:
            for i in range(POOL_SIZE):
                oid = ids()
                pool_children.append({"template": template_name(k), "name": "%s_%d" % (KINDS[k][0], i), "id": oid,
                                      "position": [0, -50, 0], "active": False})
                entries.append({"object": oid})
        pool_fields[KINDS[k][1]] = entries
    objects.append({"name": "EnemyPooling", "components": [{"type": "Enemy_Pooling", "fields": pool_fields}],
                    "children": pool_children})

    # Pickup pools: boxes dropped by monsters and the two rewarded-video pickups.
    probs, probs_children = {}, []
    for field, flag, count in (("healtBoxs", "health", 250), ("armorBoxs", "armor", 50), ("ammoBoxs", "ammo", 0),
                               ("moneyBoxs", "money", 50)):
        entries = []
        for i in range(BOX_POOL_SIZE):
            oid = ids()
            probs_children.append(pickup_object(oid, "%s%d" % (field[:-1], i), flag, count, (0, -50), False))
            entries.append({"object": oid})
        probs[field] = entries
    for field, flag in (("healthKit", "healthKitVideo"), ("moneyBags", "moneyBagVideo")):
        oid = ids()
        probs_children.append(pickup_object(oid, field, flag, 0, (0, -50), False))
        probs[field] = {"object": oid}
    objects.append({"name": "ProbsPoolManager", "components": [{"type": "ProbsPoolManager", "fields": probs}],
                    "children": probs_children})

    # Doors in the walls' gaps.
    door_ids, door_objects = [], []
    for i, (z, gx) in enumerate(zip(WALLS_Z, gaps)):
        oid, anim, col, door = ids(), ids(), ids(), ids()
        door_objects.append({"name": "Door%d" % i, "id": oid, "position": [gx, 0, z], "components": [
            {"type": "Animator", "id": anim, "fields": {"controller": "Door"}},
            trigger((DOOR_WIDTH, 3, 3), (0, 1.5, 0), enabled=False, cid=col),
            {"type": "AudioSource", "id": ids()},
            {"type": "DoorManager", "id": door, "enabled": False, "fields": {
                "animator": {"component": anim}, "collider": {"component": col}}}]})
        door_objects[-1]["components"][3]["fields"]["audio"] = {"component": door_objects[-1]["components"][2]["id"]}
        door_ids.append(door)

    # The end point, switched on by the last stretch's spawner.
    end_id = ids()
    end_point = {"name": "EndPoint", "id": end_id, "active": False, "position": [end_at[0], 0, end_at[1]],
                 "components": [trigger((6, 4, 6), (0, 2, 0)),
                                {"type": "Checkpoint", "fields": {"checkpointID": 3, "endGamePoint": True}}]}

    # Spawners: each stretch's spawner arms the door ahead of it; the last switches the end point on.
    spawner_ids = [ids() for _ in stages]
    spawner_objects = []
    for s, stage in enumerate(stages):
        z = stretch_z[s]
        sx = gaps[s] if s < 2 else 0
        points, point_objects = [], []
        for p, (dx, dz) in enumerate(((-4, 4), (4, 4), (0, 6))):
            pid = ids()
            point_objects.append({"name": "SpawnPoint%d" % p, "id": pid, "position": [dx, 0, dz]})
            points.append({"object": pid})
        # Near enough to reach its checkpoint: a player brought back there meets the stretch's waves at once.
        reach = math.hypot(sx - checkpoint_at[s][0], z - checkpoint_at[s][1]) + PROXIMITY_MARGIN
        fields = {"enemy": [stage["kinds"][i % len(stage["kinds"])] for i in range(stage["per_wave"])],
                  "numberToSpawn": stage["per_wave"], "repeatTime": stage["waves"],
                  "proximity": max(PROXIMITY, math.ceil(reach)),
                  "minDelay": 1, "maxDelay": 2, "nextActiveDelay": 4, "spawnPoints": points}
        if s < 2:
            fields["isDoor"] = True
            fields["doorScript"] = {"component": door_ids[s]}
            # The door opens on the next stretch.
            door_objects[s]["components"][3]["fields"]["nextToActive"] = {"object": spawner_ids[s + 1]}
        else:
            fields["nextToActive"] = {"object": end_id}
        spawner_objects.append({"name": "Spawner%d" % s, "id": spawner_ids[s], "active": False,
                                "position": [sx, 0, z],
                                "components": [{"type": "QuarnelAI.SpawnerProximity", "fields": fields}],
                                "children": point_objects})
    objects.append({"name": "MonsterSpawnerManager", "components": [{"type": "MonsterSpawnerManager", "fields": {
        # A restart at a checkpoint switches the end point off with the spawners: the last stretch brings it on.
        "spawners": [{"object": i} for i in spawner_ids],
        "allSpawners": [{"object": i} for i in spawner_ids + [end_id]],
        "doors": [{"component": i} for i in door_ids]}}], "children": spawner_objects + door_objects})

    # Checkpoints 0..2: the start has no trigger; the others offer a save.
    places, place_objects = [], []
    for i, (x, z) in enumerate(checkpoint_at):
        oid = ids()
        obj = {"name": "Checkpoint%d" % i, "id": oid, "position": [x, 0, z],
               "children": [{"name": "Marker", "position": [0, 1, 0]}]}
        if i > 0:
            obj["components"] = [trigger((4, 4, 4), (0, 2, 0)),
                                 {"type": "Checkpoint", "fields": {"checkpointID": i, "endGamePoint": False}}]
        place_objects.append(obj)
        places.append({"object": oid})
    objects.append({"name": "CheckpointManager", "components": [{"type": "CheckpointManager", "fields": {
        "checkpoints": places, "sonLevel": n == len(MISSIONS) - 1}}], "children": place_objects + [end_point]})

    # Placed pickups along the way and a trap in the middle stretch.
    for i, (flag, count, x, z) in enumerate((("ammo", 0, 6, -20), ("health", 300, -6, -2), ("armor", 50, 6, 4),
                                             ("money", 100, -6, 16))):
        objects.append(pickup_object(ids(), "%sPickUp%d" % (flag.capitalize(), i), flag, count, (x, z), True))
    sound = ids()
    objects.append({"name": "Trap", "position": [-(gaps[0] % 10) - 4, 0, 2], "components": [
        trigger((2, 1, 2), (0, 0.5, 0)), {"type": "Trap", "fields": {"trapDamage": 50}},
        {"type": "AudioSource", "id": sound},
        {"type": "TrapSound", "fields": {"audioSource": {"component": sound}}}]})
    # A stand-alone monster wandering the last stretch; it hunts the local avatar once it sees it.
    growl = ids()
    objects.append({"name": "Monster", "position": [-10, 0, 20], "components": [
        {"type": "NavMeshAgent", "fields": {"speed": 2, "stoppingDistance": 1}},
        {"type": "Animator", "fields": {"controller": "Monster"}},
        {"type": "AudioSource", "id": growl},
        {"type": "AudioSource"},
        {"type": "Monster", "fields": {"eyes": {"object": ids.n + 1}, "growl": {"component": growl},
                                       "regularSpeed": 2, "runSpeed": 5, "maxNavDistance": 10,
                                       "takipteKal": False}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.9, 0], "size": [0.8, 1.8, 0.8]}}],
        "children": [{"name": "eyes", "id": ids(), "position": [0, 1.6, 0.6],
                      "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.2}}]}]})
    # The level (walls across with their door gaps, room, raised place, cover, lights) from levels.py, clear of
    # the spawn points, ammunition spots and ghosts' points of the frame and of everything placed above.
    placed = [o for o in frame if o["name"] == "SpawnManager" or o["name"].startswith("AmmoSpot")]
    placed += [c for o in frame if o["name"] == "GameManager" for c in o.get("children", [])
               if c["name"] == "BotSystem"]
    level = levels.mission_level(name, standing_points(placed + objects))
    scene = match_content.map_scene(name, base, level)
    scene["objects"].extend(objects)
    return scene


def pickup_object(oid, name, flag, count, at, active):
    obj = {"name": name, "id": oid, "position": [at[0], 0, at[1]], "components": [
        trigger((1.5, 1.5, 1.5), (0, 0.75, 0)),
        {"type": "CollectAmmo", "fields": {flag: True, "count": count, "parent": {"object": oid}}}]}
    if not active:
        obj["active"] = False
    return obj


# ---- the mission menu: a template placed in the menu scene ----

GIFTS = 11        # gift pictures, one per difficulty 0..10
COUNTRIES = 5     # country toggles of the map
MENU_ID = 40000   # the placement's root id in the menu scene (ai range)


def single_player_template():
    """The mission screen, the reward screen and their widgets, wired to the root's `SinglePlayer`. The entry
    screen belongs to the menu scene; the placement sets it."""
    ids = Ids(0)
    root = ids()
    fields = {"lastMapDevelopment": 10}

    def obj(name, components=(), active=True, children=()):
        oid = ids()
        entry = {"name": name, "id": oid}
        if components:
            entry["components"] = list(components)
        if not active:
            entry["active"] = False
        if children:
            entry["children"] = list(children)
        return oid, entry

    def label(name, text=""):
        return obj(name, [{"type": "UILabel", "fields": {"text": text}}])

    def button(name, method):
        return obj(name, [{"type": "UISprite", "fields": {"atlas": "Hud", "spriteName": "button"}},
                          {"type": "UIButton", "fields": {"onClick": [{"target": {"object": root}, "method": method}]}},
                          {"type": "UICollider"}])[1]

    def pictures(prefix):
        out, refs = [], []
        for i in range(GIFTS):
            oid, e = obj("%s%d" % (prefix, i), [{"type": "UISprite", "fields": {"atlas": "Hud",
                                                                                  "spriteName": "button"}}], False)
            out.append(e)
            refs.append({"object": oid})
        return refs, out

    menu_refs, menu_pics = pictures("GiftAtMenu")
    map_refs, map_pics = pictures("GiftAtMap")
    get_refs, get_pics = pictures("GiftAtGetGun")
    fields.update(gunIconAtMenu=menu_refs, gunIconAtMap=map_refs, gunIconAtGetGun=get_refs)
    lamps, lamp_refs = [], []
    for i in range(10):
        oid, e = obj("Lamp%d" % i, [{"type": "UISprite", "fields": {"atlas": "Hud", "spriteName": "button"}}])
        lamps.append(e)
        lamp_refs.append({"object": oid})
    fields["difficulty"] = lamp_refs
    toggles, toggle_refs = [], []
    for i in range(COUNTRIES):
        oid, e = obj("Country%d" % i, [{"type": "UISprite", "fields": {"atlas": "Hud", "spriteName": "button"}},
                                       {"type": "UIToggle", "fields": {"group": 40}}])
        toggles.append(e)
        toggle_refs.append({"object": oid})
    fields["singleMaps"] = toggle_refs
    labels = []
    for field, name in (("zorlukText", "Difficulty"), ("levelName", "LevelName"), ("levelNumber", "LevelNumber")):
        oid, e = label(name)
        fields[field] = {"object": oid}
        labels.append(e)
    slider_id, slider = obj("LoadingSlider", [{"type": "UISlider", "fields": {"value": 0}}])
    text_id, text = label("LoadingText")
    fields["loadingBarUISlider"] = {"object": slider_id}
    fields["loadingText"] = {"object": text_id}
    loading_id, loading = obj("LoadingBar", active=False, children=[slider, text])
    under_id, under = obj("UnderDevelopment", active=False, children=[button("OK", "UnderDevelopmentOK")])
    map_id, map_panel = obj("MapPanel", children=toggles + map_pics)
    select_id, select = obj("LevelSelectPanel", children=labels + lamps + menu_pics + [
        button("Start", "StartSinglePlayer"), button("Back", "Back")])
    screen_id, screen = obj("SinglePlayerEkrani", active=False, children=[select, map_panel, loading, under])
    reward_id, reward = obj("OdulAlEkrani", active=False, children=get_pics + [button("Take", "OduluAl")])
    fields.update(singlePlayerEkrani={"object": screen_id}, odulAlEkrani={"object": reward_id},
                  levelSelectPanel={"object": select_id}, mapPanel={"object": map_id},
                  underDevelopment={"object": under_id}, loadingBarGO={"object": loading_id})
    tree = {"name": "SinglePlayer", "id": root, "components": [
        {"type": "UIRoot", "id": ids(), "fields": {"manualHeight": 720}},
        {"type": "SinglePlayer", "fields": fields}], "children": [screen, reward]}
    lay_out_mission_menu(tree)
    return tree


# Where the mission menu's widgets sit: (x, y, width, height) of each centre in the menu's layout units (720 high,
# origin at the screen's centre), whatever the parent. The two screens and the notice lie over the menu's screens
# and take every touch beneath them.
MENU_FULL = (0, 0, 1200, 680)
MENU_RECTS = {
    "SinglePlayerEkrani": MENU_FULL, "OdulAlEkrani": MENU_FULL, "UnderDevelopment": (0, 0, 600, 260),
    "LevelNumber": (-300, 250, 400, 44), "LevelName": (-300, 195, 400, 36), "Difficulty": (300, 250, 200, 36),
    **{"Lamp%d" % i: (75 + 50 * i, 195, 40, 20) for i in range(10)},
    **{"GiftAtMenu%d" % i: (300, 90, 200, 120) for i in range(GIFTS)},
    **{"Country%d" % i: (-400 + 200 * i, -70, 170, 80) for i in range(COUNTRIES)},
    **{"GiftAtMap%d" % i: (-300, 90, 200, 120) for i in range(GIFTS)},
    **{"GiftAtGetGun%d" % i: (0, 60, 300, 180) for i in range(GIFTS)},
    "Start": (480, -280, 220, 80), "Back": (-480, -280, 200, 70), "OK": (0, -70, 240, 70),
    "Take": (0, -200, 260, 80), "LoadingSlider": (0, -330, 800, 16), "LoadingText": (0, -305, 400, 28),
}
MENU_LAYERS = {"SinglePlayerEkrani": 10, "OdulAlEkrani": 10, "UnderDevelopment": 20}
MENU_CAPTIONS = {"Start": ("START", "menu_start"), "Back": ("BACK", "menu_back"), "OK": ("OK", None),
                 "Take": ("TAKE", None)}


def lay_out_mission_menu(entry, origin=(0, 0), depth=0):
    """Places and sizes the mission menu's widgets, gives its buttons their captions and its screens their
    backgrounds over the menu."""
    name = entry["name"]
    here = origin
    if name in MENU_LAYERS:
        depth = MENU_LAYERS[name]
        entry.setdefault("components", []).extend([
            {"type": "UISprite", "fields": {"atlas": "Hud", "spriteName": "button", "color": "#101520F2"}},
            {"type": "UICollider", "fields": {"fullScreen": True}}])
    if name in MENU_RECTS:
        x, y, w, h = MENU_RECTS[name]
        entry["position"] = [x - origin[0], y - origin[1], 0]
        here = (x, y)
        for c in entry.get("components", []):
            if c["type"] in ("UISprite", "UILabel"):
                pressable = any(o["type"] in ("UIButton", "UIToggle") for o in entry["components"])
                raised = name not in MENU_LAYERS and (pressable or c["type"] == "UILabel")
                c.setdefault("fields", {}).update({"width": w, "height": h, "depth": depth + (2 if raised else 1)})
                if c["type"] == "UILabel":
                    c["fields"]["alignment"] = "Center"
        if name in MENU_CAPTIONS:
            text, key = MENU_CAPTIONS[name]
            comps = [{"type": "UILabel", "fields": {"text": text, "fontSize": 22, "alignment": "Center", "width": w,
                                                    "height": min(h, 28), "depth": depth + 3}}]
            if key:
                comps.append({"type": "UILocalize", "fields": {"key": key}})
            entry.setdefault("children", []).append({"name": "Caption", "components": comps})
    for child in entry.get("children", []):
        lay_out_mission_menu(child, here, depth)


def menu_entry_panel_id():
    """The id of the menu scene's entry panel ("UI Root/GirisPanel"): a path is looked up before the scene's
    objects are active, an id after."""
    path = CONTENT / "scenes" / "Menu.json"
    if path.exists():
        for root in json.loads(path.read_text(encoding="utf-8")).get("objects", []):
            if root.get("name") == "UI Root":
                for child in root.get("children", []):
                    if child.get("name") == "GirisPanel" and "id" in child:
                        return child["id"]
    raise SystemExit("ai_content.py: the menu scene has no UI Root/GirisPanel with an id")


def menu_placements():
    """The mission menu in the menu scene, returning to the menu's entry panel."""
    return [{"template": "SinglePlayer", "name": "SinglePlayer", "id": MENU_ID, "overrides": [
        {"path": "", "type": "SinglePlayer", "fields": {"girisEkrani": {"object": menu_entry_panel_id()}}}]}]


def build_list(current):
    scenes = list(current.get("scenes", []))
    return {"scenes": scenes + [s for s in MISSIONS if s not in scenes]}


def files():
    text = match_content.text
    out = {}
    for k in range(28):
        out[CONTENT / "templates" / (template_name(k) + ".json")] = text(monster_template(k))
    out[CONTENT / "templates" / "SinglePlayer.json"] = text(single_player_template())
    out[CONTENT / "scenes" / "parts" / "Menu.ai.json"] = text(menu_placements())
    out[CONTENT / "animation" / "controllers" / "Door.json"] = text(door_controller())
    out[CONTENT / "animation" / "controllers" / "Monster.json"] = text(monster_controller())
    out[CONTENT / "animation" / "clips" / "monster_strike.json"] = text(monster_strike_clip())
    for n in range(len(MISSIONS)):
        out[CONTENT / "scenes" / (MISSIONS[n] + ".json")] = text(mission_scene(n))
    build = CONTENT / "build.json"
    current = json.loads(build.read_text(encoding="utf-8")) if build.exists() else {"scenes": ["Splash"]}
    out[build] = text(build_list(current))
    return out


def main(argv):
    return write_or_check(files(), ROOT, "scripts/content/ai_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
