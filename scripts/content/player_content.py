#!/usr/bin/env python3
"""Generates the player's content: the avatar template with its body, weapon rack and weapon models, the body's
animator controller and clips, the body's skinned mesh (a box on each hit-zone bone), one weapon mesh per class
(boxes, one material slot each for metal, furniture and magazine) with its materials and the muzzle flash's, the
weapon models' clips with their handling-sound events, the silent
placeholder sounds, one weapon-statistics asset per combined weapon index, and the build asset's weapon table
(only the keys "weaponStats" and "resourcePrefabs" of assets/GameDataBuild.json are written; the rest of that
file is left as it is).

    player_content.py           writes the files under content/
    player_content.py --check   exits 1 when a checked-in file differs from what would be written
"""
import base64
import json
import pathlib
import struct
import sys

from generated import write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

AVATAR_LAYER = 2   # "NoRaycast": rays pass the movement capsule
ZONE_LAYER = 14    # "Ragdoll": ray-visible, ignored by the avatar's own capsule
SIGHT_LAYER = 15   # "Trigger"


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
    return cid, {"name": name, "id": ids(), "layer": ZONE_LAYER, "tag": "Body", "position": pos, "components": [comp]}


def ragdoll(ids, head, torso, limbs):
    """A kinematic body on every bone, jointed as a body is: the head at the neck, thighs at the hips, shins at
    the knees (to their thighs), arms at the shoulders; returns the bodies' ids."""
    up_left, up_right, low_left, low_right, arm_left, arm_right = limbs
    # bone: (parent bone, pivot in the bone's own space)
    joints = {id(head): (torso, [0, -0.14, 0]),
              id(up_left): (torso, [0, 0.25, 0]), id(up_right): (torso, [0, 0.25, 0]),
              id(low_left): (up_left, [0, 0.225, 0]), id(low_right): (up_right, [0, 0.225, 0]),
              id(arm_left): (torso, [0, 0.25, 0]), id(arm_right): (torso, [0, 0.25, 0])}
    bodies = []
    body_of = {}
    for go in [torso, head] + limbs:
        rb = ids()
        body_of[id(go)] = rb
        go["components"].append({"type": "Rigidbody", "id": rb, "fields": {
            "mass": 8 if go is torso else 3, "isKinematic": True, "useGravity": False}})
        bodies.append(rb)
    for go in [head] + limbs:
        parent, pivot = joints[id(go)]
        go["components"].append({"type": "ConeTwistJoint", "fields": {
            "connectedBody": ref("component", body_of[id(parent)]), "anchor": pivot, "axis": [0, 1, 0]}})
    return bodies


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


BODY_HAND = [0.2, 1.35, 0.35]  # where the body holds its weapon: third-person shots start there


def rack(ids, first_person_parent, body_children, sources):
    """The weapon sets of every class list; gunID is the combined index. First-person models carry their
    class's clips and handling sounds; `sources` are the three first-person audio source ids."""
    lists = {}
    fp_objects = []
    index = 0
    for field, cls, fire, aim, clip, reserve, count in CLASSES:
        sets = []
        clips = {kind: name for kind, (name, _doc) in weapon_clips(cls).items()}
        for place in range(count):
            fp, tp = ids(), ids()
            name = f"{cls}{place}"
            weapon = {"weaponType": cls, "fpsAnimations": clips}
            foley = dict(foley_fields(cls))
            if cls == "Shotgun":
                weapon["jumpAnimTime"] = SHOTGUN_JUMP_TIME
                foley["isShotgun"] = True
            flash = ids()
            weapon["muzzleFlash"] = ref("component", flash)
            # The clips move the model inside the weapon; the rack's sway leans the weapon itself.
            muzzle = [round(v * FIRST_PERSON_SCALE, 4) for v in gun_extent(cls)[2]]
            fp_objects.append({"name": name, "active": False, "position": FIRST_PERSON_PLACE, "children": [
                {"name": MODEL, "children": [
                    {"name": "Mesh", "scale": [FIRST_PERSON_SCALE] * 3, "components": [
                        {"type": "MeshRenderer", "fields": {"mesh": gun_mesh_name(cls),
                                                            "materials": gun_materials(cls)}}]},
                    {"name": "MuzzleFlash", "position": muzzle, "scale": [0.07, 0.07, 0.1], "components": [
                        {"type": "MeshRenderer", "id": flash, "enabled": False,
                         "fields": {"mesh": "Sphere", "materials": [MUZZLE_FLASH]}}]}]},
            ], "components": [
                {"type": "FPSWeapon", "id": fp, "fields": weapon},
                {"type": "Animation", "fields": {"clips": list(clips.values()), "playAutomatically": False}},
                {"type": "SilahSes", "fields": foley}]})
            body_children.append({"name": name + "_TP", "active": False, "position": BODY_HAND, "components": [
                {"type": "FPSWeapon", "id": tp, "fields": {"weaponType": cls}}]})
            sets.append({
                "firstPersonWeapon": ref("component", fp), "thirdPersonWeapon": ref("component", tp),
                "gunID": index, "fireType": fire, "aimType": aim, "bulletsPerClip": clip, "reserveBullets": reserve,
                "fireSound": f"Weapons/{asset_stem(cls)}_fire", "reloadSound": f"Weapons/{asset_stem(cls)}_reload",
                "takeInSound": f"Weapons/{asset_stem(cls)}_takeIn",
                "aimFOV": 20 if aim == "CameraOnly" else 45,
            })
            if aim == "CameraOnly":
                sets[-1]["scopeTexture"] = "SniperScope"
            if cls == "Sniper":
                sets[-1]["sniper"] = 1  # the automatic fire charges before each shot
            index += 1
        lists[field] = sets
    first_person_parent.append({"name": "Weapons", "children": fp_objects, "components": [
        {"type": "AudioSource", "id": i, "fields": {"playOnAwake": False}} for i in sources]})
    return lists


def effect(name, obj, ps, seconds, colour):
    """A hidden one-shot particle effect at the avatar's feet (heal, spawn): small sparks rising round it."""
    return {"name": name, "id": obj, "active": False, "position": [0, 0.1, 0], "rotation": [-90, 0, 0],
            "components": [{"type": "ParticleSystem", "id": ps, "fields": {
                "duration": seconds, "loop": False, "startLifetime": 0.6, "playOnAwake": False,
                "startSize": 0.08, "startSpeed": 1.5, "startColor": colour}}]}


