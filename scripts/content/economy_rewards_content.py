#!/usr/bin/env python3
"""Writes the rewards side of the economy: the ad adapter's template placed in "Splash", the menu's reward
screens as templates placed in "Menu" (quests, calendar, video chests, prize box, prize wheel, rank corner,
season pass with the promotion and the gift), and their data assets (six quests in type order, 28 days).

  scripts/content/economy_rewards_content.py [--check]
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from generated import write_or_check  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent.parent
CONTENT = ROOT / "content"
ATLAS = "Hud"
UI_HEIGHT = 720
# The controls shown on the menu's main screen lie just above its screens' backgrounds (the menu's own controls,
# on every screen, above them), in the places its layout leaves free; the pop-ups lie above the menu's pop-ups, below its tutorial.
ENTRY_DEPTH = 1
POPUP_DEPTH = 25
POPUP = (0, 0, 900, 560)

# Goal candidates and gold per unit of each quest type, in type order (KILL, DOUBLE KILL, TRIPLE KILL, WIN,
# HEADSHOT, DEAL DAMAGE). Gold = truncated gold per unit x goal.
QUESTS = [
    ("kill", [10, 15, 20], 0.5),
    ("killDouble", [2, 3, 4], 2.5),
    ("killTriple", [1, 2, 3], 5.0),
    ("win", [1, 2, 3], 4.0),
    ("headshot", [3, 5, 8], 1.5),
    ("damage", [1000, 1500, 2000], 0.01),
]
QUEST_TYPE = {"kill": "kill", "killDouble": "killDouble", "killTriple": "killTriple", "win": "win",
              "headshot": "headshot", "damage": "damage"}

# The 28 calendar days: (reward type, amount, words after the amount, weapon class, weapon index).
DAYS = []
for d in range(1, 29):
    if d % 7 == 0:
        DAYS.append(("gold", 5 * (d // 7), "Gold", "smg", 0))
    elif d % 7 == 4:
        DAYS.append(("gunRent", 3, "Games", ["rifle", "shotgun", "sniper", "machineGun"][(d // 7) % 4], 1))
    else:
        DAYS.append(("cash", 100 * (1 + d // 4), "Coins", "smg", 0))

CHEST_WAIT_MS = [5000, 300000, 900000, 3600000]
# The wheel's slots: (amount, gold?).
WHEEL = [(50, 0), (2, 1), (100, 0), (5, 1), (150, 0), (1, 1), (200, 0), (10, 1)]
STRIP = [1] * 4 + [3] * 10 + [5] * 9 + [7] * 5 + [10] * 3
RANK_ICONS = 6  # the HUD's rank bands 0-5 ("RankLevel")
# Where the entries sit on the menu's main screen, clear of its buttons, its info panel and the top bar.
QUESTS_AT = (-250, 150)
BOX_AT = (-250, -40)
PASS_AT = (260, 150)
RANK_ROW_Y = 275
# The menu screen each placement belongs under, so it shows and hides with that screen; the others are root
# objects (the calendar hides the main screen itself, the native-ad canvas is empty).
SCREEN_OF = {"QuestScreen": "GirisPanel", "BoxPrize": "GirisPanel", "RankCorner": "GirisPanel",
             "SeasonPass": "GirisPanel", "VideoChests": "FreeMoneyPanel", "PrizeWheel": "SpinEkrani"}


class Tree:
    """Builds one template: objects with local ids, and references to them. With `ui` the root carries a UI root, so the
    widgets are laid out in the menu's units (720 high, origin at the screen's centre, y up); `rect` is
    (x, y, width, height) of a widget's centre in those units, whatever its parent."""

    def __init__(self, name, depth=ENTRY_DEPTH, ui=True):
        self.n = 0
        self.at = {}  # object id -> (x, y) of its centre in layout units
        self.depth = depth
        self.root = self.obj(name)
        if ui:
            self.comp(self.root, "UIRoot", {"manualHeight": UI_HEIGHT})

    def next(self):
        self.n += 1
        return self.n

    def obj(self, name, components=None, active=True, parent=None, rect=None):
        e = {"name": name, "id": self.next(), "components": components or []}
        if not active:
            e["active"] = False
        px, py = self.at.get(parent["id"], (0, 0)) if parent is not None else (0, 0)
        if rect is not None:
            x, y = rect[0], rect[1]
            if (x - px, y - py) != (0, 0):
                e["position"] = [x - px, y - py, 0]
            self.at[e["id"]] = (x, y)
        else:
            self.at[e["id"]] = (px, py)
        if parent is not None:
            parent.setdefault("children", []).append(e)
        return e

    def comp(self, obj, type_, fields=None):
        c = {"type": type_, "id": self.next()}
        if fields:
            c["fields"] = fields
        obj["components"].append(c)
        return c

    @staticmethod
    def ref(entry):
        return {"object": entry["id"]} if "name" in entry else {"component": entry["id"]}


