#!/usr/bin/env python3
"""Generates the player's content: the avatar template with its weapon rack, one weapon-statistics asset per
combined weapon index, and the build asset's weapon table (only the key "weaponStats" of
assets/GameDataBuild.json is written; the rest of that file is left as it is).

    player_content.py           writes the files under content/
    player_content.py --check   exits 1 when a checked-in file differs from what would be written
"""
import json
import pathlib
import sys

from generated import write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

AVATAR_LAYER = 2   # "NoRaycast": rays pass the movement capsule
ZONE_LAYER = 14    # "Ragdoll": ray-visible, ignored by the avatar's own capsule


class Ids:
    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


def ref(kind, i):
    return {kind: i}


def zone(ids, name, pos, shape):
    """A hit-zone collider on a body bone."""
    cid = ids()
    comp = {"type": shape[0], "id": cid, "fields": shape[1]}
    return cid, {"name": name, "layer": ZONE_LAYER, "tag": "Body", "position": pos, "components": [comp]}


# Class lists in combined order: (rack field, weapon class, fire type, aim type, clip, reserve, count).
CLASSES = [
    ("secondaryWeapons", "Secondary", "Pistol", "CameraAndIronsights", 12, 48, 5),
    ("primaryWeapons", "Primary", "MachineGun", "CameraAndIronsights", 30, 120, 10),
    ("rifleWeapons", "Rifle", "MachineGun", "CameraAndIronsights", 30, 90, 10),
    ("shotgunWeapons", "Shotgun", "Shotgun", "CameraAndIronsights", 6, 24, 10),
    ("sniperWeapons", "Sniper", "SniperRifle", "CameraOnly", 5, 20, 12),
    ("machineGunWeapons", "MachineGun", "MachineGun", "CameraAndIronsights", 100, 200, 10),
    ("specialWeapons", "Special", "MachineGun", "CameraAndIronsights", 30, 90, 0),
]


def rack(ids, first_person_parent, body_children):
    """The weapon sets of every class list; gunID is the combined index."""
    lists = {}
    fp_objects = []
    index = 0
    for field, cls, fire, aim, clip, reserve, count in CLASSES:
        sets = []
        for place in range(count):
            fp, tp = ids(), ids()
            name = f"{cls}{place}"
            fp_objects.append({"name": name, "active": False, "components": [
                {"type": "FPSWeapon", "id": fp, "fields": {"weaponType": cls}}]})
            body_children.append({"name": name + "_TP", "active": False, "components": [
                {"type": "FPSWeapon", "id": tp, "fields": {"weaponType": cls}}]})
            sets.append({
                "firstPersonWeapon": ref("component", fp), "thirdPersonWeapon": ref("component", tp),
                "gunID": index, "fireType": fire, "aimType": aim, "bulletsPerClip": clip, "reserveBullets": reserve,
            })
            index += 1
        lists[field] = sets
    first_person_parent.append({"name": "Weapons", "children": fp_objects})
    return lists


def avatar():
    ids = Ids()
    view, pn, info, fc, cc, pw = ids(), ids(), ids(), ids(), ids(), ids()
    fpv_obj, cam_obj, body_obj, ai_obj = ids(), ids(), ids(), ids()
    label_obj, label = ids(), ids()
    combo, skins = ids(), ids()
    head, head_go = zone(ids, "Head", [0, 1.68, 0], ("SphereCollider", {"radius": 0.14}))
    torso, torso_go = zone(ids, "Spine", [0, 1.2, 0], ("BoxCollider", {"size": [0.45, 0.6, 0.3]}))
    limbs = []
    limb_gos = []
    for name, pos, size in [
        ("LeftUpLeg", [-0.12, 0.7, 0], [0.16, 0.5, 0.16]),
        ("RightUpLeg", [0.12, 0.7, 0], [0.16, 0.5, 0.16]),
        ("LeftLeg", [-0.12, 0.25, 0], [0.14, 0.45, 0.14]),
        ("RightLeg", [0.12, 0.25, 0], [0.14, 0.45, 0.14]),
        ("LeftArm", [-0.3, 1.25, 0], [0.12, 0.5, 0.12]),
        ("RightArm", [0.3, 1.25, 0], [0.12, 0.5, 0.12]),
    ]:
        cid, go = zone(ids, name, pos, ("BoxCollider", {"size": size}))
        limbs.append(cid)
        limb_gos.append(go)
    camera_children = []
    body_weapons = []
    weapon_lists = rack(ids, camera_children, body_weapons)
    rack_fields = {"playerCamera": ref("object", cam_obj)}
    rack_fields.update(weapon_lists)
    return {
        "name": "PlayerAvatar",
        "layer": AVATAR_LAYER,
        "components": [
            {"type": "NetworkView", "id": view, "fields": {"observed": [ref("component", pn)]}},
            {"type": "CharacterController", "id": cc, "fields": {"center": [0, 1, 0]}},
            {"type": "FPSMouseLook", "fields": {"axes": "MouseX"}},
            {"type": "PlayerNetworkInfo", "id": info},
            {"type": "FPSController", "id": fc, "fields": {
                "firstPersonView": ref("object", fpv_obj), "playerCamera": ref("object", cam_obj)}},
            {"type": "PlayerWeapons", "id": pw, "fields": rack_fields},
            {"type": "PlayerNetwork", "id": pn, "fields": {
                "_playerNetworkInfo": ref("component", info),
                "playerWeapons": ref("component", pw),
                "comboManagerScript": ref("component", combo),
                "rakipSkinChangeScript": ref("component", skins),
                "characterController": ref("component", cc),
                "hitBoxForAI": ref("object", ai_obj),
                "firstPersonView": ref("object", fpv_obj),
                "thirdPersonBody": ref("object", body_obj),
                "headHitBoxes": [ref("component", head)],
                "torsoHitBoxes": [ref("component", torso)],
                "limbsHitBoxes": [ref("component", c) for c in limbs],
                "nameLabelTransform": ref("object", label_obj),
                "nameLabel": ref("component", label),
            }},
            # After the avatar, so a remote copy switches them off before they start.
            {"type": "ComboManager", "id": combo},
            {"type": "RakipSkinChange", "id": skins, "enabled": False},
        ],
        "children": [
            {"name": "FirstPersonView", "id": fpv_obj, "position": [0, 1.6, 0], "children": [
                {"name": "PlayerCamera", "id": cam_obj, "children": camera_children, "components": [
                    {"type": "FPSMouseLook", "fields": {"axes": "MouseY"}}]},
            ]},
            {"name": "Body", "id": body_obj, "active": False, "children": [head_go, torso_go] + limb_gos + body_weapons},
            {"name": "NameLabel", "id": label_obj, "position": [0, 2.1, 0], "components": [
                {"type": "UIWorldLabel", "id": label, "fields": {"alignment": "Center"}},
            ]},
            {"name": "HitBoxForAI", "id": ai_obj, "layer": ZONE_LAYER, "tag": "BodyAI", "components": [
                {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.35, "height": 1.9}},
            ]},
        ],
    }