# The body's bones, each a hit zone: (name, position in the body, size). The chest a little ahead of the hips:
# a dead body's ragdoll tips over instead of balancing on its legs.
HEAD_ZONE = ("Head", [0, 1.68, 0], [0.28, 0.28, 0.28])
TORSO_ZONE = ("Spine", [0, 1.2, 0.04], [0.45, 0.6, 0.3])
LIMB_ZONES = [
    ("LeftUpLeg", [-0.12, 0.7, 0], [0.16, 0.5, 0.16]),
    ("RightUpLeg", [0.12, 0.7, 0], [0.16, 0.5, 0.16]),
    ("LeftLeg", [-0.12, 0.25, 0], [0.14, 0.45, 0.14]),
    ("RightLeg", [0.12, 0.25, 0], [0.14, 0.45, 0.14]),
    ("LeftArm", [-0.3, 1.25, 0], [0.12, 0.5, 0.12]),
    ("RightArm", [0.3, 1.25, 0], [0.12, 0.5, 0.12]),
]
BODY_ZONES = [HEAD_ZONE, TORSO_ZONE] + LIMB_ZONES
# The mesh's parts, one per material slot of the body renderer: the upper body, then the legs.
BODY_PARTS = [["Head", "Spine", "LeftArm", "RightArm"], ["LeftUpLeg", "RightUpLeg", "LeftLeg", "RightLeg"]]
BODY_MESH = "Soldier"

