#!/usr/bin/env python3
"""Generates the match HUD content: the "UI Root" template (HUD hub, reward counters and every widget the
hub is wired to), the reward tuning with its level table, and the touch canvas and RoomUI
entries that the match scenes and the room-controller template place.

    hud_content.py           writes the files under content/
    hud_content.py --check   exits 1 when a checked-in file differs from what would be written

Fragments for other generators:
    touch_canvas(ids)     (canvas id, the scene's root "Canvas" object entry, bar ids); SpawnManager.canvas gets the id
    ui_root_entry(canvas) the template instance to place as "GameManager/UI Root" in a map scene
    room_ui_component()   the RoomUI component entry for the "_RoomController" template
"""
import json
import pathlib
import sys

from generated import write_or_check

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
TEMPLATE = "HudRoot"
ATLAS = "Hud"

# Objects shown and hidden by the hub: (field, starts active).
OBJECTS = [
    ("scoreGO", True), ("singleplayerParent", False), ("teamASpriteInGame", False),
    ("teamBSpriteScoreInGame", False), ("tutorGO", False), ("fireButtonGO", True), ("reloadButtonGO", True),
    ("aimButtonGO", True), ("changeButtonGO", True), ("healthButtonGO", True), ("rankGO", False),
    ("PanelTDM", False), ("rentIdentificator", False), ("roomNameGO", False), ("spawnButtonInGame", False),
    ("nextToNativeButton", False), ("energyBarGo", False), ("fadeInOutTexture", False),
    ("questIcon_Aktif", False), ("questIcon_Pasif", True), ("PanelTDMscoreboard", False),
    ("PanelTDMresualt", False), ("butonlarEnd", False), ("result_SpawnButton", False), ("inGamePanel", True),
    ("scoreboardBack_Ingame", False), ("settingsEkrani", False), ("mvp_A", False), ("mvp_B", False),
    ("doubleButton", False), ("coinGidenGo", False), ("odulEffectSprite", False), ("questCompletedGO", False),
    ("rankUP", False), ("rankDOWN", False), ("gidenStar", False), ("selectCharacterWindow", False),
    ("coinTotalGO", False), ("killCamGO", False), ("victoryGO", False), ("defeatGO", False), ("drawGO", False),
    ("scoreboardPanelFFA", False), ("expEffect", False), ("xpGidenGo", False), ("doubleXpGidenGo", False),
    ("doubleCoinGidenGo", False), ("changeWeaponWeaponButtons", False), ("particleCamera", False),
    ("sniperScope", False), ("spawn_TDM_Scoreboard", False), ("gameplayButtons", True), ("nativeEkrani", False),
    ("nativeSliderGO", False), ("native_SpawnButton", False), ("lostConnectionGO", False), ("rentOfferGo", False),
    ("freeUpgradeOffer", False), ("adsComingLabel", False), ("chatInputGO", False),
    ("comboKillGO", False), ("comboKill_Headshot", False), ("comboKill_double", False), ("comboKill_triple", False),
    ("comboKill_quad", False), ("comboKill_penta", False), ("comboKill_Mega", False), ("comboKill_Moster", False),
    ("comboKill_Ultra", False), ("comboKill_HolyShit", False), ("getWeaponButton", False),
]
LABELS = [
    "toplamCoinText", "roomNameLabel", "scoreLabel_A", "scoreLabel_B", "timeLabel", "hpText", "armorText",
    "WeaponAndAmmoText", "cashText", "respawnTimeText_TDM_End",
    "questLabelTitle_0", "questLabelTitle_1", "questLabelTitle_2",
    "questLabelSlider_0", "questLabelSlider_1", "questLabelSlider_2", "rankText",
    "kill_sayisi", "kill_reward", "double_sayisi", "double_reward", "triple_sayisi", "triple_reward",
    "quadro_sayisi", "quadro_reward", "penta_sayisi", "penta_reward", "headshot_sayisi", "headshot_reward",
    "victory_reward", "random_reward", "manuelFire_reward", "toplamRewardText", "toplamXPText",
    "X2totalCoinText", "X2totalXPText", "expLevel", "playerLevelText", "expLevelSingle", "playerLevelTextSingle",
    "expLevelGunSkill", "gunSkillLevelTextSingle", "lvlUpLabel", "respawnTimeText_first",
    "respawnTimeTextDeathInGame", "respawnTimeText_Result", "respawnTimeText", "respawnTimeText_Native",
    "inputTextChat", "coinPopUpLabel", "healthKalanLabel", "teamAtext", "teamBtext", "combotext",
    "comboKillSayisitext",
]
BARS = ["hpSlider", "armorSlider", "questSlider_0", "questSlider_1", "questSlider_2", "levelSlider",
        "levelSliderSingle", "skillGunUiSlider", "nativeSlider", "sliderCharacterSelection"]
