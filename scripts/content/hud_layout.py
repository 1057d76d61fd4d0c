"""Where the match HUD's widgets sit: rectangles, screen anchors and depths. hud_content.py builds the objects;
`apply` places them.

Layout units: the HUD's "UI Root" is 720 units high with the origin at the screen's centre, y up; across it is
1280 units on a 16:9 screen and 960 on a 4:3 one. What belongs to an edge or a corner is anchored there (the
anchor's offset is in layout units from that point of the screen); the rest stays within 480 units of the
centre, so both shapes show everything. The action buttons (fire, aim, reload, jump, health) are not anchored:
the saved button layout moves them.

Regions: top left the chat, team-chat and quest buttons with the quest rows; top centre the scores, round time,
room name and team names; top right options, scoreboard, settings and the kill feed; left the chat lines; lower
left the move pad (the touch canvas), then cash, coins, health and armour; right of the centre the look area,
the weapon-change button and the ammunition; lower right the action buttons. Pop-ups sit at the centre above
everything and take every touch beneath them.

Sections: rectangles; tables (kill feed, chat, scoreboards, reward table); pop-ups and depths; apply.
"""

# ---- the action buttons' default layout: world positions under the HUD's root (360 layout units to one),
# as the layout editor's defaults operation has them; the health kit has no default there and stands where
# the HUD first shows it. The HUD's buttons and the menu editor's sprites start here. ----
WORLD_UNIT = 360
BUTTON_DEFAULTS = {"fireButton": (1.140583, -0.525), "aimButton": (0.7, -0.3739111),
                   "reloadButton": (0.9931046, -0.1004891), "jumpButton": (0.5735822, -0.7266245),
                   "healthButton": (40 / 360, -280 / 360)}
BUTTON_SIZES = {"fireButton": 100}
# The editor's sprite of each button (the weapon switch is neither saved nor applied: it starts where the
# HUD shows its change button on a 16:9 screen).
EDITOR_SPRITES = {"fireSprite": "fireButton", "aimSprite": "aimButton", "reloadSprite": "reloadButton",
                  "jumpSprite": "jumpButton", "healthSprite": "healthButton"}


def button_place(name):
    """The button's default centre in layout units."""
    x, y = BUTTON_DEFAULTS[name]
    return x * WORLD_UNIT, y * WORLD_UNIT


def editor_sprites():
    """The menu layout editor's sprites: (x, y, width, height) in layout units, where the HUD has its buttons."""
    out = {}
    for sprite, button in EDITOR_SPRITES.items():
        size = BUTTON_SIZES.get(button, 80)
        out[sprite] = (*button_place(button), size, size)
    _anchor, x, y, w, h = RECTS["changeButtonGO"]
    out["weaponSprite"] = (REFERENCE_POINTS["Right"][0] + x, y, w, h)
    return out


# Position tweens of what flies or pops at the round end: (from, to) in the root's space. The rank banners
# rise or sink beside the rank's icon, the star flies from the result's banner to the stars, coins to the coin
# count at the lower left (where a 16:9 screen has it), experience to the level bar.
TWEEN_PATHS = {"rankUP": ((-215, -160), (-215, -120)), "rankDOWN": ((-215, -120), (-215, -160)),
               "gidenStar": ((0, 265), (-80, -140)), "coinGidenGo": ((240, 0), (-488, -220)),
               "doubleCoinGidenGo": ((240, -275), (-488, -220)), "xpGidenGo": ((20, 0), (0, -130)),
               "doubleXpGidenGo": ((20, -275), (0, -130))}