# Each box face: its outward normal and two edge directions (counter-clockwise seen from outside).
BOX_FACES = [((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
             ((0, 0, 1), (-1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]


class GltfBuffer:
    """The one binary buffer of a glTF file, with its views and accessors."""

    def __init__(self):
        self.buf = bytearray()
        self.views, self.accessors = [], []

    def add(self, rows, fmt, comp, typ, target=None, bounds=False):
        buf = self.buf
        while len(buf) % 4:
            buf.append(0)
        start = len(buf)
        for row in rows:
            buf.extend(struct.pack("<" + fmt, *(row if isinstance(row, tuple) else (row,))))
        view = {"buffer": 0, "byteOffset": start, "byteLength": len(buf) - start}
        if target:
            view["target"] = target
        self.views.append(view)
        acc = {"bufferView": len(self.views) - 1, "componentType": comp, "count": len(rows), "type": typ}
        if bounds:
            acc["min"] = [round(min(r[k] for r in rows), 6) for k in range(3)]
            acc["max"] = [round(max(r[k] for r in rows), 6) for k in range(3)]
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def tables(self):
        return {"accessors": self.accessors, "bufferViews": self.views,
                "buffers": [{"byteLength": len(self.buf),
                             "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(self.buf)).decode()}]}


def box_vertices(centre, size, pos, nrm, uv):
    """Appends one box's faces (x mirrored for glTF); returns its triangles' indices."""
    idx = []
    for n, a, b in BOX_FACES:
        base = len(pos)
        for s, t in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [centre[k] + (n[k] + a[k] * s + b[k] * t) * size[k] / 2 for k in range(3)]
            pos.append((-p[0], p[1], p[2]))
            nrm.append((-n[0], n[1], n[2]))
            uv.append(((s + 1) / 2, (1 - t) / 2))
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]
    return idx


def body_mesh():
    """The body as a skinned glTF mesh: a box the size of each hit zone, bound wholly to that zone's bone (the
    joints are named after the bones), so the drawn body is the body that is hit and follows its bones as they
    animate and fall. glTF is right-handed: x is mirrored on the way out (the loader mirrors it back)."""
    joint = {name: j for j, (name, _pos, _size) in enumerate(BODY_ZONES)}
    pos, nrm, uv, joints, weights, parts = [], [], [], [], [], []
    for names in BODY_PARTS:
        idx = []
        for name in names:
            _n, centre, size = BODY_ZONES[joint[name]]
            for n, a, b in BOX_FACES:
                base = len(pos)
                for s, t in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [centre[k] + (n[k] + a[k] * s + b[k] * t) * size[k] / 2 for k in range(3)]
                    pos.append((-p[0], p[1], p[2]))
                    nrm.append((-n[0], n[1], n[2]))
                    uv.append(((s + 1) / 2, (1 - t) / 2))
                    joints.append((joint[name], 0, 0, 0))
                    weights.append((1.0, 0.0, 0.0, 0.0))
                idx += [base, base + 1, base + 2, base, base + 2, base + 3]
        parts.append(idx)
    out = GltfBuffer()
    add = out.add
    attributes = {"POSITION": add(pos, "3f", 5126, "VEC3", 34962, True),
                  "NORMAL": add(nrm, "3f", 5126, "VEC3", 34962),
                  "TEXCOORD_0": add(uv, "2f", 5126, "VEC2", 34962),
                  "JOINTS_0": add(joints, "4B", 5121, "VEC4", 34962),
                  "WEIGHTS_0": add(weights, "4f", 5126, "VEC4", 34962)}
    primitives = [{"attributes": attributes, "indices": add(idx, "H", 5123, "SCALAR", 34963), "mode": 4}
                  for idx in parts]
    # Each joint's bind pose: a translation to its bone (mirrored x); the inverse moves it back.
    ibm = [(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], -p[1], -p[2], 1) for _n, p, _s in BODY_ZONES]
    a_ibm = add(ibm, "16f", 5126, "MAT4")
    nodes = [{"name": name, "translation": [-p[0], p[1], p[2]]} for name, p, _s in BODY_ZONES]
    nodes.append({"name": BODY_MESH, "mesh": 0, "skin": 0})
    return {
        "asset": {"version": "2.0", "generator": "scripts/content/player_content.py"},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": [{"name": BODY_MESH, "primitives": primitives}],
        "skins": [{"joints": list(range(len(BODY_ZONES))), "inverseBindMatrices": a_ibm}],
        **out.tables(),
    }


def avatar():
    ids = Ids()
    view, pn, info, fc, cc, pw = ids(), ids(), ids(), ids(), ids(), ids()
    fpv_obj, cam_obj, body_obj, ai_obj = ids(), ids(), ids(), ids()
    label_obj, label = ids(), ids()
    combo, skins = ids(), ids()
    anim, animator, tp_source, aim_obj, spine2_obj = ids(), ids(), ids(), ids(), ids()
    player_audio, walking_audio = ids(), ids()
    badge, flag, body_renderer = ids(), ids(), ids()
    recovery_obj, recovery_ps, spawn_fx_obj, spawn_fx_ps = ids(), ids(), ids(), ids()
    fp_sources = [ids(), ids(), ids()]
    head, head_go = zone(ids, "Head", HEAD_ZONE[1], ("SphereCollider", {"radius": HEAD_ZONE[2][0] / 2}))
    torso, torso_go = zone(ids, "Spine", TORSO_ZONE[1], ("BoxCollider", {"size": TORSO_ZONE[2]}))
    limbs = []
    limb_gos = []
    for name, pos, size in LIMB_ZONES:
        cid, go = zone(ids, name, pos, ("BoxCollider", {"size": size}))
        limbs.append(cid)
        limb_gos.append(go)
    camera_children = []
    body_weapons = []
    weapon_lists = rack(ids, camera_children, body_weapons, fp_sources)
    camera_children.append({"name": "AimTarget", "id": aim_obj, "position": [0, 0, 10]})
    rack_fields = {
        "playerCamera": ref("object", cam_obj),
        "firstPersonAudioSource": ref("component", fp_sources[0]),
        "firstPersonAudioSource1": ref("component", fp_sources[1]),
        "firstPersonAudioSource2": ref("component", fp_sources[2]),
        "thirdPersonAudioSource": ref("component", tp_source),
        "metalParticles": {"template": "MetalImpact"},
        "woodParticles": {"template": "WoodImpact"},
    }
    rack_fields.update(weapon_lists)
    bones = ragdoll(ids, head_go, torso_go, limb_gos)
    torso_go["children"] = [
        {"name": "Spine2", "id": spine2_obj, "position": [0, 0.2, 0]},
        # the side's badge and the country's flag on the chest: thin plates the skin change dresses
        {"name": "Badge", "position": [0.12, 0.15, 0.16], "scale": [0.08, 0.08, 0.01], "components": [
            {"type": "MeshRenderer", "id": badge, "fields": {"mesh": "Cube", "materials": ["Player/BadgeDost"]}}]},
        {"name": "Flag", "position": [-0.12, 0.15, 0.16], "scale": [0.1, 0.065, 0.01], "components": [
            {"type": "MeshRenderer", "id": flag, "fields": {"mesh": "Cube", "materials": ["Player/BadgeDost"]}}]},
    ]
    return {
        "name": "PlayerAvatar",
        "layer": AVATAR_LAYER,
        "tag": "Player",
        "components": [
            {"type": "NetworkView", "id": view,
             # each player instantiates its own avatar over the network, one at a time
             "fields": {"observed": [ref("component", pn)], "instantiation": "owner"}},
            {"type": "CharacterController", "id": cc, "fields": {"center": [0, 1, 0]}},
            {"type": "AudioSource", "id": player_audio, "fields": {"playOnAwake": False, "spatialBlend": 1}},
            {"type": "AudioSource", "id": walking_audio, "fields": {"playOnAwake": False, "spatialBlend": 1}},
            {"type": "FPSMouseLook", "fields": {"axes": "MouseX"}},
            {"type": "PlayerNetworkInfo", "id": info},
            {"type": "FPSController", "id": fc, "fields": {
                "firstPersonView": ref("object", fpv_obj), "playerCamera": ref("object", cam_obj)}},
            {"type": "PlayerWeapons", "id": pw, "fields": rack_fields},
            {"type": "PlayerNetwork", "id": pn, "fields": {
                "_playerNetworkInfo": ref("component", info),
                "soldierAnimation": ref("component", anim),
                "playerAudio": ref("component", player_audio),
                "hitSound": ["Player/hit"],
                "walkingAudio": ref("component", walking_audio),
                "walkingSounds": [f"Player/step{i}" for i in range(4)],
                "walkingSoundsWater": [f"Player/water{i}" for i in range(4)],
                "ladderSounds": [f"Player/ladder{i}" for i in range(4)],
                "armaMeshRenderer": ref("component", badge),
                "playerFlagMeshRenderer": ref("component", flag),
                "bayrakTextures": [f"Flags/flag{i}" for i in range(len(FLAG_COLOURS))],
                "soldierBody0": ref("component", body_renderer),
                "recoveryGO": ref("object", recovery_obj),
                "recoveryParticle": ref("component", recovery_ps),
                "spawnEffectGO": ref("object", spawn_fx_obj),
                "spawnEffectParticle": ref("component", spawn_fx_ps),
                "lodVar": True,
                "teamALook_body": "Player/TeamA_Body", "teamALook_Leg": "Player/TeamA_Leg",
                "teamBLook_body": "Player/TeamB_Body", "teamBLook_Leg": "Player/TeamB_Leg",
                "formaTextureA": "Player/JerseyA", "formaTextureB": "Player/JerseyB",
                "dostMaterials": ["Player/JerseyDost"], "dusmanMaterials": ["Player/JerseyDusman"],
                "dostArmaMaterial": "Player/BadgeDost", "dusmanArmaMaterial": "Player/BadgeDusman",
                "fpsHandMaterial": "Player/Arms",
                "swatHand": "Player/ArmsSwat", "rebelHand": "Player/ArmsRebel",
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
                    {"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": FIRST_PERSON_NEAR}},
                    {"type": "PostEffect", "fields": {"settings": "MobilePostProcessing"}},
                    {"type": "FPSMouseLook", "fields": {"axes": "MouseY"}}]},
            ]},
            {"name": "Body", "id": body_obj, "active": False, "components": [
                {"type": "Animator", "id": animator, "fields": {
                    "controller": "SoldierBody", "bones": [{"bone": "Chest", "path": "Spine"}]}},
                {"type": "Animation", "fields": {"clips": list(BODY_CLIPS), "playAutomatically": False}},
                {"type": "AudioSource", "id": tp_source, "fields": {"playOnAwake": False, "spatialBlend": 1}},
                {"type": "SoldierAnimation", "id": anim, "fields": {
                    "playerAnimator": ref("component", animator),
                    "aimTarget": ref("object", aim_obj),
                    "spine1": ref("object", torso_go["id"]),
                    "spine2": ref("object", spine2_obj),
                    "ragdollObjeleri": [ref("component", b) for b in bones],
                    "normalSet": {"idle": "soldier_rifle_idle", "fire": "soldier_rifle_fire"},
                    "pistolSet": {"idle": "soldier_pistol_idle", "fire": "soldier_pistol_fire"},
                    "knifeSet": {"idle": "soldier_knife_idle", "fire": "soldier_knife_fire"},
                    "standingSet": {"idle": "soldier_idle", "walk_front": "soldier_walk",
                                    "walk_front_left": "soldier_walk_left", "walk_front_right": "soldier_walk_right"},
                    "crouchSet": {"idle": "soldier_crouch_idle", "walk_front": "soldier_crouch_walk"},
                    "reload": "soldier_reload",
                    "jumpPose": "soldier_jump",
                    "killedFalls": ["soldier_fall"],
                }},
            ], "children": [head_go, torso_go] + limb_gos + body_weapons + [
                {"name": "BodyMesh", "components": [
                    {"type": "SkinnedMeshRenderer", "id": body_renderer, "fields": {
                        "mesh": BODY_MESH, "materials": ["Player/TeamA_Body", "Player/TeamA_Leg"],
                        "rootBone": ref("object", body_obj),
                        "bones": [ref("object", go["id"]) for go in [head_go, torso_go] + limb_gos]}}]}]},
            {"name": "NameLabel", "id": label_obj, "position": [0, 2.1, 0], "components": [
                {"type": "UIWorldLabel", "id": label, "fields": {"alignment": "Center"}},
            ]},
            effect("RecoveryEffect", recovery_obj, recovery_ps, 1.0, "#70FF90B0"),
            effect("SpawnEffect", spawn_fx_obj, spawn_fx_ps, 2.2, "#80E0FFB0"),
            # The sight trigger: a stand-alone monster whose eyes come inside looks for a clear line.
            {"name": "SightTrigger", "layer": SIGHT_LAYER, "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 15, "center": [0, 1, 0]}},
                {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                {"type": "PlayerForAI"},
            ]},
            {"name": "HitBoxForAI", "id": ai_obj, "layer": ZONE_LAYER, "tag": "BodyAI", "components": [
                {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.35, "height": 1.9}},
            ]},
        ],
    }


# ---- weapon models ----

# Each class's model as boxes, in metres: the grip at the origin, the barrel along +z, y up. A box is (part,
# centre, size); the parts are the material slots: 0 the metal (receiver, barrel, sights), 1 the furniture
# (grip, stock, fore-end), 2 the magazine.
GUN_SHAPES = {
    "Secondary": [(0, (0, 0.035, 0.05), (0.032, 0.04, 0.19)), (0, (0, 0.035, 0.15), (0.018, 0.018, 0.02)),
                  (1, (0, -0.03, -0.005), (0.03, 0.1, 0.045)), (2, (0, -0.085, 0.0), (0.026, 0.015, 0.04))],
    "Primary": [(0, (0, 0.02, 0.1), (0.05, 0.07, 0.3)), (0, (0, 0.03, 0.3), (0.024, 0.024, 0.12)),
                (1, (0, -0.06, 0.0), (0.035, 0.1, 0.05)), (1, (0, 0.01, -0.13), (0.03, 0.05, 0.17)),
                (2, (0, -0.1, 0.14), (0.03, 0.16, 0.04))],
    "Rifle": [(0, (0, 0.02, 0.14), (0.055, 0.08, 0.38)), (0, (0, 0.04, 0.52), (0.024, 0.024, 0.32)),
              (0, (0, 0.08, 0.12), (0.02, 0.02, 0.16)), (1, (0, 0.025, 0.4), (0.06, 0.06, 0.2)),
              (1, (0, -0.06, 0.0), (0.035, 0.1, 0.05)), (1, (0, 0.0, -0.18), (0.045, 0.1, 0.26)),
              (2, (0, -0.1, 0.17), (0.035, 0.16, 0.07))],
    "Shotgun": [(0, (0, 0.02, 0.1), (0.06, 0.08, 0.3)), (0, (0, 0.045, 0.5), (0.036, 0.036, 0.55)),
                (0, (0, 0.005, 0.44), (0.03, 0.03, 0.44)), (1, (0, 0.0, 0.38), (0.055, 0.055, 0.17)),
                (1, (0, -0.06, 0.0), (0.035, 0.1, 0.05)), (1, (0, -0.01, -0.2), (0.05, 0.11, 0.3)),
                (2, (0.035, 0.0, 0.1), (0.012, 0.035, 0.09))],
    "Sniper": [(0, (0, 0.02, 0.12), (0.05, 0.07, 0.36)), (0, (0, 0.035, 0.62), (0.024, 0.024, 0.66)),
               (0, (0, 0.11, 0.12), (0.05, 0.05, 0.32)), (0, (0, 0.07, 0.12), (0.02, 0.04, 0.12)),
               (1, (0, -0.06, 0.0), (0.035, 0.1, 0.05)), (1, (0, -0.01, -0.22), (0.05, 0.12, 0.32)),
               (2, (0, -0.06, 0.13), (0.03, 0.07, 0.08))],
    "MachineGun": [(0, (0, 0.03, 0.15), (0.08, 0.11, 0.44)), (0, (0, 0.05, 0.6), (0.036, 0.036, 0.5)),
                   (1, (0, 0.06, 0.48), (0.055, 0.055, 0.26)), (0, (0.03, -0.06, 0.72), (0.012, 0.16, 0.012)),
                   (0, (-0.03, -0.06, 0.72), (0.012, 0.16, 0.012)), (1, (0, -0.07, 0.0), (0.035, 0.11, 0.05)),
                   (1, (0, 0.01, -0.2), (0.05, 0.1, 0.26)), (2, (0, -0.09, 0.16), (0.1, 0.12, 0.12))],
}
GUN_SHAPES["Special"] = GUN_SHAPES["Rifle"]
GUN_METAL = "Weapons/GunMetal"
GUN_MAGAZINE = "Weapons/GunMagazine"
MUZZLE_FLASH = "Weapons/MuzzleFlash"
# The furniture's colour per class: polymer, olive, walnut, light wood, tan, dark green.
GUN_FURNITURE = {"Secondary": "#2B2B2EFF", "Primary": "#4F553BFF", "Rifle": "#7A4A26FF",
                 "Shotgun": "#9A6630FF", "Sniper": "#A89060FF", "MachineGun": "#36452EFF", "Special": "#7A4A26FF"}
GUN_COLOURS = {GUN_METAL: "#3C3F45FF", GUN_MAGAZINE: "#24262AFF", MUZZLE_FLASH: "#FFE070FF"}
# The first-person model's place under the camera (its grip low on the right, the barrel towards the centre of
# the view), its size there, and the near plane that lets its back end come that close.
FIRST_PERSON_PLACE = [0.13, -0.14, 0.3]
FIRST_PERSON_SCALE = 0.55
FIRST_PERSON_NEAR = 0.05


def gun_mesh_name(cls):
    return f"Gun{asset_stem(cls)}"


def gun_materials(cls, metal=GUN_METAL):
    return [metal, f"Weapons/Furniture{asset_stem(cls)}", GUN_MAGAZINE]


def gun_extent(cls):
    """The model's bounds along the barrel and its muzzle (the front of the longest metal box)."""
    boxes = GUN_SHAPES[cls]
    back = min(c[2] - d[2] / 2 for _p, c, d in boxes)
    front = max(c[2] + d[2] / 2 for _p, c, d in boxes)
    part, c, d = max((b for b in boxes if b[0] == 0), key=lambda b: b[1][2] + b[2][2] / 2)
    return back, front, [c[0], c[1], round(c[2] + d[2] / 2 + 0.03, 4)]


def gun_mesh(cls):
    """One class's model as a glTF mesh with one primitive per material slot."""
    pos, nrm, uv = [], [], []
    parts = [[] for _ in range(3)]
    for part, centre, size in GUN_SHAPES[cls]:
        parts[part] += box_vertices(centre, size, pos, nrm, uv)
    out = GltfBuffer()
    attributes = {"POSITION": out.add(pos, "3f", 5126, "VEC3", 34962, True),
                  "NORMAL": out.add(nrm, "3f", 5126, "VEC3", 34962),
                  "TEXCOORD_0": out.add(uv, "2f", 5126, "VEC2", 34962)}
    primitives = [{"attributes": attributes, "indices": out.add(idx, "H", 5123, "SCALAR", 34963), "mode": 4}
                  for idx in parts]
    name = gun_mesh_name(cls)
    return {
        "asset": {"version": "2.0", "generator": "scripts/content/player_content.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": primitives}],
        **out.tables(),
    }