# Per-class statistics: damage, fire interval, accuracy, move speed, reload and deploy seconds, upgrade steps.
STATS = {
    "Secondary": (30, 0.25, 2.0, 8.0, 1.4, 0.6, [2, 2, 3, 3, 4]),
    "Primary": (25, 0.08, 3.0, 7.6, 1.8, 0.8, [2, 2, 2, 3, 3]),
    "Rifle": (34, 0.1, 2.5, 7.2, 2.0, 0.9, [2, 3, 3, 4, 4]),
    "Shotgun": (18, 0.8, 4.0, 7.0, 0.6, 0.9, [1, 2, 2, 2, 3]),
    "Sniper": (90, 1.2, 0.5, 6.8, 2.6, 1.0, [5, 6, 7, 8, 9]),
    "MachineGun": (30, 0.09, 4.0, 6.2, 3.2, 1.2, [2, 3, 3, 4, 5]),
}


def weapon_assets():
    """One WeaponStats per combined index, in combined order; names by class and place."""
    out = {}
    for field, cls, _fire, _aim, clip, reserve, count in CLASSES:
        if cls not in STATS:
            continue
        damage, rate, accuracy, speed, reload, deploy, steps = STATS[cls]
        for place in range(count):
            name = f"{cls}{place}"
            out[f"assets/Weapons/{name}.json"] = {"type": "WeaponStats", "fields": {
                "name": name,
                "remoteConfigName": name,
                "cost": 500 * (place + 1),
                "unlockLevel": 2 * place,
                "damage": damage + place,
                "fireRate": rate,
                "accuracy": accuracy,
                "moveSpeed": speed,
                "bulletsPerClip": clip,
                "reserveBullets": reserve,
                "reloadTime": reload,
                "deployTime": deploy,
                "upgradeCost": [200 * (i + 1) for i in range(len(steps))],
                "upgradeChance": [100 - 10 * i for i in range(len(steps))],
                "upgradeDamage": steps,
            }}
    return out


def build_asset(weapons):
    """assets/GameDataBuild.json with the weapon table and the avatar as the first object template."""
    path = CONTENT / "assets/GameDataBuild.json"
    doc = json.loads(path.read_text(encoding="utf-8")) if path.exists() else {"type": "GameDataBuild", "fields": {}}
    fields = doc.setdefault("fields", {})
    fields["weaponStats"] = [rel[len("assets/"):-len(".json")] for rel in weapons]
    templates = fields.get("resourcePrefabs") or [None]
    templates[0] = {"template": "PlayerAvatar"}
    fields["resourcePrefabs"] = templates
    return doc


def files():
    weapons = weapon_assets()
    out = {"templates/PlayerAvatar.json": avatar()}
    out.update(weapons)
    out["assets/GameDataBuild.json"] = (build_asset(weapons), 2)
    return out


def text(doc, indent=1):
    return json.dumps(doc, indent=indent, separators=(",", ": ")) + "\n"


def main(argv):
    docs = {CONTENT / rel: (text(*doc) if isinstance(doc, tuple) else text(doc)) for rel, doc in files().items()}
    return write_or_check(docs, ROOT, "scripts/content/player_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