# ---- rectangles: name -> (anchor or None, x, y, width, height); x, y the centre (from the anchor's point, or
# in the parent's space when not anchored). "Parent/Name" picks a name that occurs under several parents. ----
BUTTON = 80
RECTS = {
    # top left: chat buttons, quests
    "chatButton": ("TopLeft", 45, -45, 70, 70), "teamChatButton": ("TopLeft", 125, -45, 70, 70),
    "QuestsButton": ("TopLeft", 45, -125, 70, 70), "questIcon_Pasif": ("TopLeft", 75, -100, 24, 24),
    "questIcon_Aktif": ("TopLeft", 75, -100, 24, 24),
    "chatInputGO": ("Left", 210, 155, 360, 36), "inputTextChat": ("Left", 195, 155, 330, 28),
    # top centre: scores and time, team names, room name
    "scoreLabel_A": ("Top", -80, -30, 60, 36), "timeLabel": ("Top", 0, -30, 100, 36),
    "scoreLabel_B": ("Top", 80, -30, 60, 36),
    "teamAscoreMark": ("Top", -122, -30, 20, 20), "teamBscoreMark": ("Top", 122, -30, 20, 20),
    "teamASpriteInGame": ("Top", -155, -30, 40, 28), "teamBSpriteScoreInGame": ("Top", 155, -30, 40, 28),
    "teamASprite": ("Top", -155, -30, 40, 28), "teamBSprite": ("Top", 155, -30, 40, 28),
    "teamAtext": ("Top", -90, -62, 150, 22), "teamBtext": ("Top", 90, -62, 150, 22),
    "roomNameGO": ("Top", 0, -92, 260, 28), "roomNameLabel": ("Top", 0, -92, 240, 22),
    # top right: options, scoreboard, settings; the kill feed below them
    "optionsButton": ("TopRight", -205, -45, 70, 70), "scoreboardButton": ("TopRight", -125, -45, 70, 70),
    "settingsButton": ("TopRight", -45, -45, 70, 70),
    # lower left, right of the move pad: cash and coins, health and armour, the health-kit count
    "cashText": ("BottomLeft", 250, 170, 160, 24), "toplamCoinText": ("BottomLeft", 215, 140, 90, 24),
    "coinTotalGO": ("BottomLeft", 152, 140, 24, 24),
    "hpText": ("BottomLeft", 210, 100, 70, 26), "hpSlider": ("BottomLeft", 320, 100, 140, 12),
    "armorText": ("BottomLeft", 210, 65, 70, 26), "armorSlider": ("BottomLeft", 320, 65, 140, 12),
    # the health-kit count sits on the health button's corner, wherever the saved layout puts it
    "healthKalanLabel": (None, 30, 30, 36, 22),
    # right: weapon change, ammunition, the action buttons where the default button layout puts them
    "changeButtonGO": ("Right", -70, 90, BUTTON, BUTTON), "WeaponAndAmmoText": ("Right", -95, 150, 170, 30),
    **{n: (None, *button_place(n), BUTTON_SIZES.get(n, BUTTON), BUTTON_SIZES.get(n, BUTTON))
       for n in BUTTON_DEFAULTS},
    "fireSlider": (None, button_place("fireButton")[0], button_place("fireButton")[1] + 70, 100, 10),
    # the class popup above the centre: its grid lays the cells out
    "changeWeaponWeaponButtons": (None, -330, 120, 10, 10),
    # centre: pop-up banners and counters
    # centre, one above the other: level-up, the tutorial's end, multi-kill banner and count, the ring of hit
    # numbers round the crosshair, coins won, respawn counters
    "lvlUpLabel": (None, 0, 228, 240, 30), "tutorEndedGO": (None, 0, 190, 560, 80),
    "comboKillGO": (None, 0, 140, 300, 60), "combotext": (None, 0, 140, 200, 36),
    "comboKillSayisitext": (None, 0, 100, 120, 30), "comboKill_Headshot": (None, 0, 140, 80, 80),
    "HitNumbers/Number 0": (None, 0, 60, 70, 28), "HitNumbers/Number 1": (None, 70, 30, 70, 28),
    "HitNumbers/Number 2": (None, -70, 30, 70, 28), "HitNumbers/Number 3": (None, 45, -30, 70, 28),
    "HitNumbers/Number 4": (None, -45, -30, 70, 28),
    "coinPopUpLabel": (None, 0, -70, 200, 30), "respawnTimeText_first": (None, 0, -105, 300, 30),
    "respawnTimeTextDeathInGame": (None, 0, -140, 300, 30), "respawnTimeText": (None, 0, -175, 300, 30),
    "respawnTimeText_Native": (None, 0, -250, 300, 30),
    "spawnButtonInGame": (None, 0, -220, 200, 70), "nextToNativeButton": (None, 0, -80, 200, 70),
    "sniperScope": (None, 0, 0, 720, 720), "aimHitGO": (None, 0, 0, 40, 40),
    "healthKitButton": (None, -150, -100, 160, 60), "moneyBagVideoButton": (None, 150, -100, 160, 60),
    "getWeaponButton": (None, 0, -60, 200, 60),
    # the tutorial: the look area is the right half, the move area the lower left; steps' notes at the top
    "rotateButton": ("Right", -240, 0, 480, 560), "moveButton": ("BottomLeft", 170, 170, 340, 340),
    "fireTutorInfo": (None, 0, 185, 560, 60), "reloadTutorInfo": (None, 0, 185, 560, 60),
    "aimTutorInfo": (None, 0, 185, 560, 60), "changeTutorInfo": (None, 0, 185, 560, 60),
    "healthTutorInfo": (None, 0, 185, 560, 60),
    "reloadTutorFinger": (None, 357.5, 35, 50, 50), "aimTutorFinger": (None, 252.0, -64, 50, 50),
    "changeTutorFinger": ("Right", -70, 170, 50, 50), "healthTutorFinger": (None, 120, -280, 50, 50),
    # the single-player start and end
    "singleplayerParent": (None, 0, 0, 10, 10), "singleplayerStart": (None, 0, 0, 600, 300),
    "singleplayerEnd": (None, 0, 0, 700, 420), "singleplayerParent/Start": (None, 0, -100, 220, 70),
    "continueToMenu": (None, 0, -150, 240, 70),
    # the settings panel
    "settingsEkrani": (None, 0, 0, 900, 640), "settingsSaveButton": (None, -200, -230, 180, 64),
    "settingsCloseButton": (None, 0, -230, 180, 64), "leaveRoomButton": (None, 200, -230, 180, 64),
    "musicSlader": (None, -200, 60, 300, 30), "sensitivitySlader": (None, -200, -40, 300, 30),
    **{c: (None, -250 + 100 * i, 180, 70, 70) for i, c in enumerate(
        ("White_Crosshair", "Yellow_Crosshair", "Magenta_Crosshair", "Blue_Crosshair", "Red_Crosshair",
         "Green_Crosshair"))},
    # other screens over the match
    "scoreboardBack_Ingame": (None, 0, 0, 10, 10), "scoreboardCloseButton": ("TopRight", -45, -45, 70, 70),
    "killCamGO": (None, 0, -120, 520, 200), "checkpointAnswer": (None, 0, 0, 560, 260),
    "WithMoney": (None, -180, -70, 160, 60), "WithVideo": (None, 0, -70, 160, 60), "Close": (None, 180, -70, 160, 60),
    "lostConnectionGO": (None, 0, 0, 560, 200), "rentOfferGo": (None, 0, -160, 360, 100),
    "freeUpgradeOffer": (None, 0, -160, 420, 140), "adsComingLabel": (None, 0, 250, 420, 60),
    "questCompletedGO": (None, 0, 250, 420, 60), "selectCharacterWindow": (None, 0, 0, 900, 520),
        # the round end: the result's banner over the scoreboard, whose tables, team totals, MVP marks, rank,
    # countdown and buttons come one under the other; the rewards panel below the banner
    "victoryGO": (None, 0, 265, 340, 70), "defeatGO": (None, 0, 265, 340, 70), "drawGO": (None, 0, 265, 340, 70),
    "mvp_A": (None, -400, -65, 100, 40), "mvp_B": (None, 400, -65, 100, 40),
    "rankGO": (None, 0, -150, 10, 10), "RankIcons": (None, -150, 10, 10, 10), "rankGrid": (None, -80, 10, 10, 10),
    "rankText": (None, 0, -35, 300, 30), "respawnTimeText_TDM_End": (None, 0, -235, 160, 24),
    "PanelTDMresualt": (None, 0, -50, 760, 520), "nativeEkrani": (None, 0, 0, 900, 560),
    "butonlarEnd": (None, 0, 0, 10, 10), "skipButton": (None, -130, -300, 200, 64),
    "ScreenShot": (None, 130, -300, 200, 64),
    "native_SpawnButton": (None, 0, -300, 200, 64), "result_SpawnButton": (None, -200, -225, 200, 64),
    "doubleButton": (None, 200, -225, 200, 64),
    **{"rankGrid/%s %d" % (kind, i): (None, 0, 0, 32, 32) for kind in ("Star", "Earned") for i in range(5)},
    **{"RankIcons/Icon %d" % i: (None, 0, 0, 44, 44) for i in range(6)},
    "rentIdentificator": (None, 165, 35, 30, 30),
    # what flies or pops at the round end, sized; TWEEN_PATHS moves them
    **{n: (None, *TWEEN_PATHS[n][0], 40, 40) for n in ("rankUP", "rankDOWN", "gidenStar", "coinGidenGo",
                                                       "doubleCoinGidenGo", "xpGidenGo", "doubleXpGidenGo")},
    "FFA/JoinButton": (None, 0, -180, 200, 64),
    # the kill cam: who killed the player, with what, and what the killer had left
    "killerName": (None, 0, 35, 300, 30), "usedEnemyGun": (None, -200, 35, 80, 40),
    "gunName": (None, -130, 0, 220, 24), "gunLevel": (None, 130, 0, 220, 24),
    "damageText": (None, -130, -35, 220, 24), "armorLevel": (None, 130, -35, 220, 24),
    "enemyHealth_Text": (None, -130, -70, 220, 24), "enemyArmor_Text": (None, 130, -70, 220, 24),
    "damageSlider": (None, 0, -90, 460, 6), "enemyHealthSlider": (None, -130, -55, 200, 4),
    "enemyArmorSlider": (None, 130, -55, 200, 4),
}
# Static texts on their panels: (panel, y from the panel's centre, height); the title spans the panel.
TEXT_PLACES = {"Text Settings": 270, "Text hud_music": 100, "Text hud_sensitivity": 0,
               "Text hud_tutorial_completed": 0}