def widget_fields(t, rect, depth, fields):
    """A widget's size from its rectangle and its depth (the template's unless given)."""
    if rect is not None:
        fields["width"], fields["height"] = rect[2], rect[3]
    fields["depth"] = t.depth if depth is None else depth
    return fields


def sprite(t, name, parent, active=True, sprite_name="button", rect=None, depth=None):
    o = t.obj(name, parent=parent, active=active, rect=rect)
    t.comp(o, "UISprite", widget_fields(t, rect, depth, {"atlas": ATLAS, "spriteName": sprite_name}))
    return o


def label(t, name, parent, text="", active=True, rect=None, depth=None):
    o = t.obj(name, parent=parent, active=active, rect=rect)
    return t.comp(o, "UILabel", widget_fields(t, rect, (t.depth if depth is None else depth) + 1, {"text": text}))


def button(t, name, parent, target, method, active=True, rect=None, depth=None):
    o = t.obj(name, parent=parent, active=active, rect=rect)
    t.comp(o, "UISprite", widget_fields(t, rect, depth, {"atlas": ATLAS, "spriteName": "button"}))
    b = t.comp(o, "UIButton", {"onClick": [{"target": {"object": target["id"]}, "method": method}]})
    t.comp(o, "UICollider")
    return o, b


def screen(t, name, parent, active=True, rect=None, depth=None, blocker=False):
    """A screen's background; `blocker`: a pop-up that keeps touches off what lies below it."""
    o = sprite(t, name, parent, active, rect=rect, depth=depth)
    t.comp(o, "TweenScale", {"from": [0.8, 0.8, 0.8], "to": [1, 1, 1], "duration": 0.2})
    if blocker:
        t.comp(o, "UICollider", {"fullScreen": True})
    return o


def doc(t):
    return t.root


def ads_manager():
    t = Tree("ADSManager", ui=False)
    t.comp(t.root, "ADSManager", {"IsDontDestroyOnLoad": True})
    return doc(t)


def quest_screen():
    t = Tree("QuestScreen")
    r = t.root
    q = t.comp(r, "QuestManager")
    f = {"questObjeleri": ["Economy/Quests/Quest%d" % i for i in range(len(QUESTS))]}
    # The entry: on the main screen, between its left column and its play button.
    x, y = QUESTS_AT
    entry = screen(t, "Entry", r, rect=(x, y, 170, 56), depth=ENTRY_DEPTH - 1)
    button(t, "OpenQuests", entry, r, "QuestEkraniAc", rect=(x, y, 160, 50))
    f["girisEkrani"] = t.ref(entry)
    f["questCompleted"] = t.ref(sprite(t, "IconCompleted", entry, False, rect=(x + 70, y + 20, 24, 24), depth=3))
    f["questNotCompleted"] = t.ref(sprite(t, "IconNotCompleted", entry, rect=(x + 70, y + 20, 24, 24), depth=3))
    f["bildirimGO"] = t.ref(sprite(t, "Badge", entry, False, rect=(x - 70, y + 20, 24, 24), depth=3))
    t.depth = POPUP_DEPTH
    qs = screen(t, "Quests", r, False, rect=POPUP, blocker=True)
    t.depth = POPUP_DEPTH + 2
    f["questEkrani"] = t.ref(qs)
    button(t, "Close", qs, r, "QuestEkraniKapa", rect=(380, 235, 100, 50))
    for s in range(3):
        y = 130 - 160 * s
        slot = sprite(t, "Slot%d" % s, qs, rect=(0, y, 820, 140), depth=POPUP_DEPTH + 1)
        group = t.obj("Progress", parent=slot, rect=(-60, y - 35, 0, 0))
        f["questProgress%d" % s] = t.ref(group)
        so = t.obj("Slider", parent=group, rect=(-60, y - 35, 420, 20))
        t.comp(so, "UISprite", widget_fields(t, (0, 0, 420, 20), None, {"atlas": ATLAS, "spriteName": "bar"}))
        f["slider%d" % s] = t.ref(t.comp(so, "UISlider", {"value": 0}))
        f["progressLabel%d" % s] = t.ref(label(t, "ProgressText", group, rect=(-60, y - 35, 200, 20)))
        f["rewardLabel%d" % s] = t.ref(label(t, "Reward", slot, rect=(300, y + 35, 160, 30)))
        f["descriptionLabel%d" % s] = t.ref(label(t, "Description", slot, rect=(-150, y + 35, 500, 30)))
        get, _ = button(t, "Get", slot, r, "GetReward%d" % s, False, rect=(300, y - 35, 160, 50))
        f["getButton%d" % s] = t.ref(get)
    q["fields"] = f
    return doc(t)