def gun_view_node(cls, metal, length, rotation):
    """A class's model for a 3D view: centred on its own middle, scaled to `length` along its barrel, turned
    by `rotation` (Euler degrees)."""
    back, front, _muzzle = gun_extent(cls)
    k = round(length / (front - back), 4)
    mid = (back + front) / 2
    return {"name": "Mesh", "rotation": list(rotation), "scale": [k, k, k], "children": [
        {"name": "Centre", "position": [0, 0, round(-mid, 4)], "components": [
            {"type": "MeshRenderer", "fields": {"mesh": gun_mesh_name(cls), "materials": gun_materials(cls, metal)}}]}]}


def gun_files():
    out = {}
    for _field, cls, *_rest in CLASSES:
        if cls != "Special":
            out[f"render/meshes/{gun_mesh_name(cls)}.gltf"] = gun_mesh(cls)
        out[f"render/materials/Weapons/Furniture{asset_stem(cls)}.json"] = {
            "shader": "Standard", "colors": {"_Color": GUN_FURNITURE[cls]}}
    for name, colour in GUN_COLOURS.items():
        out[f"render/materials/{name}.json"] = {"shader": "Standard", "colors": {"_Color": colour}}
    return out


# ---- animation ----

# Handling-sound events of each class's reload clip (time in the clip, event); the shotgun loads shell by shell
# and jumps to its closing pump once the tube is full.
RELOAD_EVENTS = {
    "Secondary": [(0.2, "Pistol_Magazine_Out"), (0.55, "Pistol_Magazine_In"), (0.85, "Pistol_Bolt_Forward")],
    "Primary": [(0.15, "SMG_Magazine_Out"), (0.5, "SMG_Magazine_In"), (0.7, "SMG_Bolt_Back"),
                (0.85, "SMG_Bolt_Forward")],
    "Rifle": [(0.15, "Rifle_Magazine_Out"), (0.5, "Rifle_Magazine_In"), (0.7, "Rifle_Bolt_Back"),
              (0.85, "Rifle_Bolt_Forward")],
    "Shotgun": [(0.1, "InsertShotgunShell"), (0.25, "InsertShotgunShell"), (0.4, "InsertShotgunShell"),
                (0.55, "InsertShotgunShell"), (0.8, "Pump_Back"), (0.9, "Pump_Forward")],
    "Sniper": [(0.15, "Sniper_Magazine_Out"), (0.5, "Sniper_Magazine_In"), (0.7, "Sniper_Bolt_Back"),
               (0.85, "Sniper_Bolt_Forward")],
    "MachineGun": [(0.1, "MachineGun_Bolt_Back"), (0.3, "MachineGun_Drum_Out"), (0.6, "MachineGun_Drum_In"),
                   (0.85, "MachineGun_Bolt_Forward")],
    "Special": [(0.15, "MagazineOUT"), (0.5, "MagazineIN"), (0.8, "BoltForward")],
}
FIRE_EVENTS = {
    "Shotgun": [(0.4, "Pump_Back"), (0.6, "Pump_Forward")],
    "Sniper": [(0.4, "Sniper_Bolt_Back"), (0.7, "Sniper_Bolt_Forward")],
}
SHOTGUN_JUMP_TIME = 0.75
# Placeholder flags by country index.
FLAG_COLOURS = ["#C8102EFF", "#003893FF", "#FFD100FF", "#009A44FF", "#FFFFFFFF", "#000000FF", "#FF8200FF",
                "#6A1B9AFF", "#00A3E0FF", "#8B0000FF"]  # the closing pump of the reload clip