# Texts with their own box in their parent: (x, y, width, height); the look hint's two lines lie right of the
# look area's middle, clear of the centre column's texts on a 4:3 screen too.
TEXT_BOXES = {"Text hud_tutor_look": (80, 0, 240, 52)}
# Labels and bars of one screen, moved under the panel that shows them (from the root, where the hub's fields
# were first laid down): the round end's reward table and bars, its countdowns, the rank title.
MOVES = {**{n: "PanelTDMresualt" for n in (
    "kill_sayisi", "kill_reward", "double_sayisi", "double_reward", "triple_sayisi", "triple_reward",
    "quadro_sayisi", "quadro_reward", "penta_sayisi", "penta_reward", "headshot_sayisi", "headshot_reward",
    "victory_reward", "random_reward", "manuelFire_reward", "toplamRewardText", "toplamXPText", "X2totalCoinText",
    "X2totalXPText", "expLevel", "playerLevelText", "levelSlider", "expLevelGunSkill", "gunSkillLevelTextSingle",
    "skillGunUiSlider", "respawnTimeText_Result")},
         **{n: "singleplayerEnd" for n in ("expLevelSingle", "playerLevelTextSingle", "levelSliderSingle")},
         "respawnTimeText_Native": "nativeEkrani", "nativeSlider": "nativeEkrani",
         "respawnTimeText_TDM_End": "Scoreboard", "rankText": "rankGO", "rankGrid": "rankGO", "RankIcons": "rankGO",
         "result_SpawnButton": "PanelTDMresualt", "doubleButton": "PanelTDMresualt",
         # the spawn screen's next button shows with its spawn button; the rent hint marks the rent offer
         "nextToNativeButton": "spawnButtonInGame", "rentIdentificator": "rentOfferGo",
         "healthKalanLabel": "healthButton",
         # the live HUD, which the round end, the scoreboard and the settings hide; the buttons that act on
         # the avatar go with it while it is dead
         **{n: "gameplayButtons" for n in (*BUTTON_DEFAULTS, "fireSlider", "changeButtonGO")},
         **{n: "inGamePanel" for n in ("gameplayButtons", "hpText", "armorText", "hpSlider", "armorSlider",
                                       "cashText", "WeaponAndAmmoText", "KillFeed", "Chat", "chatButton", "chatInputGO", "QuestsButton", "questIcon_Aktif",
                                       "questIcon_Pasif", *("quest%s_%d" % (k, i) for k in
                                                            ("LabelTitle", "LabelSlider", "Slider") for i in range(3)))}}

