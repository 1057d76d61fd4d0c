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
RANK_ICONS = 6
# The calendar's layout: day cells 7 to a row, the two offers side by side, the way back below the popup.
CALENDAR_CELL = (130, 100)
CALENDAR_OFFER_X = {"common": -160, "double": 160}
CALENDAR_TO_MENU_Y = -260
CALENDAR_DEPTH = 40  # above the menu's screens and pop-ups  # the HUD's rank bands 0-5 ("RankLevel")


class Tree:
    """Builds one template: objects with local ids, and references to them."""

    def __init__(self, name):
        self.n = 0
        self.root = self.obj(name)

    def next(self):
        self.n += 1
        return self.n

    def obj(self, name, components=None, active=True, parent=None):
        e = {"name": name, "id": self.next(), "components": components or []}
        if not active:
            e["active"] = False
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


def sprite(t, name, parent, active=True, sprite_name="button"):
    o = t.obj(name, parent=parent, active=active)
    t.comp(o, "UISprite", {"atlas": ATLAS, "spriteName": sprite_name})
    return o


def label(t, name, parent, text="", active=True):
    o = t.obj(name, parent=parent, active=active)
    return t.comp(o, "UILabel", {"text": text})


def button(t, name, parent, target, method, active=True):
    o = t.obj(name, parent=parent, active=active)
    t.comp(o, "UISprite", {"atlas": ATLAS, "spriteName": "button"})
    b = t.comp(o, "UIButton", {"onClick": [{"target": {"object": target["id"]}, "method": method}]})
    t.comp(o, "UICollider")
    return o, b


def screen(t, name, parent, active=True):
    o = sprite(t, name, parent, active)
    t.comp(o, "TweenScale", {"from": [0.8, 0.8, 0.8], "to": [1, 1, 1], "duration": 0.2})
    return o


def doc(t):
    return t.root


def ads_manager():
    t = Tree("ADSManager")
    t.comp(t.root, "ADSManager", {"IsDontDestroyOnLoad": True})
    return doc(t)


def quest_screen():
    t = Tree("QuestScreen")
    r = t.root
    q = t.comp(r, "QuestManager")
    f = {"questObjeleri": ["Economy/Quests/Quest%d" % i for i in range(len(QUESTS))]}
    entry = screen(t, "Entry", r)
    button(t, "OpenQuests", entry, r, "QuestEkraniAc")
    f["girisEkrani"] = t.ref(entry)
    f["questCompleted"] = t.ref(sprite(t, "IconCompleted", entry, False))
    f["questNotCompleted"] = t.ref(sprite(t, "IconNotCompleted", entry))
    f["bildirimGO"] = t.ref(sprite(t, "Badge", entry, False))
    qs = screen(t, "Quests", r, False)
    f["questEkrani"] = t.ref(qs)
    button(t, "Close", qs, r, "QuestEkraniKapa")
    for s in range(3):
        slot = sprite(t, "Slot%d" % s, qs)
        group = t.obj("Progress", parent=slot)
        f["questProgress%d" % s] = t.ref(group)
        so = t.obj("Slider", parent=group)
        t.comp(so, "UISprite", {"atlas": ATLAS, "spriteName": "bar"})
        f["slider%d" % s] = t.ref(t.comp(so, "UISlider", {"value": 0}))
        f["progressLabel%d" % s] = t.ref(label(t, "ProgressText", group))
        f["rewardLabel%d" % s] = t.ref(label(t, "Reward", slot))
        f["descriptionLabel%d" % s] = t.ref(label(t, "Description", slot))
        get, _ = button(t, "Get", slot, r, "GetReward%d" % s, False)
        f["getButton%d" % s] = t.ref(get)
    q["fields"] = f
    return doc(t)


