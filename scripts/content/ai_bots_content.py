#!/usr/bin/env python3
"""Generates the online bots' object templates, one per team ("Bot1" for team 1, "Bot2" for team 2), and
places them as entries 1 and 2 of the build asset's object templates (only those two entries of
"resourcePrefabs" in assets/GameDataBuild.json are written; the rest of that file is left as it is).

A bot is the avatar's body under a root tagged "Player" with its identity, its network view (observing the
transform, animator and chest streams), the enemy hub and its listeners (the AI parts and the navigation agent
start switched off: the master switches them on), two hit boxes apart from the body's bones, a muzzle point,
ten weapon models, and the name label with the country flag under it (one flag material per slot, a texture per
country).

    ai_bots_content.py           writes the files under content/
    ai_bots_content.py --check   exits 1 when a checked-in file differs from what would be written
"""
import json
import pathlib
import sys

from generated import write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

WEAPONS = 10
SLOTS = 8       # bot slots: one flag material each
COUNTRIES = 16  # countries of the country asset: one flag texture each
# Flag texture colours by country (plain colours stand in for the pictures).
COUNTRY_COLOURS = ["#E30A17FF", "#3C3B6EFF", "#0039A6FF", "#FFCE00FF", "#012169FF", "#0055A4FF", "#009C3BFF",
                   "#AA151BFF", "#009246FF", "#BC002DFF", "#DE2910FF", "#FF9933FF", "#D52B1EFF", "#006847FF",
                   "#74ACDFFF", "#AE1C28FF"]
BODY_IDS = 500  # the avatar body's local ids are moved past the bot's own


def shifted(node):
    """A copy of a content node with every local object and component id moved by BODY_IDS."""
    if isinstance(node, list):
        return [shifted(x) for x in node]
    if not isinstance(node, dict):
        return node
    out = {}
    for k, v in node.items():
        if k == "id" and isinstance(v, int):
            out[k] = v + BODY_IDS
        elif k in ("object", "component") and isinstance(v, int) and len(node) == 1:
            out[k] = v + BODY_IDS
        else:
            out[k] = shifted(v)
    return out


def avatar_body():
    """The avatar's body as the players have it: its bones (under the bot's root, where the clips find them)
    and its skinned mesh."""
    body = json.loads((CONTENT / "templates/Avatar.json").read_text(encoding="utf-8"))
    return shifted(body.get("components", [])), shifted(body.get("children", []))


def controller():
    """The bots' animator: walk, run and idle from the hub's "Wander" and "isPursuing", the body's death, and
    the upper body's shot, hit and reload on their triggers."""
    def when(p, mode="If"):
        return [{"parameter": p, "mode": mode}]
    base = {"name": "Base", "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": "soldier_idle"}, {"name": "Walk", "clip": "soldier_walk"},
        {"name": "Run", "clip": "soldier_walk", "speed": 1.6}, {"name": "Death", "clip": "soldier_fall", "loop": False}],
        "transitions": [
            {"from": "Any", "to": "Death", "duration": 0.1, "conditions": when("Death")},
            {"from": "Idle", "to": "Run", "duration": 0.1, "conditions": when("isPursuing")},
            {"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": when("Wander")},
            {"from": "Walk", "to": "Run", "duration": 0.1, "conditions": when("isPursuing")},
            {"from": "Walk", "to": "Idle", "duration": 0.1, "conditions": when("Wander", "IfNot")},
            {"from": "Run", "to": "Walk", "duration": 0.1, "conditions": when("Wander")},
            {"from": "Run", "to": "Idle", "duration": 0.1, "conditions": when("isPursuing", "IfNot")}]}
    upper = {"name": "Upper", "weight": 1, "mask": ["Spine", "LeftArm", "RightArm"], "defaultState": "Aim",
             "states": [{"name": "Aim", "clip": "soldier_rifle_idle"},
                        {"name": "Shoot", "clip": "soldier_rifle_fire", "loop": False},
                        {"name": "Struck", "clip": "soldier_rifle_fire", "loop": False, "speed": 2},
                        {"name": "Reload", "clip": "soldier_reload", "loop": False}],
             "transitions": [
                 {"from": "Any", "to": "Shoot", "conditions": when("Attack")},
                 {"from": "Any", "to": "Struck", "conditions": when("Struck")},
                 {"from": "Any", "to": "Reload", "conditions": when("Reload")},
                 {"from": "Shoot", "to": "Aim", "exitTime": 1.0},
                 {"from": "Struck", "to": "Aim", "exitTime": 1.0},
                 {"from": "Reload", "to": "Aim", "exitTime": 1.0}]}
    params = [{"name": n, "type": "Bool"} for n in ("Wander", "isPursuing")]
    params += [{"name": n, "type": "Trigger"} for n in ("Attack", "Struck", "Death", "Reload")]
    params += [{"name": "velocity", "type": "Float"}]
    return {"parameters": params, "layers": [base, upper]}
RAY_LAYER = 14  # "Ragdoll": ray-visible hit boxes


def flag_material(slot):
    return "Bots/Flag%d" % slot


def flag_texture(country):
    return "Bots/Country%d" % country