# ---- tables ----
# A dark strip under the players' coloured names, wide enough for a long name and "joined room".
FEED = {"anchor": "TopRight", "x": -240, "y": -100, "step": -34, "size": (460, 30),
        "cells": {"Left": (-140, 170), "Gun": (-35, 36), "Right": (97, 210), "Streak": (218, 20)},
        "color": [0.05, 0.07, 0.1, 0.55], "font": 15}
CHAT = {"anchor": "Left", "x": 200, "y": 110, "step": -22, "size": (340, 22)}
QUEST_ROWS = {"x": 190, "y": -95, "step": -25}  # top left: title, progress and bar per quest
SCORE = {"y": 170, "step": -44, "size": (440, 40),
         "cells": {"Rank": (-190, 40), "Name": (-80, 160), "Kill": (50, 60), "Deaths": (120, 60), "Flag": (190, 36)}}
SCORE_PANELS = {"PolicePanel": -235, "RebelPanel": 235, "FFAPanel": 0}
TEAM_TOTALS = {"TeamA": (-235, -65), "TeamB": (235, -65)}
# The reward table of the round end: (caption's key, count label, reward label) per row, then the totals.
REWARD_ROWS = [("hud_row_kills", "kill_sayisi", "kill_reward"), ("hud_row_double", "double_sayisi", "double_reward"),
               ("hud_row_triple", "triple_sayisi", "triple_reward"), ("hud_row_quadro", "quadro_sayisi", "quadro_reward"),
               ("hud_row_penta", "penta_sayisi", "penta_reward"),
               ("hud_row_headshot", "headshot_sayisi", "headshot_reward"), ("hud_row_victory", None, "victory_reward"),
               ("hud_row_random", None, "random_reward"), ("hud_row_manual", None, "manuelFire_reward"),
               ("hud_row_total", "toplamXPText", "toplamRewardText"),
               ("hud_row_doubled", "X2totalXPText", "X2totalCoinText")]