# Plain-coloured looks: the sides' body and leg materials, the nation-match jerseys and badges, the arms.
LOOK_MATERIALS = {
    "TeamA_Body": "#2F4A7AFF", "TeamA_Leg": "#1F2F4FFF", "TeamB_Body": "#7A3A2FFF", "TeamB_Leg": "#4F251FFF",
    "JerseyDost": "#FFFFFFFF", "JerseyDusman": "#FFFFFFFF", "BadgeDost": "#FFFFFFFF", "BadgeDusman": "#FFFFFFFF",
    "Arms": "#FFFFFFFF",
}
LOOK_TEXTURES = {"JerseyA": "#1E88E5FF", "JerseyB": "#E53935FF", "ArmsSwat": "#37474FFF", "ArmsRebel": "#6D4C41FF"}

# Events of the handling-sound component and their clip fields (the shell events last).
FOLEY = [
    ("DeployT", "deployTessik"), ("PlayDeploy", "deploy"), ("BoltForward", "boltForward"), ("BoltBack", "boltBack"),
    ("MagazineIN", "magazineIn"), ("MagazineOUT", "magazineOut"), ("PreMagazineIN", "bugPreMagazineIn"),
    ("MagazineINsecond", "magazineInSecond"), ("PushButton", "pushButton"), ("IndicatorClear", "indicatorClear"),
    ("IndicatorClick", "indicatorClick"), ("SFX", "sfx"), ("Lid", "lid"), ("Unbar", "unbar"), ("Shut", "shut"),
    ("KeepWeapon", "keepWeapon"), ("Mech", "mech"), ("BulletIN", "bulletIN"), ("Steam", "steam"),
    ("Ammo_Contact", "ammoContact"), ("Open_Upper_side", "openUpperSide"), ("Close_Upper_side", "closeUpperSide"),
    ("Pistol_Bolt_Back", "pistol_Bolt_Back"), ("Pistol_Bolt_Forward", "pistol_Bolt_Forward"),
    ("Pistol_Magazine_In", "pistol_Magazine_In"), ("Pistol_Magazine_Out", "pistol_Magazine_Out"),
    ("Revolver_Unlock", "revolver_unlock"), ("Revolver_Magazine_Open", "revolver_Magazine_Open"),
    ("Revolver_Magazine_Close", "revolver_Magazine_Close"), ("Revolver_OneBullet", "revolver_onebullet_in"),
    ("Revolver_TripleBullet", "revolver_triplebullet_in"),
    ("SMG_Bolt_Back", "smg_Bolt_Back"), ("SMG_Bolt_Forward", "smg_Bolt_Forward"),
    ("SMG_Magazine_In", "smg_Magazine_In"), ("SMG_Magazine_Out", "smg_Magazine_Out"),
    ("SMG_Hand_Kick", "smg_Hand_Kick"), ("P90_Magazine_In", "p90_Magazine_In"),
    ("P90_Magazine_Out", "p90_Magazine_Out"),
    ("Rifle_Bolt_Back", "rifle_Bolt_Back"), ("Rifle_Bolt_Forward", "rifle_Bolt_Forward"),
    ("Rifle_Magazine_In", "rifle_Magazine_In"), ("Rifle_Magazine_Out", "rifle_Magazine_Out"),
    ("Rifle_Hand_Kick", "rifle_Hand_Kick"), ("AK_Bolt_Back", "ak_Bolt_Back"), ("AK_Bolt_Forward", "ak_Bolt_Forward"),
    ("AK_Magazine_In", "ak_Magazine_In"), ("AK_Magazine_Out", "ak_Magazine_Out"),
    ("M4A1_Bolt_Back", "m4a1_Bolt_Back"), ("M4A1_Bolt_Forward", "m4a1_Bolt_Forward"),
    ("M4A1_Magazine_In", "m4a1_Magazine_In"), ("M4A1_Magazine_Out", "m4a1_Magazine_Out"),
    ("Famas_Bolt_Back", "famas_Bolt_Back"), ("Famas_Bolt_Forward", "famas_Bolt_Forward"),
    ("Famas_Magazine_In", "famas_Magazine_In"), ("Famas_Magazine_Out", "famas_Magazine_Out"),
    ("Shotgun_Magazine_Out", "shotgun_Magazine_out"), ("Shotgun_Bolt_Back", "shotgun_bolt_Back"),
    ("Shotgun_Bolt_Forward", "shotgun_bolt_forward"), ("Pump_Back", "shotgun_pump_Back"),
    ("Pump_Forward", "shotgun_pump_Forward"), ("Drum_Lock", "shotgun_Drum_Lock"),
    ("Sniper_Bolt_Back", "sniper_Bolt_Back"), ("Sniper_Bolt_Forward", "sniper_Bolt_Forward"),
    ("Sniper_Magazine_In", "sniper_Magazine_In"), ("Sniper_Magazine_Out", "sniper_Magazine_Out"),
    ("Vintorez_Bolt_Back", "vintorez_Bolt_Back"), ("Vintorez_Bolt_Forward", "vintorez_Bolt_Forward"),
    ("MachineGun_Bolt_Back", "machineGun_Bolt_Back"), ("MachineGun_Bolt_Forward", "machineGun_Bolt_Forward"),
    ("MachineGun_Magazine_In", "machineGun_Magazine_In"), ("MachineGun_Magazine_Out", "machineGun_Magazine_Out"),
    ("MachineGun_Drum_In", "machineGun_Drum_In"), ("MachineGun_Drum_Out", "machineGun_Drum_Out"),
    ("Shotgun_Magazine_In", "shotgun_Magazine_In"), ("InsertShotgunShell", "insertShotgunShell"),
]
FOLEY_FIELD = dict(FOLEY)