SLIDERS = ["musicSlader", "sensitivitySlader"]
# Button sprites and the handlers their presses call: (field, press, release, click).
BUTTONS = [
    ("fireButton", "AteseBasla", "AtesiDurdur", None),
    ("aimButton", None, None, "Aim"),
    ("reloadButton", None, None, "Reload"),
    ("jumpButton", None, None, "Jump"),
    ("healthButton", None, None, None),
]
# Sprites the hub names itself.
SPRITE_FIELDS = ["teamASprite", "teamBSprite"]
# Tweens on the object of another field: (field, tween type, object field).
TWEENS = [
    ("tdmResult_TweenScale", "TweenScale", "PanelTDMresualt"), ("questCompletedTween", "TweenScale", "questCompletedGO"),
    ("rankUPTween", "TweenPosition", "rankUP"), ("rankDOWNTween", "TweenPosition", "rankDOWN"),
    ("gidenStarTween", "TweenPosition", "gidenStar"), ("coinGidenTween", "TweenPosition", "coinGidenGo"),
    ("xpGidenTween", "TweenPosition", "xpGidenGo"), ("doubleXpGidenTween", "TweenPosition", "doubleXpGidenGo"),
    ("doubleCoinGidenTween", "TweenPosition", "doubleCoinGidenGo"),
    ("tdmScoreboard_TweenScale", "TweenScale", "PanelTDMscoreboard"),
    ("lvlUpLabelAlphaTween", "TweenAlpha", "lvlUpLabel"),
    ("coinPopUpLabelAlphaTween", "TweenAlpha", "coinPopUpLabel"),
    ("coinPopUpLabelPositionTween", "TweenPosition", "coinPopUpLabel"), ("lvlLabelScaleTween", "TweenScale", "lvlUpLabel"),
]
FEED_ROWS = 3
CHAT_ROWS = 9
# Rank titles by rank type (0..25).
RANK_NAMES = ["RECRUIT"] + ["%s %s" % (band, num) for band in
                            ["PRIVATE", "CORPORAL", "SERGEANT", "LIEUTENANT", "CAPTAIN"]
                            for num in ["I", "II", "III", "IV", "V"]]
# Sprite names of the "Hud" atlas the HUD uses; scripts/gen-content draws the atlas with a tile for each.
SPRITES = ["HeadShot", "button", "fire", "aim", "reload", "jump", "health", "fade", "bar", "star", "icon"]
LEVELS = 60


def level_table():
    """Experience per level: the first ten as tuned, then each step 100 longer than the one before."""
    table = [100, 250, 450, 700, 1000, 1400, 1900, 2500, 3200, 4000]
    step = table[-1] - table[-2]
    while len(table) < LEVELS:
        step += 100
        table.append(table[-1] + step)
    return table


def reward_data():
    return {"type": "RewardSystemData", "fields": {
        "experienceForLevelUp": level_table(),
        "killPoint": 10, "killPoint_double": 20, "killPoint_triple": 35, "killPoint_quadro": 50,
        "killPoint_penta": 75, "headshotPoint": 15, "victoryPoint": 100, "randomMatchRation": 10,
        "manuelFireRatio": 2}}