REWARD_TOP, REWARD_STEP = 232, -27
REWARD_COLUMNS = {"caption": (-220, 280), "count": (20, 160), "reward": (240, 160)}
# The level and skill bars of the round end, below the table.
LEVEL_ROWS = [("playerLevelText", "expLevel", "levelSlider"),
              ("playerLevelTextSingle", "expLevelSingle", "levelSliderSingle"),
              ("gunSkillLevelTextSingle", "expLevelGunSkill", "skillGunUiSlider")]
LEVEL_TOP = -80
REWARD_COUNTDOWN = (0, -175)
OTHER = {"nativeSlider": (None, 0, -250, 400, 12),
         "sliderCharacterSelection": (None, 0, -230, 400, 12)}

# ---- pop-ups: their widgets lie above the HUD; those with a blocker take every touch beneath them ----
POPUPS = {"settingsEkrani": 20, "checkpointAnswer": 20, "lostConnectionGO": 30, "tutorEndedGO": 20,
          "killCamGO": 10, "selectCharacterWindow": 10, "PanelTDMresualt": 10, "nativeEkrani": 10,
          "scoreboardBack_Ingame": 10, "TDM": 10, "FFA": 10, "changeWeaponWeaponButtons": 10,
          "rentOfferGo": 12, "freeUpgradeOffer": 12, "singleplayerParent": 10}
BLOCKERS = {"settingsEkrani", "checkpointAnswer", "lostConnectionGO"}
# Touch areas that lie under the buttons.
AREAS = {"rotateButton", "moveButton"}
AREA_ALPHA = 0.15
WIDGET_DEPTH = 1    # a panel's own picture above what it covers
CONTROL_DEPTH = 2   # controls and texts above their panel
LABEL_FONT = {"timeLabel": 30, "scoreLabel_A": 30, "scoreLabel_B": 30, "WeaponAndAmmoText": 26,
              "combotext": 30, "Text hud_tutorial_completed": 30}
CENTRED = {"timeLabel", "scoreLabel_A", "scoreLabel_B", "roomNameLabel", "respawnTimeText_TDM_End", "combotext",
           "comboKillSayisitext", "lvlUpLabel", "coinPopUpLabel", "respawnTimeText_first",
           "respawnTimeTextDeathInGame", "respawnTimeText", "respawnTimeText_Result", "respawnTimeText_Native",
           "rankText", "teamAtext", "teamBtext", "healthKalanLabel"}
DEFAULT_LABEL = (200, 26)
REFERENCE_POINTS = {"TopLeft": (-640, 360), "Top": (0, 360), "TopRight": (640, 360), "Left": (-640, 0),
                    "Right": (640, 0), "BottomLeft": (-640, -360), "Bottom": (0, -360), "BottomRight": (640, -360)}
BAR_COLORS = {"hpSlider": [0.35, 0.9, 0.35, 1], "armorSlider": [0.35, 0.65, 1, 1]}


def _widget(entry):
    for c in entry.get("components", []):
        if c["type"] in ("UISprite", "UILabel", "UITexture", "UIWidget"):
            return c
    return None