def silent(length):
    """A placeholder sound: its length only."""
    return {"length": length, "frequency": 44100, "channels": 1}


def clip(length, wrap, curves, events=()):
    doc = {"length": length, "frameRate": 30, "wrapMode": wrap, "curves": curves}
    if events:
        doc["events"] = [{"time": t, "function": f} for t, f in events]
    return doc


MODEL = "Model"  # the weapon model's node inside a first-person weapon, which its clips animate


def swing(path, peak, length):
    """A bone turned about x to `peak` degrees and back."""
    return {"path": path, "property": "euler", "keys": [[0, 0, 0, 0], [length / 2, peak, 0, 0], [length, 0, 0, 0]]}


def asset_stem(cls):
    """The stem of a weapon class's clip and sound files: the class name, the seventh slot's class by its slot."""
    return "Slot7" if cls == "Special" else cls


def weapon_clips(cls):
    """Clip names and documents of one class's weapon models: idle, fire, reload, deploy."""
    base = f"Weapon{asset_stem(cls)}"
    return {
        "idle": (base + "_idle", clip(1.0, "Once", [swing(MODEL, 1, 1.0)])),
        "fire": (base + "_fire", clip(0.2, "Once", [swing(MODEL, -4, 0.2)], FIRE_EVENTS.get(cls, ()))),
        "reload": (base + "_reload", clip(1.0, "Once", [swing(MODEL, 25, 1.0)], RELOAD_EVENTS[cls])),
        "deploy": (base + "_deploy", clip(0.5, "ClampForever",
                                          [{"path": MODEL, "property": "euler", "keys": [[0, 40, 0, 0], [0.5, 0, 0, 0]]}],
                                          [(0.05, "PlayDeploy")])),
    }


def foley_fields(cls):
    """The handling-sound fields a class's clips use, with the events that call them."""
    names = {"PlayDeploy"} | {e for _, e in RELOAD_EVENTS[cls]} | {e for _, e in FIRE_EVENTS.get(cls, ())}
    return {FOLEY_FIELD[e]: f"Foley/{FOLEY_FIELD[e]}" for e in sorted(names)}


# The body: states by the walking parameters, upper-body gestures by the triggers, the pose by the fire type.
BODY_CLIPS = {
    "soldier_idle": clip(1.0, "Loop", [swing("Spine", 2, 1.0)]),
    "soldier_walk": clip(0.8, "Loop", [swing("LeftUpLeg", 25, 0.8), swing("RightUpLeg", -25, 0.8)]),
    "soldier_walk_left": clip(0.8, "Loop", [swing("LeftUpLeg", 15, 0.8), swing("RightUpLeg", -15, 0.8)]),
    "soldier_walk_right": clip(0.8, "Loop", [swing("LeftUpLeg", -15, 0.8), swing("RightUpLeg", 15, 0.8)]),
    "soldier_crouch_idle": clip(1.0, "Loop", [swing("Spine", 10, 1.0)]),
    "soldier_crouch_walk": clip(0.9, "Loop", [swing("LeftUpLeg", 35, 0.9), swing("RightUpLeg", -35, 0.9)]),
    "soldier_jump": clip(0.6, "Loop", [swing("LeftLeg", 30, 0.6), swing("RightLeg", 30, 0.6)]),
    "soldier_rifle_idle": clip(1.0, "Loop", [swing("RightArm", -70, 1.0)]),
    "soldier_rifle_fire": clip(0.2, "Once", [swing("RightArm", -75, 0.2)]),
    "soldier_pistol_idle": clip(1.0, "Loop", [swing("RightArm", -85, 1.0)]),
    "soldier_pistol_fire": clip(0.2, "Once", [swing("RightArm", -90, 0.2)]),
    "soldier_knife_idle": clip(1.0, "Loop", [swing("RightArm", -40, 1.0)]),
    "soldier_knife_fire": clip(0.4, "Once", [swing("RightArm", -100, 0.4)]),
    "soldier_reload": clip(1.2, "Once", [swing("LeftArm", -60, 1.2)]),
    "soldier_fall": clip(0.8, "Once", [swing("Spine", 80, 0.8)]),
}