def daily_rewards():
    t = Tree("DailyRewards", POPUP_DEPTH)
    r = t.root
    c = t.comp(r, "TimedRewardsManager")
    f = {"dailyRewardsData": ["Economy/DailyRewards/Day%02d" % (d + 1) for d in range(28)]}
    # Opens in place of the main screens and keeps touches off the menu beneath it.
    menu = screen(t, "Calendar", r, False, rect=(0, 0, 1200, 680), blocker=True)
    f["dailyRewardMenu"] = t.ref(menu)
    # The 28 days in four weeks of seven.
    days = sprite(t, "Days", menu, rect=(0, 40, 1000, 500), depth=POPUP_DEPTH + 1)
    t.depth = POPUP_DEPTH + 2
    f["dailyRewardListPanel"] = t.ref(days)
    f["rewardButtons"], f["rewardComplateds"], f["rewardUiSprites"], f["rewardInfo"] = [], [], [], []
    for d in range(28):
        x, y = -420 + 140 * (d % 7), 220 - 120 * (d // 7)
        day = t.obj("Day%02d" % (d + 1), parent=days, rect=(x, y, 0, 0))
        pic = t.obj("Picture", parent=day, rect=(x, y + 25, 60, 40))
        f["rewardUiSprites"].append(t.ref(t.comp(pic, "UISprite", widget_fields(
            t, (0, 0, 60, 40), None, {"atlas": ATLAS, "spriteName": "picture"}))))
        f["rewardInfo"].append(t.ref(label(t, "Info", day, rect=(x, y - 8, 130, 22))))
        _, b = button(t, "Take", day, r, "GetReward_Hud", False, rect=(x, y - 40, 110, 36))
        f["rewardButtons"].append(t.ref(b))
        f["rewardComplateds"].append(t.ref(sprite(t, "Done", day, False, "star", rect=(x + 45, y + 40, 30, 30),
                                                  depth=POPUP_DEPTH + 4)))
    # The day's two offers, over the days.
    offers = sprite(t, "Offers", menu, False, rect=(0, 0, 760, 420), depth=POPUP_DEPTH + 10)
    t.comp(offers, "UICollider", {"fullScreen": True})
    t.depth = POPUP_DEPTH + 12
    f["dailyRewardOptionsPanel"] = t.ref(offers)
    for i, (kind, method) in enumerate((("common", "GetCommonReward"), ("double", "GetDoubleReward"))):
        x = -180 + 360 * i
        o = sprite(t, kind.capitalize(), offers, rect=(x, 0, 320, 360), depth=POPUP_DEPTH + 11)
        f[kind + "RewardInfo"] = t.ref(label(t, "Info", o, rect=(x, 40, 280, 30)))
        pic = t.obj("Picture", parent=o, rect=(x, 110, 120, 80))
        f[kind + "RewardSprite"] = t.ref(t.comp(pic, "UISprite", widget_fields(
            t, (0, 0, 120, 80), None, {"atlas": ATLAS, "spriteName": "picture"})))
        f[kind + "RewardComplated"] = t.ref(sprite(t, "Done", o, False, "star", rect=(x + 120, 150, 40, 40),
                                                   depth=POPUP_DEPTH + 14))
        _, b = button(t, "Take", o, r, method, rect=(x, -120, 200, 56))
        f[kind + "GetRewardButton"] = t.ref(b)
    f["noVideoAds"] = t.ref(sprite(t, "NoVideo", offers, False, rect=(180, -40, 300, 60), depth=POPUP_DEPTH + 14))
    # What was taken, over everything else of the calendar.
    popup = sprite(t, "Collected", menu, False, rect=(0, 0, 560, 300), depth=POPUP_DEPTH + 20)
    t.comp(popup, "UICollider", {"fullScreen": True})
    t.depth = POPUP_DEPTH + 22
    f["rewardCollectedPopUp"] = t.ref(popup)
    f["rewardCollectedPopUPInfo"] = t.ref(label(t, "Info", popup, rect=(0, 40, 500, 40)))
    button(t, "Back", popup, r, "ReturnOfferPanel", rect=(0, -90, 200, 56))
    # The way back stays above the offers and the popup, which both keep touches off what lies beneath them.
    t.depth = POPUP_DEPTH + 26
    home, _ = button(t, "ToMenu", menu, r, "BackToMenu", False, rect=(-460, -280, 200, 60))
    f["goToMenuButton"] = t.ref(home)
    hints = {"GetCommon": (-180, -70), "GetDouble": (180, -70), "GoToMenu": (-460, -230)}
    for name in ("GetCommon", "GetDouble", "GoToMenu"):
        f["identificator" + name] = t.ref(sprite(t, "Hint" + name, menu, False, "aim",
                                                 rect=hints[name] + (30, 30), depth=POPUP_DEPTH + 24))
    c["fields"] = f
    return doc(t)


def video_chests():
    t = Tree("VideoChests")
    r = t.root
    manager = t.comp(r, "FreeMoneyManager")
    chests = []
    # A row across the top of the free-money panel.
    for i, wait in enumerate(CHEST_WAIT_MS):
        x = -225 + 150 * i
        o = sprite(t, "Chest%d" % i, r, rect=(x, 236, 140, 60), sprite_name="picture", depth=ENTRY_DEPTH - 1)
        v = t.comp(o, "TimedVideo", {"id": i, "msToWait": wait})
        v["fields"]["videoTimer"] = t.ref(label(t, "Timer", o, rect=(x, 258, 130, 16), depth=ENTRY_DEPTH + 2))
        _, b = button(t, "Watch", o, o, "WatchVideo", rect=(x, 226, 130, 36))
        v["fields"]["videoButton"] = t.ref(b)
        chests.append(v)
    for a, b in zip(chests, chests[1:]):
        a["fields"]["sonrakiTimedVideo"] = t.ref(b)
    manager["fields"] = {"timedVideoScript_%d" % i: t.ref(v) for i, v in enumerate(chests)}
    return doc(t)


def box_prize():
    t = Tree("BoxPrize")
    r = t.root
    c = t.comp(r, "BoxPrizeSystem")
    f = {}
    # The entry: on the main screen, below the missions button, left of the centre.
    x, y = BOX_AT
    entry = screen(t, "Entry", r, rect=(x, y, 170, 110), depth=ENTRY_DEPTH - 1)
    f["girisEkrani"] = t.ref(entry)
    so = t.obj("Bar", parent=entry, rect=(x, y + 35, 150, 16))
    t.comp(so, "UISprite", widget_fields(t, (0, 0, 150, 16), ENTRY_DEPTH + 1, {"atlas": ATLAS, "spriteName": "bar"}))
    f["prizeSlider"] = t.ref(t.comp(so, "UIProgressBar", {"value": 0}))
    f["prizeText"] = t.ref(label(t, "Wins", entry, rect=(x, y + 10, 150, 22)))
    get, _ = button(t, "Open", entry, r, "PrizeEkraniniAc", False, rect=(x, y - 30, 150, 40))
    f["getPrizeButton"] = t.ref(get)
    t.depth = POPUP_DEPTH
    box = screen(t, "Box", r, False, rect=(0, 0, 640, 440), blocker=True)
    t.depth = POPUP_DEPTH + 2
    f["openBoxEkrani"] = t.ref(box)
    closed, _ = button(t, "Closed", box, r, "OpenBox", rect=(0, 40, 200, 200))
    f["closeBox"] = t.ref(closed)
    opened = screen(t, "Opened", box, False, rect=(0, 0, 600, 400), depth=POPUP_DEPTH + 4)
    t.depth = POPUP_DEPTH + 6
    f["openBox"] = t.ref(opened)
    f["goldText"] = t.ref(label(t, "Gold", opened, rect=(-120, 60, 200, 40)))
    f["cashText"] = t.ref(label(t, "Cash", opened, rect=(120, 60, 200, 40)))
    button(t, "Collect", opened, r, "GetPrize", rect=(0, -140, 200, 56))
    t.depth = POPUP_DEPTH
    free = screen(t, "VideoBox", r, False, rect=(0, 0, 640, 440), blocker=True)
    t.depth = POPUP_DEPTH + 2
    f["openFreeBoxEkrani"] = t.ref(free)
    vclosed = sprite(t, "Closed", free, rect=(0, 20, 560, 340), depth=POPUP_DEPTH + 1)
    f["closedVideoBox"] = t.ref(vclosed)
    button(t, "Accept", vclosed, r, "AcceptFreeCase", rect=(-130, -80, 200, 56))
    button(t, "Decline", vclosed, r, "CancelFreeCase", rect=(130, -80, 200, 56))
    vopen = screen(t, "Opened", free, False, rect=(0, 0, 600, 400), depth=POPUP_DEPTH + 4)
    t.comp(vopen, "UICollider", {"fullScreen": True})
    t.depth = POPUP_DEPTH + 6
    f["openedVideoBox"] = t.ref(vopen)
    f["goldTextVideo"] = t.ref(label(t, "Gold", vopen, rect=(-120, 60, 200, 40)))
    f["cashTextVideo"] = t.ref(label(t, "Cash", vopen, rect=(120, 60, 200, 40)))
    button(t, "Collect", vopen, r, "GetPrizeFree", rect=(0, -140, 200, 56))
    c["fields"] = f
    return doc(t)


def prize_wheel():
    t = Tree("PrizeWheel")
    r = t.root
    spin = t.comp(r, "SpinReward", {"oduller": STRIP})
    f = spin["fields"]
    # On the spin screen, right of its centre; the strip runs along the bottom from there.
    strip = t.obj("Strip", parent=r, rect=(250, -250, 0, 0))
    slide = t.comp(strip, "TweenPosition", {"from": [0, 0, 0], "to": [-2800, 0, 0], "duration": 4,
                                            "method": "OutCubic",
                                            "onFinished": [{"target": {"object": r["id"]}, "method": "OduluVer"}]})
    slide["enabled"] = False  # plays on a spin only
    f["slide"] = t.ref(slide)
    f["odulTexts"] = [t.ref(label(t, "Prize%02d" % i, strip, rect=(250 + 100 * i, -250, 90, 24))) for i in range(30)]
    sb, _ = button(t, "SpinStrip", r, r, "Spin", rect=(250, -80, 140, 44))
    f["spinButtonGO"] = t.ref(sb)
    f["bildirimGO"] = t.ref(sprite(t, "Notice", r, False, "star", rect=(310, -62, 24, 24), depth=ENTRY_DEPTH + 2))
    f["odulText"] = t.ref(label(t, "Result", r, rect=(250, -118, 140, 24)))
    flash = t.obj("Flash", parent=r, active=False, rect=(250, -250, 120, 40))
    f["odulEffectSprite"] = t.ref(t.comp(flash, "UISprite", widget_fields(t, (0, 0, 120, 40), None,
                                                                          {"atlas": ATLAS, "spriteName": "star"})))
    f["spinBilgilendirmeText"] = t.ref(label(t, "Info", r, rect=(250, -144, 140, 20)))
    holder = t.obj("WheelGame", parent=r, rect=(250, -190, 0, 0))
    wheel = sprite(t, "Wheel", holder, True, "icon", rect=(250, -190, 56, 56))
    pointer = t.obj("Pointer", parent=holder, rect=(250, -158, 0, 0))
    sound = t.comp(pointer, "SpinSound")
    _, b = button(t, "SpinWheel", holder, holder, "Spin", rect=(250, -300, 140, 40))
    t.comp(holder, "PrizeWheel", {"slotAmounts": [a for a, _ in WHEEL], "slotGold": [g for _, g in WHEEL],
                             "wheel": t.ref(wheel), "spinButton": t.ref(b), "spinReward": t.ref(spin),
                             "spinSound": t.ref(sound)})
    return doc(t)


def rank_corner():
    t = Tree("RankCorner")
    r = t.root
    f = {}
    rs = t.comp(r, "RankSystem")
    # Along the top, between the player's flag and the menu's coin buttons.
    y = RANK_ROW_Y
    entry = screen(t, "Entry", r, rect=(-200, y, 300, 40), depth=ENTRY_DEPTH - 1)
    f["girisEkrani"] = t.ref(entry)
    button(t, "OpenPrize", entry, r, "RankEkraniAc", rect=(-150, y, 140, 40))
    icons = t.obj("Ranks", parent=entry, rect=(-300, y, 0, 0))
    f["ranks"] = [t.ref(sprite(t, "Rank%02d" % i, icons, i == 0, "star", rect=(-300, y, 40, 40),
                               depth=ENTRY_DEPTH + 1)) for i in range(RANK_ICONS)]
    f["maskot"] = t.ref(sprite(t, "Mascot", entry, True, "icon", rect=(-250, y, 40, 40), depth=ENTRY_DEPTH + 1))
    f["cashText_Menu"] = t.ref(label(t, "Prize", entry, rect=(-40, y, 80, 24)))
    f["perde"] = t.ref(sprite(t, "Curtain", r, False, "fade", rect=(0, 0, 1280, 720), depth=POPUP_DEPTH - 1))
    t.depth = POPUP_DEPTH
    prize = screen(t, "PrizeScreen", r, False, rect=(0, 0, 600, 400), blocker=True)
    t.depth = POPUP_DEPTH + 2
    f["rankCashEkrani"] = t.ref(prize)
    f["cashText"] = t.ref(label(t, "Prize", prize, rect=(0, 40, 400, 40)))
    _, collect = button(t, "Collect", prize, r, "GetRankPrize", rect=(0, -120, 200, 56))
    f["collectButton_Menu"] = t.ref(collect)
    rs["fields"] = f
    t.depth = ENTRY_DEPTH
    bar = t.obj("XpBar", parent=r, rect=(170, y, 0, 0))
    so = t.obj("Slider", parent=bar, rect=(170, y, 180, 16))
    t.comp(so, "UISprite", widget_fields(t, (0, 0, 180, 16), None, {"atlas": ATLAS, "spriteName": "bar"}))
    slider = t.comp(so, "UISlider", {"value": 0})
    t.comp(bar, "XpProgress", {"rewardSystemData": "RewardSystemData",
                               "levelLabel": t.ref(label(t, "Level", bar, rect=(55, y, 40, 24))),
                               "slider": t.ref(slider),
                               "expLevel": t.ref(label(t, "Experience", bar, rect=(170, y - 20, 180, 16)))})
    return doc(t)


def season_pass():
    t = Tree("SeasonPass")
    r = t.root
    sp = t.comp(r, "SeasonPass")
    t.depth = POPUP_DEPTH
    screen_ = screen(t, "Pass", r, False, rect=POPUP)
    t.depth = POPUP_DEPTH + 2
    free, video = [], []
    for lvl in range(2):
        x = -200 + 400 * lvl
        cell = sprite(t, "Level%d" % lvl, screen_, rect=(x, 0, 360, 460), depth=POPUP_DEPTH + 1)
        for j, (track, kind, lst) in enumerate((("Free", "money", free), ("Video", "gold", video))):
            c = t.obj(track, parent=cell, rect=(x, 100 - 200 * j, 0, 0))
            t.comp(c, "PassReward", {"rewardType": kind, "rewardCount": 100 if kind == "money" else 5})
            lst.append(t.ref(sprite(t, "Take", c, False, rect=(x, 100 - 200 * j, 200, 56))))
    # The entries: on the main screen, a column between its play button and its right column.
    t.depth = ENTRY_DEPTH
    x, y = PASS_AT
    button(t, "OpenPass", r, r, "PassUpdate", rect=(x, y, 130, 44))
    sp["fields"] = {"seasonPass": [t.ref(screen_)], "freePass_Buttons": free, "videoPass_Buttons": video}
    promo = t.obj("Promotion", parent=r, rect=(x, y - 120, 0, 0))
    icon, _ = button(t, "Icon", promo, promo, "GoToDownload", False, rect=(x, y - 120, 110, 44))
    t.comp(promo, "AppInstalledCheck", {"bundleID": "com.drovask.partner", "iconGO": t.ref(icon)})
    gift = t.obj("DeveloperGift", parent=r, rect=(x, y - 60, 0, 0))
    t.depth = POPUP_DEPTH
    popup = sprite(t, "Popup", gift, False, rect=(0, 0, 500, 300))
    t.comp(popup, "UICollider", {"fullScreen": True})
    t.depth = POPUP_DEPTH + 2
    amount = label(t, "Amount", popup, rect=(0, 40, 400, 40))
    button(t, "Take", popup, gift, "GetDevGift", rect=(0, -90, 200, 56))
    t.depth = ENTRY_DEPTH
    gb, _ = button(t, "Open", gift, gift, "OpenDevGift", rect=(x, y - 60, 130, 44))
    t.comp(gift, "GiftFromDeveloper", {"devGiftEkrani": t.ref(popup), "devGiftButton": t.ref(gb),
                                       "giftAmountLabel": t.ref(amount), "giftAmount": 100})
    return doc(t)


def native_panel():
    t = Tree("NativeAdPanel", ui=False)
    t.comp(t.root, "RectTransform", {"sizeDelta": [220, 120]})
    # No advert is ever requested into it: an empty slot, which neither hides the match HUD nor takes its touches.
    t.comp(t.root, "Image", {"color": [0.1, 0.1, 0.12, 0], "raycastTarget": False})
    return doc(t)


def canvas_native():
    t = Tree("CanvasNative", ui=False)
    t.comp(t.root, "RectTransform", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
    canvas = t.comp(t.root, "Canvas", {"sortingOrder": 50})
    t.comp(t.root, "CanvasNative", {"nativeCanvas": t.ref(canvas), "nativePanel": {"template": "NativeAdPanel"},
                                    "adPosition": [114.6, -189.1, 0]})
    return doc(t)


MENU_SCREENS = [quest_screen, daily_rewards, video_chests, box_prize, prize_wheel, rank_corner, season_pass,
                canvas_native]


def text(obj):
    return json.dumps(obj, indent=1, ensure_ascii=False) + "\n"


def assets():
    out = {}
    for i, (field, goals, odul) in enumerate(QUESTS):
        out["Economy/Quests/Quest%d" % i] = {"type": "QuestObject", "fields": {
            "questType": QUEST_TYPE[field], field: goals, "odul": odul}}
    for d, (kind, amount, info, gun_type, gun_id) in enumerate(DAYS):
        fields = {"dayNumber": d + 1, "rewardType": kind, "amount": amount, "rewardInfo": info, "spriteName": "picture"}
        if kind == "gunRent":
            fields.update({"gunType": gun_type, "gunID": gun_id})
        out["Economy/DailyRewards/Day%02d" % (d + 1)] = {"type": "DailyRewardsData", "fields": fields}
    return out


def menu_main_screens_id():
    """The id of the menu scene's entry panel ("UI Root/GirisPanel"), or None."""
    path = CONTENT / "scenes" / "Menu.json"
    if not path.exists():
        return None
    for root in json.loads(path.read_text(encoding="utf-8")).get("objects", []):
        if root.get("name") == "UI Root":
            for child in root.get("children", []):
                if child.get("name") == "GirisPanel":
                    return child.get("id")
    return None


def files():
    out = {CONTENT / "templates" / "ADSManager.json": text(ads_manager()),
           CONTENT / "templates" / "NativeAdPanel.json": text(native_panel())}
    parts_menu = []
    for i, make in enumerate(MENU_SCREENS):
        tree = make()
        out[CONTENT / "templates" / (tree["name"] + ".json")] = text(tree)
        entry = {"template": tree["name"], "name": tree["name"], "id": 30100 + i}
        if tree["name"] in SCREEN_OF:
            entry["parent"] = SCREEN_OF[tree["name"]]
        main = menu_main_screens_id()
        if tree["name"] == "DailyRewards" and main is not None:
            # The menu's main screens, hidden while the calendar shows, are the menu scene's own object (the
            # placement lands in the same file).
            entry["overrides"] = [{"path": "", "type": "TimedRewardsManager",
                                   "fields": {"mainScenes": {"object": main}}}]
        parts_menu.append(entry)
    out[CONTENT / "scenes" / "parts" / "Menu.economy-rewards.json"] = text(parts_menu)
    out[CONTENT / "scenes" / "parts" / "Splash.economy.json"] = text(
        [{"template": "ADSManager", "name": "ADSManager", "id": 30000}])
    for name, asset in assets().items():
        out[CONTENT / "assets" / (name + ".json")] = text(asset)
    return out


def main(argv):
    return write_or_check(files(), ROOT, "scripts/content/economy_rewards_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