def _pressable(entry):
    return any(c["type"] in ("UIButton", "UIToggle", "UIInput", "UISlider", "ButtonPressedControl")
               for c in entry.get("components", []))


def _size(entry, rect):
    """Sets the widget's size and place; anchored widgets keep to their point of the screen."""
    anchor, x, y, w, h = rect
    widget = _widget(entry)
    if anchor:
        if widget is None:
            raise SystemExit("hud layout: %s has no widget to anchor" % entry["name"])
        widget.setdefault("fields", {}).update({"anchor": anchor, "anchorOffset": [x, y]})
    if anchor:  # where the anchor puts it on a 16:9 screen, until the widget's first frame places it
        ax, ay = REFERENCE_POINTS[anchor]
        x, y = x + ax, y + ay
    entry["position"] = [x, y, 0]
    if widget is not None:
        widget.setdefault("fields", {}).update({"width": w, "height": h})


def _rows():
    """Rectangles of the reward table, the level bars and the quest rows, keyed by name."""
    out = dict(OTHER)
    for i, (caption, count, reward) in enumerate(REWARD_ROWS):
        y = REWARD_TOP + REWARD_STEP * i
        for name, column in (("Text " + caption, "caption"), (count, "count"), (reward, "reward")):
            if name:
                x, w = REWARD_COLUMNS[column]
                out[name] = (None, x, y, w, 26)
    for i, (level, text, bar) in enumerate(LEVEL_ROWS):
        y = LEVEL_TOP - 30 * i
        out[level] = (None, -300, y, 100, 24)
        out[text] = (None, 280, y, 140, 24)
        out[bar] = (None, 0, y, 380, 10)
    out["respawnTimeText_Result"] = (None, *REWARD_COUNTDOWN, 300, 30)
    for i in range(3):
        y = QUEST_ROWS["y"] + QUEST_ROWS["step"] * i
        out["questLabelTitle_%d" % i] = ("TopLeft", QUEST_ROWS["x"], y + 5, 150, 20)
        out["questLabelSlider_%d" % i] = ("TopLeft", QUEST_ROWS["x"] + 125, y + 5, 70, 20)
        out["questSlider_%d" % i] = ("TopLeft", QUEST_ROWS["x"] + 35, y - 8, 220, 3)
    return out


def _walk(entry, parent=None):
    yield entry, parent
    for kid in entry.get("children", []):
        yield from _walk(kid, entry)


def _table_row(row, x, y, size, cells, anchor=None):
    _size(row, (anchor, x, y, size[0], size[1]))
    for cell in row.get("children", []):
        if cell["name"] in cells:
            cx, cw = cells[cell["name"]]
            _size(cell, (None, cx, 0, cw, size[1] - 4))
            for kid in cell.get("children", []):  # the streak badge's count
                _size(kid, (None, 0, 0, cw, size[1] - 8))


def _bar_fills(root):
    """Bars without a picture get a filled sprite of their own as the part their value fills."""
    ids = [c["id"] for e, _ in _walk(root) for c in e.get("components", []) if "id" in c]
    ids += [e["id"] for e, _ in _walk(root) if "id" in e]
    next_id = max(ids) + 1
    for entry, _ in _walk(root):
        bar = next((c for c in entry.get("components", []) if c["type"] == "UIProgressBar"), None)
        if bar is None or _widget(entry) is not None or "foreground" in bar.get("fields", {}):
            continue
        fields = {"atlas": "Hud", "spriteName": "bar", "type": "Filled"}
        if entry["name"] in BAR_COLORS:
            fields["color"] = BAR_COLORS[entry["name"]]
        entry["components"].insert(0, {"type": "UISprite", "id": next_id, "fields": fields})
        bar.setdefault("fields", {})["foreground"] = {"component": next_id}
        next_id += 1