class Ids:
    def __init__(self, start=0):
        self.n = start

    def __call__(self):
        self.n += 1
        return self.n


def hud_template():
    ids = Ids()
    children, fields = [], {}
    by_field = {}

    def add(name, comps=(), active=True, kids=None):
        oid = ids()
        entry = {"name": name, "id": oid}
        if not active:
            entry["active"] = False
        if comps:
            entry["components"] = list(comps)
        if kids:
            entry["children"] = kids
        return oid, entry

    def sprite(name="icon"):
        return {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": name}}

    for name, active in OBJECTS:
        oid, entry = add(name, [sprite()], active)
        by_field[name] = entry
        fields[name] = {"object": oid}
        children.append(entry)
    for name in LABELS:
        oid, entry = add(name, [{"type": "UILabel"}])
        by_field[name] = entry
        fields[name] = {"object": oid}
        children.append(entry)
    for name in SPRITE_FIELDS:
        oid, entry = add(name, [sprite()])
        fields[name] = {"object": oid}
        children.append(entry)
    for name in BARS:
        oid, entry = add(name, [{"type": "UIProgressBar", "fields": {"value": 0}}])
        fields[name] = {"object": oid}
        children.append(entry)
    for name in SLIDERS:
        oid, entry = add(name, [{"type": "UISlider"}])
        fields[name] = {"object": oid}
        children.append(entry)
    for name, press, release, click in BUTTONS:
        button = {"type": "UIButton", "fields": {}}
        for key, method in (("onPress", press), ("onRelease", release), ("onClick", click)):
            if method:
                button["fields"][key] = [{"target": {"object": 0}, "method": method}]
        oid, entry = add(name, [sprite(name.replace("Button", "")), button, {"type": "UICollider"}])
        fields[name] = {"object": oid}
        children.append(entry)
    # The floor-weapon pick-up button takes the weapon the zone offered.
    by_field["getWeaponButton"]["components"] += [
        {"type": "UIButton", "fields": {"onClick": [{"target": {"object": 0}, "method": "GetWeapon"}]}},
        {"type": "UICollider"}]
    input_id = ids()
    by_field["chatInputGO"]["components"].append(
        {"type": "UIInput", "id": input_id, "fields": {"label": {"object": fields["inputTextChat"]["object"]},
                                                       "defaultText": "..."}})
    fields["uiInputChat"] = {"component": input_id}
    for field, kind, owner in TWEENS:
        cid = ids()
        by_field[owner].setdefault("components", []).append({"type": kind, "id": cid, "enabled": False})
        fields[field] = {"component": cid}
    # Kill-feed rows: left and right labels, background, weapon sprite, streak badge.
    rows = []
    feed = {k: [] for k in ("vuranHud", "vurulanHud", "reportBG", "strikeGO", "strikeLabel")}
    for i in range(FEED_ROWS):
        left, le = add("Left", [{"type": "UILabel"}])
        right, re_ = add("Right", [{"type": "UILabel"}])
        gun, ge = add("Gun", [sprite("")])
        text, te = add("Count", [{"type": "UILabel"}])
        badge, be = add("Streak", [sprite("star")], False, [te])
        bg, bge = add("Row %d" % i, [sprite("bar")], False, [le, ge, re_, be])
        rows.append(bge)
        feed["vuranHud"].append({"object": left})
        feed["vurulanHud"].append({"object": right})
        feed["reportBG"].append({"object": bg})
        feed["strikeGO"].append({"object": badge})
        feed["strikeLabel"].append({"object": text})
        fields["usedGunSprite%d" % i] = {"object": gun}
    fields.update(feed)
    children.append(add("KillFeed", kids=rows)[1])
    chat = []
    for i in range(CHAT_ROWS):
        oid, entry = add("Line %d" % i, [{"type": "UILabel"}])
        chat.append(entry)
        fields.setdefault("chatMessages", []).append({"object": oid})
    children.append(add("Chat", kids=chat)[1])
    # Rank panel: star slots and their effects laid out by the grid, six icons.
    stars, effects, icons = [], [], []
    for i in range(5):
        sid, se = add("Star %d" % i, [sprite("star")], False)
        eid, ee = add("Earned %d" % i, [sprite("star")], False)
        stars.append(se)
        effects.append(ee)
        fields.setdefault("rankStars", []).append({"object": sid})
        fields.setdefault("rankStarsParticles", []).append({"object": eid})
    for i in range(6):
        iid, ie = add("Icon %d" % i, [sprite("icon")], False)
        icons.append(ie)
        fields.setdefault("rankIconlari", []).append({"object": iid})
    grid_id = ids()
    grid_obj, grid = add("rankGrid", [{"type": "UIGrid", "id": grid_id, "fields": {"cellWidth": 40}}],
                         kids=stars + effects)
    fields["rankGrid"] = {"component": grid_id}
    children.append(grid)
    children.append(add("RankIcons", kids=icons)[1])

    fields["rewardSystemData"] = "RewardSystemData"
    fields["rankNames"] = RANK_NAMES
    hud_id = ids()
    root = {
        "name": TEMPLATE,
        "id": ids(),
        "components": [
            {"type": "UIRoot", "fields": {"manualHeight": 720}},
            {"type": "RewardSystem"},
            {"type": "HudControl", "id": hud_id, "enabled": False, "fields": fields},
        ],
        "children": children,
    }
    # Button handlers target the root, where the hub is.
    for entry in children:
        for comp in entry.get("components", []):
            for key in ("onPress", "onRelease", "onClick"):
                for d in comp.get("fields", {}).get(key, []):
                    d["target"] = {"object": root["id"]}
    return root


def ui_root_entry(canvas):
    """The HUD placed as "GameManager/UI Root", its touch layer and crosshairs being those of `canvas` (what
    touch_canvas returned)."""
    cid, _, bar_ids = canvas
    return {"template": TEMPLATE, "name": "UI Root", "overrides": [
        {"path": "", "type": "HudControl", "fields": {
            "canvasObje": {"object": cid}, "crosshairs": [{"object": b} for b in bar_ids]}}]}


def touch_canvas(ids):
    """(canvas id, the scene's root "Canvas" entry, the crosshair bars' ids); touches pass its images."""
    def image(name, sprite=None):
        fields = {"raycastTarget": False}
        if sprite:
            fields["sprite"] = sprite
        return {"name": name, "components": [{"type": "RectTransform"}, {"type": "Image", "fields": fields}]}
    cid = ids()
    bars = [image("Crosshair %d" % j) for j in range(4)]
    bar_ids = []
    for b in bars:
        b["id"] = ids()
        bar_ids.append(b["id"])
    knob = image("Moviment Button")
    knob["components"][0]["fields"] = {"sizeDelta": [150, 150]}
    circle = image("Moviment Circle")
    circle["components"][0]["fields"] = {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                         "anchoredPosition": [5, 5], "sizeDelta": [150, 150]}
    return cid, {"name": "Canvas", "id": cid, "components": [{"type": "Canvas"}], "children": [
        {"name": "CrosshairRoot", "components": [{"type": "RectTransform"}], "children": bars},
        *[image("HitDetector %d" % i) for i in range(4)], circle, knob]}, bar_ids


def room_ui_component():
    return {"type": "RoomUI", "fields": {"whiteTexture": ATLAS + "/bar", "hitDetectorTexture": ATLAS + "/fade",
                                         "navigationButton": ATLAS + "/button"}}


def text(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def files():
    return {
        CONTENT / "templates" / (TEMPLATE + ".json"): text(hud_template()),
        CONTENT / "assets" / "RewardSystemData.json": text(reward_data()),
    }


def main(argv):
    return write_or_check(files(), ROOT, "scripts/content/hud_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