def bot(team):
    ids = iter(range(1, 1000))
    n = lambda: next(ids)
    root, view, tview, aview, animator, hub, serialize = n(), n(), n(), n(), n(), n(), n()
    emitter, bar, head, body, label, audio = n(), n(), n(), n(), n(), n()
    label_text, flag, flag_renderer = n(), n(), n()
    head_box, body_box = n(), n()
    weapons = [(n(), n()) for _ in range(WEAPONS)]

    def comp(kind, fields=None, cid=None, enabled=True):
        c = {"type": kind}
        if cid is not None:
            c["id"] = cid
        if not enabled:
            c["enabled"] = False
        if fields:
            c["fields"] = fields
        return c

    def box(name, oid, cid, pos, size, multiplier):
        return {"name": name, "id": oid, "tag": "HitBox", "layer": RAY_LAYER, "position": pos, "components": [
            comp("BoxCollider", {"size": size}, cid),
            comp("QuarnelAI.Enemy_TakeDamage", {"damageMultiplier": multiplier}),
        ]}

    body_components, body_bones = avatar_body()
    mesh = n()
    body_components[0]["id"] = mesh
    children = body_bones + [
        {"name": "Emitter", "id": emitter, "position": [0, 1.45, 0.45]},
        {"name": "BarPoint", "id": bar, "position": [0, 2.1, 0]},
        {"name": "NameLabel", "id": label, "position": [0, 2.3, 0], "active": False, "components": [
            comp("UIWorldLabel", {"alignment": "Center"}, label_text)], "children": [
            {"name": "Flag", "id": flag, "position": [0, 0.25, 0], "scale": [0.3, 0.15, 0.02], "components": [
                comp("MeshRenderer", {"mesh": "Cube", "materials": [flag_material(0 if team == 1 else 4)]},
                     flag_renderer)]}]},
        box("HitHead", head, head_box, [0, 1.7, 0], [0.3, 0.3, 0.3], 2),
        box("HitBody", body, body_box, [0, 1.1, 0], [0.5, 0.8, 0.35], 1),
    ]
    for i, (oid, cid) in enumerate(weapons):
        children.append({"name": "Weapon%d" % i, "id": oid, "active": False, "position": [0.2, 1.3, 0.3],
                         "components": [comp("QuarnelAI.Enemy_Weapon", {"gunID": i, "bulletClip": 30}, cid)]})

    ai_off = dict(enabled=False)
    components = [
        comp("NetworkView", {"instantiation": "master", "observed": [
            {"component": tview}, {"component": aview}, {"component": serialize}]}, view),
        comp("NetTransformView", None, tview),
        comp("NetAnimatorView", {"animator": {"component": animator}}, aview),
        comp("PlayerNetworkInfo", {"teamID": team}),
        comp("CapsuleCollider", {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}),
        comp("NavMeshAgent", {"speed": 4, "acceleration": 20, "radius": 0.35, "height": 1.8}, **ai_off),
        comp("Animator", {"controller": "BotBody"}, animator),
        comp("QuarnelAI.Enemy_Master", {"networked": True, "pv": {"component": view},
                                        "barTransform": {"object": bar}}, hub),
        comp("QuarnelAI.Enemy_Info", {"enemyName": "Soldier"}),
        comp("QuarnelAI.Enemy_Health", {"maxHealth": 1000}),
        comp("QuarnelAI.Enemy_Attack", {"rangerClass": True, "attackRegularRange": 60,
                                        "bulletEmitter": {"object": emitter}}),
        comp("QuarnelAI.Enemy_Detection", {"detecRadius": 180}, **ai_off),
        comp("QuarnelAI.Enemy_NavPursue", {"pursueSpeed": 5, "regularSpeed": 3, "originSpeed": 5}, **ai_off),
        comp("QuarnelAI.Enemy_NavWander", None, **ai_off),
        comp("QuarnelAI.Enemy_NavPause", None, **ai_off),
        comp("QuarnelAI.Enemy_DestinationReached", None, **ai_off),
        comp("QuarnelAI.Enemy_Reset", {"hitBox": [{"component": head_box}, {"component": body_box}],
                                       "characterMesh": {"component": mesh}}),
        comp("QuarnelAI.Enemy_Animation"),
        comp("AudioSource", None, audio),
        comp("QuarnelAI.Enemy_Sounds", {"_audioSource": {"component": audio}}),
        comp("QuarnelAI.Enemy_Serialize", {"playerAnimator": {"component": animator}}, serialize),
        comp("Mob", {"teamID": team, "nameLabelTransform": {"object": label},
                     "nameLabel": {"component": label_text},
                     "playerFlagMeshRenderer": {"component": flag_renderer},
                     "dostFlagMaterial": [flag_material(i) for i in range(SLOTS)],
                     "bayrakTextures": [flag_texture(c) for c in range(COUNTRIES)],
                     "weapons": [{"object": oid} for oid, _ in weapons]}),
    ]
    return {"name": "Bot%d" % team, "id": root, "tag": "Player", "components": body_components + components,
            "children": children}


def text(doc):
    return json.dumps(doc, indent=1) + "\n"


def build_asset():
    path = CONTENT / "assets/GameDataBuild.json"
    doc = json.loads(path.read_text(encoding="utf-8"))
    fields = doc.setdefault("fields", {})
    templates = fields.get("resourcePrefabs") or [None]
    while len(templates) < 3:
        templates.append(None)
    templates[1] = {"template": "Bot1"}
    templates[2] = {"template": "Bot2"}
    fields["resourcePrefabs"] = templates
    return doc


def main(argv):
    files = {CONTENT / ("templates/Bot%d.json" % team): text(bot(team)) for team in (1, 2)}
    files[CONTENT / "animation/controllers/BotBody.json"] = text(controller())
    for slot in range(SLOTS):
        files[CONTENT / ("render/materials/%s.json" % flag_material(slot))] = text(
            {"shader": "Standard", "colors": {"_Color": "#FFFFFFFF"}})
    for c in range(COUNTRIES):
        files[CONTENT / ("render/textures/%s.json" % flag_texture(c))] = text(
            {"width": 16, "height": 8, "color": COUNTRY_COLOURS[c]})
    asset = CONTENT / "assets/GameDataBuild.json"
    files[asset] = json.dumps(build_asset(), indent=2) + "\n"
    return write_or_check(files, ROOT, "scripts/content/ai_bots_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