def apply(root):
    """Places every widget below `root` (the HUD's "UI Root" entry)."""
    _bar_fills(root)
    _move(root)
    rects = dict(RECTS)
    rects.update(_rows())
    used = set()
    for entry, parent in _walk(root):
        name = entry["name"]
        key = "%s/%s" % (parent["name"], name) if parent and "%s/%s" % (parent["name"], name) in rects else name
        if key in rects:
            _size(entry, rects[key])
            used.add(key)
        elif name.startswith("Text ") and parent is not None:
            pw, ph = _size_of(parent)
            y = TEXT_PLACES.get(name, ph / 2 - 30 if ph > 80 else 0)
            entry["position"] = [0, y, 0]
            fields = _widget(entry).setdefault("fields", {})
            fields.update({"width": max(pw - 40, 60), "height": min(36, max(ph - 8, 20)), "alignment": "Center"})
            if name in TEXT_BOXES:
                bx, by, bw, bh = TEXT_BOXES[name]
                entry["position"] = [bx, by, 0]
                fields.update({"width": bw, "height": bh})
        widget = _widget(entry)
        if widget is not None and widget["type"] == "UILabel":
            fields = widget.setdefault("fields", {})
            if name in LABEL_FONT:
                fields["fontSize"] = LABEL_FONT[name]
            if name in CENTRED:
                fields["alignment"] = "Center"
            if key not in rects and not name.startswith("Text ") and "width" not in fields:
                fields["width"], fields["height"] = DEFAULT_LABEL
        if parent is not None and parent["name"] == "KillFeed":
            i = int(name.split()[-1])
            _table_row(entry, FEED["x"], FEED["y"] + FEED["step"] * i, FEED["size"], FEED["cells"], FEED["anchor"])
            widget.setdefault("fields", {})["color"] = FEED["color"]
            for cell in entry.get("children", []):
                if cell["name"] in ("Left", "Right"):
                    _widget(cell)["fields"]["fontSize"] = FEED["font"]
        if parent is not None and parent["name"] == "Chat":
            i = int(name.split()[-1])
            _size(entry, (CHAT["anchor"], CHAT["x"], CHAT["y"] + CHAT["step"] * i, *CHAT["size"]))
        if parent is not None and parent["name"] == "Tablo":
            i = int(name.split()[-1])
            _table_row(entry, 0, SCORE["y"] + SCORE["step"] * i, SCORE["size"], SCORE["cells"])
        if name in SCORE_PANELS:
            entry["position"] = [SCORE_PANELS[name], 0, 0]
        if name in TEAM_TOTALS and parent["name"] == "Scoreboard":
            x, y = TEAM_TOTALS[name]
            _size(entry, (None, x, y, 200, 64))
            for kid in entry.get("children", []):
                _size(kid, (None, 0, 0, 180, 30))
                _widget(kid).setdefault("fields", {})["alignment"] = "Center"
        if name in AREAS:
            # The translucent face is a child of the area's own, so the hint's text on it is drawn opaque (a
            # widget's alpha carries to the widgets below it).
            face = dict(widget, fields={k: v for k, v in widget.get("fields", {}).items()
                                        if k not in ("anchor", "anchorOffset")})
            face["fields"]["color"] = [1, 1, 1, AREA_ALPHA]
            keep = ("anchor", "anchorOffset", "width", "height", "depth")
            entry["components"][entry["components"].index(widget)] = {
                "type": "UIWidget", "fields": {k: v for k, v in widget.get("fields", {}).items() if k in keep}}
            entry.setdefault("children", []).insert(0, {"name": "Face", "components": [face]})
    missing = sorted(set(RECTS) - used)
    if missing:
        raise SystemExit("hud layout: no objects named %s" % ", ".join(missing))
    _depths(root, 0)


def _move(root):
    found = {}
    for entry, parent in _walk(root):
        found.setdefault(entry["name"], (entry, parent))
    for name, to in MOVES.items():
        entry, parent = found[name]
        parent["children"].remove(entry)
        found[to][0].setdefault("children", []).append(entry)


def _size_of(entry):
    w = _widget(entry)
    f = (w or {}).get("fields", {})
    return f.get("width", 100), f.get("height", 100)


def _depths(entry, base):
    name = entry["name"]
    inside = base
    if name in POPUPS:
        inside = POPUPS[name]
        if name in BLOCKERS:
            entry["components"].append({"type": "UICollider", "fields": {"fullScreen": True}})
    widget = _widget(entry)
    if widget is not None:
        fields = widget.setdefault("fields", {})
        if name in AREAS:
            depth = base
        elif _pressable(entry) or widget["type"] == "UILabel":
            depth = inside + CONTROL_DEPTH
        elif name in POPUPS:
            depth = inside
        else:
            depth = inside + (WIDGET_DEPTH if inside else 0)
        fields["depth"] = fields.get("depth", 0) + depth
    for kid in entry.get("children", []):
        _depths(kid, inside)