def body_controller():
    def gt(p, v):
        return {"parameter": p, "mode": "Greater", "threshold": v}

    def lt(p, v):
        return {"parameter": p, "mode": "Less", "threshold": v}

    poses = [("Rifle", "soldier_rifle"), ("Pistol", "soldier_pistol"), ("Knife", "soldier_knife")]
    upper_states = [{"name": "Reload", "clip": "soldier_reload", "loop": False}]
    upper_transitions = [{"from": "Any", "to": "Reload", "duration": 0.1, "conditions": [{"parameter": "Reload"}]}]
    for param, prefix in poses:
        upper_states += [{"name": param, "clip": prefix + "_idle"},
                         {"name": param + "Shot", "clip": prefix + "_fire", "loop": False}]
        upper_transitions += [
            {"from": "Any", "to": param + "Shot", "conditions": [{"parameter": "Shot"}, {"parameter": param}]},
            {"from": param + "Shot", "to": param, "exitTime": 1.0},
            {"from": "Reload", "to": param, "exitTime": 1.0, "conditions": [{"parameter": param}]},
        ]
        for other, _ in poses:
            if other != param:
                upper_transitions.append({"from": other, "to": param, "duration": 0.15,
                                          "conditions": [{"parameter": param}]})
    return {
        "parameters": [
            {"name": "Pistol", "type": "Bool", "default": False}, {"name": "Rifle", "type": "Bool", "default": True},
            {"name": "Knife", "type": "Bool", "default": False}, {"name": "Vertical", "type": "Float", "default": 0},
            {"name": "Horizontal", "type": "Float", "default": 0}, {"name": "Shot", "type": "Trigger"},
            {"name": "Reload", "type": "Trigger"},
        ],
        "layers": [
            {"name": "Base", "defaultState": "Idle",
             "states": [{"name": "Idle", "clip": "soldier_idle"}, {"name": "Walk", "clip": "soldier_walk"},
                        {"name": "StrafeLeft", "clip": "soldier_walk_left"},
                        {"name": "StrafeRight", "clip": "soldier_walk_right"}],
             "transitions": [
                 {"from": "Idle", "to": "StrafeLeft", "duration": 0.1, "conditions": [gt("Horizontal", 0.2)]},
                 {"from": "Idle", "to": "StrafeRight", "duration": 0.1, "conditions": [lt("Horizontal", -0.2)]},
                 {"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": [gt("Vertical", 0.1)]},
                 {"from": "Walk", "to": "Idle", "duration": 0.1, "conditions": [lt("Vertical", 0.1)]},
                 {"from": "StrafeLeft", "to": "Idle", "duration": 0.1, "conditions": [lt("Horizontal", 0.2)]},
                 {"from": "StrafeRight", "to": "Idle", "duration": 0.1, "conditions": [gt("Horizontal", -0.2)]},
             ]},
            {"name": "Upper", "weight": 1, "mask": ["Spine", "LeftArm", "RightArm"], "defaultState": "Rifle",
             "states": upper_states, "transitions": upper_transitions},
        ],
    }


def animation_files():
    out = {"animation/controllers/SoldierBody.json": body_controller()}
    for name, doc in BODY_CLIPS.items():
        out[f"animation/clips/{name}.json"] = doc
    for _field, cls, *_rest in CLASSES:
        for name, doc in weapon_clips(cls).values():
            out[f"animation/clips/{name}.json"] = doc
    for _event, field in FOLEY:
        out[f"audio/Foley/{field}.json"] = silent(0.3)
    for _field, cls, *_rest in CLASSES:
        for kind, length in (("fire", 0.4), ("reload", 1.5), ("takeIn", 0.5)):
            out[f"audio/Weapons/{asset_stem(cls)}_{kind}.json"] = silent(length)
    out["audio/Player/hit.json"] = silent(0.3)
    for i, colour in enumerate(FLAG_COLOURS):
        out[f"render/textures/Flags/flag{i}.json"] = {"width": 16, "height": 8, "color": colour}
    for name, colour in LOOK_TEXTURES.items():
        out[f"render/textures/Player/{name}.json"] = {"width": 16, "height": 16, "color": colour}
    for name, colour in LOOK_MATERIALS.items():
        out[f"render/materials/Player/{name}.json"] = {"shader": "Standard", "colors": {"_Color": colour}}
    for kind in ("step", "water", "ladder"):
        for i in range(4):
            out[f"audio/Player/{kind}{i}.json"] = silent(0.25)
    return out


# Per-class statistics: damage, fire interval, accuracy, move speed, reload and deploy seconds, upgrade steps.
STATS = {
    "Secondary": (110, 0.25, 2.0, 8.0, 1.4, 0.6, [6, 6, 7, 7, 8]),
    "Primary": (75, 0.08, 3.0, 7.6, 1.8, 0.8, [4, 4, 4, 5, 5]),
    "Rifle": (95, 0.1, 2.5, 7.2, 2.0, 0.9, [5, 5, 6, 6, 7]),
    "Shotgun": (60, 0.8, 4.0, 7.0, 0.6, 0.9, [3, 3, 4, 4, 5]),
    "Sniper": (400, 1.2, 0.5, 6.8, 2.6, 1.0, [20, 20, 25, 25, 30]),
    "MachineGun": (80, 0.09, 4.0, 6.2, 3.2, 1.2, [4, 5, 5, 6, 6]),
}


# The shop's catalogue per class, in selector order: the name of each weapon (its selector's name).
SELECTORS = {
    "Secondary": ["Glock", "Colt", "USP", "DesertEagle", "Rhino"],
    "Primary": ["UZI", "MP9", "UMP", "Bizon", "Scorpion", "MP5", "Magpul", "P90", "Baretta_MX4", "Vector"],
    "Rifle": ["Galil", "Famas", "G36C", "AK47", "SG552", "m4A1", "AUG", "XM8", "Scar_L", "AK74"],
    "Shotgun": ["Sawed_off", "Mag_7", "Nova", "UTS", "Spas", "M1014", "QBS_09", "Stoeger", "Striker", "Benelli_M2"],
    "Sniper": ["M24", "G3", "TRG", "Vintorez", "Scout", "SKS", "Blaser", "MK11", "AWP", "SCAR_H", "BARRETT", "M39"],
    "MachineGun": ["lsat", "L86A2", "RPD", "M249", "Negev", "QBB95", "qjy_88", "M240", "aws", "m60e4"],
}
SKILLS = ["vampireHitSkill", "healthRegenerationSkill", "criticalStrikeChanceSkill", "criticalBulletSkill",
          "armorHitSkill", "armorRegenenerationSkill", "zoomSkill", "headHunterSkill", "speedMoveSkill",
          "chargeShotSkill", "extraHeathKitSkill"]