def daily_rewards():
    t = Tree("DailyRewards")
    r = t.root
    c = t.comp(r, "TimedRewardsManager")
    f = {"dailyRewardsData": ["Economy/DailyRewards/Day%02d" % (d + 1) for d in range(28)]}
    menu = screen(t, "Calendar", r, False)
    f["dailyRewardMenu"] = t.ref(menu)
    days = sprite(t, "Days", menu)
    f["dailyRewardListPanel"] = t.ref(days)
    f["rewardButtons"], f["rewardComplateds"], f["rewardUiSprites"], f["rewardInfo"] = [], [], [], []
    for d in range(28):
        day = t.obj("Day%02d" % (d + 1), parent=days)
        day["position"] = [CALENDAR_CELL[0] * (d % 7 - 3), CALENDAR_CELL[1] * (1.5 - d // 7), 0]
        pic = t.obj("Picture", parent=day)
        f["rewardUiSprites"].append(t.ref(t.comp(pic, "UISprite", {"atlas": ATLAS, "spriteName": "picture"})))
        f["rewardInfo"].append(t.ref(label(t, "Info", day)))
        _, b = button(t, "Take", day, r, "GetReward_Hud", False)
        f["rewardButtons"].append(t.ref(b))
        f["rewardComplateds"].append(t.ref(sprite(t, "Done", day, False, "star")))
    offers = sprite(t, "Offers", menu, False)
    f["dailyRewardOptionsPanel"] = t.ref(offers)
    for kind, method in (("common", "GetCommonReward"), ("double", "GetDoubleReward")):
        o = sprite(t, kind.capitalize(), offers)
        o["position"] = [CALENDAR_OFFER_X[kind], 0, 0]
        f[kind + "RewardInfo"] = t.ref(label(t, "Info", o))
        pic = t.obj("Picture", parent=o)
        f[kind + "RewardSprite"] = t.ref(t.comp(pic, "UISprite", {"atlas": ATLAS, "spriteName": "picture"}))
        f[kind + "RewardComplated"] = t.ref(sprite(t, "Done", o, False, "star"))
        _, b = button(t, "Take", o, r, method)
        f[kind + "GetRewardButton"] = t.ref(b)
    f["noVideoAds"] = t.ref(sprite(t, "NoVideo", offers, False))
    popup = sprite(t, "Collected", menu, False)
    f["rewardCollectedPopUp"] = t.ref(popup)
    f["rewardCollectedPopUPInfo"] = t.ref(label(t, "Info", popup))
    button(t, "Back", popup, r, "ReturnOfferPanel")
    home, _ = button(t, "ToMenu", menu, r, "BackToMenu", False)
    home["position"] = [0, CALENDAR_TO_MENU_Y, 0]
    f["goToMenuButton"] = t.ref(home)
    for name in ("GetCommon", "GetDouble", "GoToMenu"):
        f["identificator" + name] = t.ref(sprite(t, "Hint" + name, menu, False, "aim"))
    c["fields"] = f
    return doc(t)


def video_chests():
    t = Tree("VideoChests")
    r = t.root
    manager = t.comp(r, "FreeMoneyManager")
    chests = []
    for i, wait in enumerate(CHEST_WAIT_MS):
        o = sprite(t, "Chest%d" % i, r)
        v = t.comp(o, "TimedVideo", {"id": i, "msToWait": wait})
        v["fields"]["videoTimer"] = t.ref(label(t, "Timer", o))
        _, b = button(t, "Watch", o, o, "WatchVideo")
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
    entry = screen(t, "Entry", r)
    f["girisEkrani"] = t.ref(entry)
    so = t.obj("Bar", parent=entry)
    t.comp(so, "UISprite", {"atlas": ATLAS, "spriteName": "bar"})
    f["prizeSlider"] = t.ref(t.comp(so, "UIProgressBar", {"value": 0}))
    f["prizeText"] = t.ref(label(t, "Wins", entry))
    get, _ = button(t, "Open", entry, r, "PrizeEkraniniAc", False)
    f["getPrizeButton"] = t.ref(get)
    box = screen(t, "Box", r, False)
    f["openBoxEkrani"] = t.ref(box)
    closed, _ = button(t, "Closed", box, r, "OpenBox")
    f["closeBox"] = t.ref(closed)
    opened = screen(t, "Opened", box, False)
    f["openBox"] = t.ref(opened)
    f["goldText"] = t.ref(label(t, "Gold", opened))
    f["cashText"] = t.ref(label(t, "Cash", opened))
    button(t, "Collect", opened, r, "GetPrize")
    free = screen(t, "VideoBox", r, False)
    f["openFreeBoxEkrani"] = t.ref(free)
    vclosed = sprite(t, "Closed", free)
    f["closedVideoBox"] = t.ref(vclosed)
    button(t, "Accept", vclosed, r, "AcceptFreeCase")
    button(t, "Decline", vclosed, r, "CancelFreeCase")
    vopen = screen(t, "Opened", free, False)
    f["openedVideoBox"] = t.ref(vopen)
    f["goldTextVideo"] = t.ref(label(t, "Gold", vopen))
    f["cashTextVideo"] = t.ref(label(t, "Cash", vopen))
    button(t, "Collect", vopen, r, "GetPrizeFree")
    c["fields"] = f
    return doc(t)


def prize_wheel():
    t = Tree("PrizeWheel")
    r = t.root
    spin = t.comp(r, "SpinReward", {"oduller": STRIP})
    f = spin["fields"]
    strip = t.obj("Strip", parent=r)
    slide = t.comp(strip, "TweenPosition", {"from": [0, 0, 0], "to": [-2800, 0, 0], "duration": 4,
                                            "method": "OutCubic",
                                            "onFinished": [{"target": {"object": r["id"]}, "method": "OduluVer"}]})
    slide["enabled"] = False  # plays on a spin only
    f["slide"] = t.ref(slide)
    f["odulTexts"] = [t.ref(label(t, "Prize%02d" % i, strip)) for i in range(30)]
    sb, _ = button(t, "SpinStrip", r, r, "Spin")
    f["spinButtonGO"] = t.ref(sb)
    f["bildirimGO"] = t.ref(sprite(t, "Notice", r, False, "star"))
    f["odulText"] = t.ref(label(t, "Result", r))
    f["odulEffectSprite"] = t.ref(t.comp(t.obj("Flash", parent=r, active=False), "UISprite",
                                         {"atlas": ATLAS, "spriteName": "star"}))
    f["spinBilgilendirmeText"] = t.ref(label(t, "Info", r))
    holder = t.obj("WheelGame", parent=r)
    wheel = sprite(t, "Wheel", holder, True, "icon")
    pointer = t.obj("Pointer", parent=holder)
    sound = t.comp(pointer, "SpinSound")
    _, b = button(t, "SpinWheel", holder, holder, "Spin")
    t.comp(holder, "PrizeWheel", {"slotAmounts": [a for a, _ in WHEEL], "slotGold": [g for _, g in WHEEL],
                             "wheel": t.ref(wheel), "spinButton": t.ref(b), "spinReward": t.ref(spin),
                             "spinSound": t.ref(sound)})
    return doc(t)


def rank_corner():
    t = Tree("RankCorner")
    r = t.root
    f = {}
    rs = t.comp(r, "RankSystem")
    entry = screen(t, "Entry", r)
    f["girisEkrani"] = t.ref(entry)
    button(t, "OpenPrize", entry, r, "RankEkraniAc")
    icons = t.obj("Ranks", parent=entry)
    f["ranks"] = [t.ref(sprite(t, "Rank%02d" % i, icons, i == 0, "star")) for i in range(RANK_ICONS)]
    f["maskot"] = t.ref(sprite(t, "Mascot", entry, True, "icon"))
    f["cashText_Menu"] = t.ref(label(t, "Prize", entry))
    f["perde"] = t.ref(sprite(t, "Curtain", r, False, "fade"))
    prize = screen(t, "PrizeScreen", r, False)
    f["rankCashEkrani"] = t.ref(prize)
    f["cashText"] = t.ref(label(t, "Prize", prize))
    _, collect = button(t, "Collect", prize, r, "GetRankPrize")
    f["collectButton_Menu"] = t.ref(collect)
    rs["fields"] = f
    bar = t.obj("XpBar", parent=r)
    so = t.obj("Slider", parent=bar)
    t.comp(so, "UISprite", {"atlas": ATLAS, "spriteName": "bar"})
    slider = t.comp(so, "UISlider", {"value": 0})
    t.comp(bar, "XpProgress", {"rewardSystemData": "RewardSystemData", "levelLabel": t.ref(label(t, "Level", bar)),
                               "slider": t.ref(slider), "expLevel": t.ref(label(t, "Experience", bar))})
    return doc(t)


def season_pass():
    t = Tree("SeasonPass")
    r = t.root
    sp = t.comp(r, "SeasonPass")
    screen_ = screen(t, "Pass", r, False)
    free, video = [], []
    for lvl in range(2):
        cell = sprite(t, "Level%d" % lvl, screen_)
        for track, kind, lst in (("Free", "money", free), ("Video", "gold", video)):
            c = t.obj(track, parent=cell)
            t.comp(c, "PassReward", {"rewardType": kind, "rewardCount": 100 if kind == "money" else 5})
            lst.append(t.ref(sprite(t, "Take", c, False)))
    button(t, "OpenPass", r, r, "PassUpdate")
    sp["fields"] = {"seasonPass": [t.ref(screen_)], "freePass_Buttons": free, "videoPass_Buttons": video}
    promo = t.obj("Promotion", parent=r)
    icon, _ = button(t, "Icon", promo, promo, "GoToDownload", False)
    t.comp(promo, "AppInstalledCheck", {"bundleID": "com.drovask.partner", "iconGO": t.ref(icon)})
    gift = t.obj("DeveloperGift", parent=r)
    popup = sprite(t, "Popup", gift, False)
    amount = label(t, "Amount", popup)
    button(t, "Take", popup, gift, "GetDevGift")
    gb, _ = button(t, "Open", gift, gift, "OpenDevGift")
    t.comp(gift, "GiftFromDeveloper", {"devGiftEkrani": t.ref(popup), "devGiftButton": t.ref(gb),
                                       "giftAmountLabel": t.ref(amount), "giftAmount": 100})
    return doc(t)


def native_panel():
    t = Tree("NativeAdPanel")
    t.comp(t.root, "RectTransform", {"sizeDelta": [220, 120]})
    # No advert is ever requested into it: an empty slot, which neither hides the match HUD nor takes its touches.
    t.comp(t.root, "Image", {"color": [0.1, 0.1, 0.12, 0], "raycastTarget": False})
    return doc(t)


def canvas_native():
    t = Tree("CanvasNative")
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


def calendar_above_the_menu(tree):
    """The calendar's widgets drawn above the menu's (its panel at CALENDAR_DEPTH, its contents above the panel,
    texts above pictures), and a blocker on the panel."""
    calendar = next(c for c in tree["children"] if c["name"] == "Calendar")

    def walk(entry, top):
        for comp in entry["components"]:
            if comp["type"] in ("UISprite", "UILabel"):
                fields = comp.setdefault("fields", {})
                fields["depth"] = CALENDAR_DEPTH + (0 if top else 1 if comp["type"] == "UISprite" else 2)
        for child in entry.get("children", []):
            walk(child, False)

    walk(calendar, True)
    calendar["components"].append({"type": "UICollider", "fields": {"fullScreen": True}})


def files():
    out = {CONTENT / "templates" / "ADSManager.json": text(ads_manager()),
           CONTENT / "templates" / "NativeAdPanel.json": text(native_panel())}
    parts_menu = []
    for i, make in enumerate(MENU_SCREENS):
        tree = make()
        if tree["name"] == "DailyRewards":
            # The calendar opens in place of the main screens: it lays out and draws in its own UI root, above
            # the menu's screens, and takes every touch beneath it while it shows.
            tree["components"].insert(0, {"type": "UIRoot"})
            calendar_above_the_menu(tree)
        out[CONTENT / "templates" / (tree["name"] + ".json")] = text(tree)
        entry = {"template": tree["name"], "name": tree["name"], "id": 30100 + i}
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