UPGRADE_LEVELS = 50   # the shop's top level: one table entry per level below it
GOLD_FROM = 30        # levels from here on are priced in gold


def upgrade_tables(steps):
    """Price, chance and damage of each level step: coins below GOLD_FROM, gold from there."""
    cost = [200 * (i + 1) if i < GOLD_FROM else 10 + 5 * (i - GOLD_FROM) for i in range(UPGRADE_LEVELS)]
    chance = [max(5, 100 - 10 * i) for i in range(UPGRADE_LEVELS)]
    damage = [steps[i % len(steps)] for i in range(UPGRADE_LEVELS)]
    return cost, chance, damage


def weapon_assets():
    """One WeaponStats per combined index, in combined order; files by class and place, names from the shop."""
    out = {}
    for field, cls, _fire, _aim, clip, reserve, count in CLASSES:
        if cls not in STATS:
            continue
        damage, rate, accuracy, speed, reload, deploy, steps = STATS[cls]
        cost, chance, dmg = upgrade_tables(steps)
        for place in range(count):
            name = f"{cls}{place}"
            shown = SELECTORS[cls][place]
            fields = {
                "name": shown,
                "remoteConfigName": name,
                "spriteName": "gun_" + shown,
                "rarity": ["common", "unCommon", "rare", "epic", "legendary"][min(4, place // 2)],
                "rentCount": 3 + place % 3,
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
                "upgradeCost": cost,
                "upgradeChance": chance,
                "upgradeDamage": dmg,
            }
            # One skill per weapon past the first of its class, in turn.
            if place > 0:
                fields[SKILLS[(place - 1) % len(SKILLS)]] = True
            out[f"assets/Weapons/{name}.json"] = {"type": "WeaponStats", "fields": fields}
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


# ---- impact effects ----

def impact_template(name):
    """An impact effect the weapons leave on a surface; it removes itself."""
    return {"name": name, "components": [
        {"type": "ParticleSystem", "fields": {"duration": 0.3, "loop": False, "startLifetime": 0.3}},
        {"type": "FPSParticleSystemScaler"},
        {"type": "SelfDestroy", "fields": {"m_time": 1}},
    ]}


# ---- the test arena ----

POOL_SIZE = 4
# Tagged surfaces of the arena's east side: (name, tag, position, size, material).
SURFACES = [
    ("MetalWall", "Metal", [-8, 1.5, 12], [4, 3, 0.5], "Stone"),
    ("WoodCrate", "Wood", [-3, 1, 12], [2, 2, 2], "Crate"),
    ("StoneWall", "Tas", [2, 1.5, 12], [4, 3, 0.5], "Stone"),
    ("MissionTarget", "Gorev", [7, 1, 12], [1, 2, 1], "Crate"),
    ("Billboard", "Reklam", [12, 2, 12], [4, 2, 0.2], "Wall"),
]


def arena():
    """A small walled range for trying the avatar: tagged surfaces, filled effect pools, a ladder, water and
    the three pick-up zones."""
    ids = Ids()

    def box(name, pos, size, material=None, tag=None, trigger=False, extra=()):
        comps = [{"type": "BoxCollider", "fields": dict({"size": size}, **({"isTrigger": True} if trigger else {}))}]
        entry = {"name": name, "position": pos, "components": comps}
        if material:
            entry["children"] = [{"name": "Mesh", "scale": size, "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "Cube", "materials": [material]}}]}]
        if tag:
            entry["tag"] = tag
        comps.extend(extra)
        return entry

    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 8, -16], "rotation": [25, 0, 0],
         "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "fields": {"type": 1}}]},
        box("Ground", [0, -0.5, 0], [32, 1, 32], "Floor"),
    ]
    for name, pos, size in [("WallNorth", [0, 1.5, 16.5], [34, 3, 1]), ("WallSouth", [0, 1.5, -16.5], [34, 3, 1]),
                            ("WallEast", [16.5, 1.5, 0], [1, 3, 34]), ("WallWest", [-16.5, 1.5, 0], [1, 3, 34])]:
        objects.append(box(name, pos, size, "Wall"))
    for name, tag, pos, size, material in SURFACES:
        objects.append(box(name, pos, size, material, tag=tag))
    # A ladder up a tower, a pool of water, the pick-up zones.
    objects.append(box("Tower", [-12, 2, -8], [3, 4, 3], "Stone"))
    objects.append(box("Ladder", [-12, 2, -6.2], [1.2, 4, 0.6], trigger=True,
                       extra=[{"type": "LadderScript"}]))
    objects.append(box("Pool", [8, 0.25, -8], [6, 0.5, 6], trigger=True, extra=[{"type": "Water"}]))
    for i, gun in enumerate(["mp5", "ump45", "p90"]):
        objects.append(box(f"Rent_{gun}", [-4 + 4 * i, 1, -12], [2, 2, 2], trigger=True,
                           extra=[{"type": "GunRentSystem", "fields": {"gun": gun}}]))
    # The effect service with its pools.
    fields = {"bloodParticles": [], "concreteParticles": [], "concreteAudioSource": []}
    children = []
    for kind in ("blood", "concrete"):
        for i in range(POOL_SIZE):
            ps = ids()
            comps = [{"type": "ParticleSystem", "id": ps,
                      "fields": {"playOnAwake": False, "loop": False, "duration": 0.3, "startLifetime": 0.3}}]
            fields[f"{kind}Particles"].append({"component": ps})
            if kind == "concrete":
                src = ids()
                comps.append({"type": "AudioSource", "id": src, "fields": {
                    "playOnAwake": False, "spatialBlend": 1, "clip": "Effects/concrete"}})
                fields["concreteAudioSource"].append({"component": src})
            children.append({"name": f"{kind.capitalize()} {i}", "components": comps})
    objects.append({"name": "ParticleManager", "components": [{"type": "ParticleManager", "fields": fields}],
                    "children": children})
    objects.append({"name": "SpawnPoint", "position": [0, 0.05, 0]})
    return {"objects": objects}


def files():
    weapons = weapon_assets()
    out = {"templates/PlayerAvatar.json": avatar()}
    out[f"render/meshes/{BODY_MESH}.gltf"] = body_mesh()
    out["templates/MetalImpact.json"] = impact_template("MetalImpact")
    out["templates/WoodImpact.json"] = impact_template("WoodImpact")
    out["scenes/TestArena.json"] = arena()
    out["audio/Effects/concrete.json"] = silent(0.3)
    out.update(animation_files())
    out.update(gun_files())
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
