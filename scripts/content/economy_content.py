#!/usr/bin/env python3
"""The shop's content: the armour entry, one hero per SMG-class weapon, 22 skins and the weapon materials, the
screen templates (weapon shop, perks, skins, heroes) and their placements in the shared scenes ("Menu": the
screens; "Splash": the persistent hero table).
Deterministic: `--check` fails when the checked-in files differ.

  scripts/content/economy_content.py [--check]
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from generated import write_or_check  # noqa: E402
from player_content import CLASSES, SELECTORS, UPGRADE_LEVELS, gun_view_node  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

FIRST_ID = 35000  # this generator's ids in the shared scenes: 35000-39999

# The shop's screens are laid out for a 720-high screen (its root's scale, 2 / 720 world units a pixel, is then
# the same on every screen). The weapon scene stands in the world away from the widgets' plane, where the menu's
# turntable camera (menu_extra_content.py, at (0, -100, -4) looking along +z) shows it on the right, between the
# weapon screen's labels and its buttons; its collider is the shown weapon's box, a finger on it turns the scene.
UI_HEIGHT = 720
# A caption one line high (a label prints from its top edge), so it sits in the middle of its button.
CAPTION_HEIGHT = {16: 20, 12: 15}
# The dialogs' backdrop: over the whole of what they show, opaque enough that the shop behind does not read through.
DIALOG_BACKDROP = (720, 340, "#101520F2")
SCENE_WORLD = (1.85, -100, 0)
SCENE_BOX = (1.4, 0.3, 0.2)
SCENE_SHAKE = 0.02  # the upgrade's shake, in metres

# The shop's class order (its tables) against the weapon files' class names.
SHOP_CLASSES = [("Pistol", "Secondary"), ("SMG", "Primary"), ("Rifle", "Rifle"), ("Shotgun", "Shotgun"),
                ("Sniper", "Sniper"), ("MachineGun", "MachineGun")]
TABLE_FIELD = {"Pistol": "pistol", "SMG": "smg", "Rifle": "rifle", "Shotgun": "shotgun", "Sniper": "sniper",
               "MachineGun": "machineGun"}
MODEL_LIST = {"Pistol": "pistols", "SMG": "smgs", "Rifle": "rifles", "Shotgun": "shotguns", "Sniper": "snipers",
              "MachineGun": "machineGuns"}
SPRITE_LIST = {"Pistol": "pistolSprites", "SMG": "smgSprites", "Rifle": "rifleSprites",
               "Shotgun": "shotgunSprites", "Sniper": "sniperSprites", "MachineGun": "machineSprites"}
NAME_LIST = {"Pistol": "pistolNames", "SMG": "smgNames", "Rifle": "rifleNames", "Shotgun": "shotgunNames",
             "Sniper": "sniperNames", "MachineGun": "machineGunNames"}
RARITY_LIST = {c: TABLE_FIELD[c] + "RaritySprites" for c, _ in SHOP_CLASSES}
LOCKS = {c: "gunLock_" + c.upper() for c, _ in SHOP_CLASSES}
LOCK_TEXTS = {c: "gunLevelText_" + c.upper() for c, _ in SHOP_CLASSES}
EQUIPPED = {"Pistol": "equippedPistolTexts", "SMG": "equippedSmgTexts", "Rifle": "equippedRifleTexts",
            "Shotgun": "equippedShotgunTexts", "Sniper": "equippedSniperTexts",
            "MachineGun": "equippedMachineGunTexts"}
TAB_HANDLER = {"Pistol": "PistolPanel", "SMG": "SmgPanel", "Rifle": "RiflePanel", "Shotgun": "ShotgunPanel",
               "Sniper": "SniperPanel", "MachineGun": "MachineGunPanel"}
RARITY_COLOURS = {"commonColor": "#B0B0B0FF", "uncommonColor": "#4CAF50FF", "rareColor": "#2196F3FF",
                  "epicColor": "#9C27B0FF", "legendaryColor": "#FF9800FF"}
SKILL_ICONS = ["vampireHitGO", "healthRegeneretionGO", "criticalChanceGO", "criticalBulletGO", "armorVampireGO",
               "armoregenerationGO", "scopeGO", "headHunterGO", "speedGO", "healthKitGO"]
STARS = 50  # one star per level the rows must show
TYPES = ["fire", "water", "electric", "grass", "ice", "fighting", "poison", "ground", "flying", "psychic", "bug",
         "rock", "ghost", "dark", "steel", "fairy"]


def weapon_files():
    """Weapon asset names per shop class, in catalogue order (player_content.py writes the assets)."""
    out = {}
    for shop, cls in SHOP_CLASSES:
        count = next(c[6] for c in CLASSES if c[1] == cls)
        assert count == len(SELECTORS[cls]), cls
        out[shop] = [f"Weapons/{cls}{i}" for i in range(count)]
    return out


def armour():
    return {"type": "WeaponStats", "fields": {
        "name": "ARMOR",
        "upgradeCost": [150 * (i + 1) if i < 30 else 20 + 5 * (i - 30) for i in range(UPGRADE_LEVELS)],
        "upgradeChance": [2],
        "upgradeDamage": [10.7] * UPGRADE_LEVELS,
    }}


def heroes():
    """One hero per SMG-class weapon, named after it."""
    out = {}
    for i, name in enumerate(SELECTORS["Primary"]):
        out[f"assets/Heroes/Hero{i}.json"] = {"type": "CharacterStats", "fields": {
            "characterName": name,
            "tessikType": TYPES[(3 * i) % len(TYPES)],
            "price": 1000 * (i + 1),
            "rentCount": 3,
            "upgradeCost": [300 * (k + 1) if k < 30 else 15 + 5 * (k - 30) for k in range(UPGRADE_LEVELS)],
        }}
    return out


class Builder:
    """Object entries with local ids; `obj` and `comp` give references."""

    def __init__(self):
        self.n = 0

    def id(self):
        self.n += 1
        return self.n

    def node(self, name, pos=(0, 0, 0), comps=(), children=(), active=True):
        e = {"name": name, "id": self.id()}
        if not active:
            e["active"] = False
        if tuple(pos) != (0, 0, 0):
            e["position"] = list(pos)
        if comps:
            e["components"] = list(comps)
        if children:
            e["children"] = list(children)
        return e

    def comp(self, type_, fields=None):
        c = {"type": type_, "id": self.id()}
        if fields:
            c["fields"] = fields
        return c


def shop_template():
    b = Builder()
    shop_comp = b.comp("SilahSecim")
    root_id = b.id()
    ui_root = b.comp("UIRoot", {"manualHeight": UI_HEIGHT})
    root = {"name": "WeaponShop", "id": root_id, "components": [ui_root, shop_comp], "children": []}
    fields = {}
    shop_obj = root["id"]

    def obj(e):
        return {"object": e["id"]}

    def cref(c):
        return {"component": c["id"]}

    def label(name, pos, text="", w=160, h=24, active=True):
        c = b.comp("UILabel", {"text": text, "width": w, "height": h, "fontSize": 18, "depth": 3})
        return b.node(name, pos, [c], active=active), c

    def sprite(name, pos, sprite_name="button", w=60, h=60, active=True):
        c = b.comp("UISprite", {"atlas": "Hud", "spriteName": sprite_name, "width": w, "height": h, "depth": 2})
        return b.node(name, pos, [c], active=active), c

    def button(name, pos, method, w=110, h=40, active=True, text=None):
        sp = b.comp("UISprite", {"atlas": "Hud", "spriteName": "button", "width": w, "height": h, "depth": 2})
        bt = b.comp("UIButton", {"onClick": [{"target": {"object": shop_obj}, "method": method}]})
        kids = []
        if text is not None:
            kids.append(b.node(name + " Label", comps=[b.comp("UILabel", {
                "text": text, "width": w, "height": CAPTION_HEIGHT[16], "fontSize": 16, "alignment": "Center",
                "depth": 3})]))
        return b.node(name, pos, [sp, bt, b.comp("UICollider", {"autoFit": True})], kids, active), bt

    def screen(name, active=False, children=()):
        return b.node(name, comps=[b.comp("TweenScale", {"duration": 0.2})], children=children, active=active)

    files = weapon_files()
    weapon = []  # the weapon screen's children
    selection = []  # the selection controls (tabs and tables), hidden while a finger turns the weapon
    # tabs along the top
    for i, (shop, _cls) in enumerate(SHOP_CLASSES):
        e, _ = button(f"Tab{shop}", (-560 + 120 * i, 300, 0), TAB_HANDLER[shop], text=shop.upper())
        selection.append(e)
    e, _ = button("TabArmor", (-560 + 120 * 6, 300, 0), "ArmorPanel", text="ARMOR")
    selection.append(e)
    # one catalogue table per class: selectors in two columns on the left, with their sprites, names, rarity,
    # lock marker and lock label, equipped marker and toggle
    models_root = []
    for shop, cls in SHOP_CLASSES:
        kids, sprites, names, rarities, locks, lock_texts, marks, toggles = [], [], [], [], [], [], [], []
        for i, sel in enumerate(SELECTORS[cls]):
            x, y = -560 + 110 * (i % 2), 240 - 50 * (i // 2)
            sp = b.comp("UISprite", {"atlas": "Hud", "spriteName": "button", "width": 100, "height": 44, "depth": 2})
            bt = b.comp("UIButton", {"onClick": [{"target": {"object": shop_obj}, "method": sel}]})
            tg = b.comp("UIToggle", {"group": 100 + SHOP_CLASSES.index((shop, cls)), "startsActive": i == 0})
            icon_c = b.comp("UISprite", {"atlas": "Hud", "spriteName": "", "width": 40, "height": 20, "depth": 3})
            name_c = b.comp("UILabel", {"text": sel, "width": 100, "height": CAPTION_HEIGHT[12], "fontSize": 12,
                                        "alignment": "Center", "depth": 4})
            rar_c = b.comp("UISprite", {"atlas": "Hud", "spriteName": "health_fill", "width": 100, "height": 4,
                                        "depth": 3})
            lock_label_c = b.comp("UILabel", {"text": "", "width": 100, "height": CAPTION_HEIGHT[12], "fontSize": 12,
                                              "alignment": "Center", "depth": 5})
            lock = b.node("Lock", (30, 0, 0), [b.comp("UISprite", {"atlas": "Hud", "spriteName": "lock", "width": 16,
                                                                     "height": 16, "depth": 5})], active=False)
            mark = b.node("Equipped", (-40, 14, 0), [b.comp("UILabel", {"text": "E", "width": 16, "height": 16,
                                                                          "fontSize": 12, "depth": 5})], active=False)
            item = b.node(sel, (x, y, 0), [sp, bt, tg, b.comp("UICollider", {"autoFit": True})], [
                b.node("Icon", (0, 6, 0), [icon_c]), b.node("Name", (0, -10, 0), [name_c]),
                b.node("Rarity", (0, -20, 0), [rar_c]), b.node("LockLevel", (0, 10, 0), [lock_label_c]), lock, mark])
            kids.append(item)
            sprites.append(cref(icon_c))
            names.append(cref(name_c))
            rarities.append(cref(rar_c))
            locks.append(obj(lock))
            lock_texts.append(cref(lock_label_c))
            marks.append(obj(mark))
            toggles.append(cref(tg))
        grid = b.comp("UIGrid", {"cellWidth": 110, "cellHeight": 50, "maxPerLine": 2, "repositionNow": False})
        table = b.node(f"{shop}Table", comps=[], children=kids, active=shop == "SMG")
        selection.append(table)
        fields[TABLE_FIELD[shop] + "Table"] = obj(table)
        fields[SPRITE_LIST[shop]] = sprites
        fields[NAME_LIST[shop]] = names
        fields[RARITY_LIST[shop]] = rarities
        fields[LOCKS[shop]] = locks
        fields[LOCK_TEXTS[shop]] = lock_texts
        fields[EQUIPPED[shop]] = marks
        fields[TABLE_FIELD[shop] + "Toggles"] = toggles
        fields["weaopanStats_" + shop] = files[shop]
        # 3D models: the class's model per weapon under the class's group, its metal in the weapon's own
        # material (skins and the upgrade glow dress it), lying across the scene with the barrel to the right
        models = [b.node(f"Model {sel}", active=i == 0) for i, sel in enumerate(SELECTORS[cls])]
        for i, m in enumerate(models):
            m["children"] = [gun_view_node(cls, f"Weapons/GunMaterial{i}", SCENE_BOX[0] * 0.8, (0, 90, 0))]
        group = b.node(f"{shop}Models", children=models, active=shop == "SMG")
        models_root.append(group)
        fields[TABLE_FIELD[shop] + "Models"] = obj(group)
        fields[MODEL_LIST[shop]] = [obj(m) for m in models]
        del grid
    armour_table = b.node("ArmorTable", active=False)
    selection.append(armour_table)
    fields["armorTable"] = obj(armour_table)
    close_tween = b.comp("TweenScale", {"from": [1, 1, 1], "to": [0, 0, 0], "duration": 0.2})
    open_tween = b.comp("TweenScale", {"from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.2})
    for t in (close_tween, open_tween):
        t["enabled"] = False
    weapon.insert(0, b.node("SelectionControls", comps=[close_tween, open_tween], children=selection))
    fields["armorStat"] = "Shop/Armor"

    # stat panel in the middle: the weapon's name over a table of captioned rows (caption, the value labels the
    # shop fills, the row's bar), and the prices right of it
    def put_label(field, pos, text="", w=160):
        e, c = label(field, pos, text, w)
        weapon.append(e)
        fields[field] = cref(c)

    def caption(text, pos, w=130):
        e, _ = label(text.title().replace(" ", "") + "Caption", pos, text, w)
        weapon.append(e)

    put_label("gunName", (-220, 240, 0), w=280)
    for y, (text, values, bar) in zip(STAT_ROW_Y, STAT_ROWS):
        caption(text, (STAT_CAPTION_X, y, 0))
        for (field, w), x in zip(values, STAT_VALUE_X):
            put_label(field, (x, y, 0), w=w)
        if bar:
            fg_c = b.comp("UISprite", {"atlas": "Hud", "spriteName": "health_fill", "width": 150, "height": 8,
                                       "depth": 3})
            fg = b.node("Fill", comps=[fg_c])
            pb = b.comp("UIProgressBar", {"foreground": cref(fg_c)})
            weapon.append(b.node(bar, (STAT_BAR_X, y, 0), [pb], [fg]))
            fields[bar] = cref(pb)
    for y, (text, values) in zip(STAT_ROW_Y, PRICE_ROWS):
        if text:
            caption(text, (PRICE_CAPTION_X, y, 0), 110)
        for field, w in values:
            put_label(field, (PRICE_VALUE_X, y, 0), w=w)
    # two lines: "-RENTED-" and the games left
    put_label("rentedText", (PRICE_VALUE_X - 40, STAT_ROW_Y[len(PRICE_ROWS)] - 12, 0), w=220)

    # stars: two rows
    for row, f in enumerate(["stars", "starsUpgrade"]):
        refs, kids = [], []
        for i in range(STARS):
            sp = b.comp("UISprite", {"atlas": "Hud", "spriteName": "star", "width": 8, "height": 8, "depth": 3})
            bt = b.comp("UIButton", {"isEnabled": False})
            kids.append(b.node(f"Star{i}", (-250 + 10 * i, 0, 0), [sp, bt]))
            refs.append(cref(bt))
        weapon.append(b.node(f.capitalize(), (0, -20 - 14 * row, 0), children=kids))
        fields[f] = refs

    # skill icons in their grid
    skill_grid = b.comp("UIGrid", {"cellWidth": 30, "cellHeight": 30})
    icons = [b.node(f, comps=[b.comp("UISprite", {"atlas": "Hud", "spriteName": "icon", "width": 24, "height": 24,
                                                  "depth": 3})]) for f in SKILL_ICONS]
    weapon.append(b.node("SkillGrid", (-200, -70, 0), [skill_grid], icons))
    fields["skillGrid"] = cref(skill_grid)
    for f, e in zip(SKILL_ICONS, icons):
        fields[f] = obj(e)

    # rarity tag
    rs = b.comp("UISprite", {"atlas": "Hud", "spriteName": "health_fill", "width": 80, "height": 6, "depth": 3})
    ts = b.comp("UISprite", {"atlas": "Hud", "spriteName": "button", "width": 80, "height": 20, "depth": 3})
    tl = b.comp("UILabel", {"text": "", "width": 80, "height": 20, "fontSize": 14, "depth": 4})
    weapon.append(b.node("RarityTag", (200, 150, 0), [ts], [b.node("RarityBar", (0, -14, 0), [rs]),
                                                            b.node("RarityText", comps=[tl])]))
    fields.update({"raritySpriteRenderer": cref(rs), "rarityTag_Sprite": cref(ts), "rarityTag_Label": cref(tl)})

    # action buttons along the bottom right
    buy, buy_bt = button("BuyButton", (150, -140, 0), "SatisEkraniAcBuy", text="BUY")
    rent, _ = button("RentButton", (270, -140, 0), "VideoIzle_Rent", text="RENT")
    equip, equip_bt = button("EquipButton", (390, -140, 0), "Equip", text="EQUIP")
    upgrade, _ = button("UpgradeButton", (510, -140, 0), "UpgradeEkraniAc", text="UPGRADE")
    weapon += [buy, rent, equip, upgrade]
    fields.update({"buyButtonGO": obj(buy), "buyButton": cref(buy_bt), "rentButtonGO": obj(rent),
                   "equipButtonGO": obj(equip), "euippedButton": cref(equip_bt), "upgradeButtonGO": obj(upgrade)})
    lock_label, lock_c = label("LockText", (0, 0, 0), "")
    lock = b.node("yetersizGunLvl", (150, -110, 0), children=[lock_label], active=False)
    weapon.append(lock)
    fields.update({"yetersizGunLvl": obj(lock), "yetersizGunLvlText": cref(lock_c)})
    for i, f in enumerate(["upgradeIconPara", "upgradeIconParaSoru", "upgradeIconAltin", "upgradeIconAltinSoru"]):
        e, _ = sprite(f, (470 + 20 * i, -110, 0), "icon", 16, 16)
        weapon.append(e)
        fields[f] = obj(e)
    note, _ = label("equipBildirimGo", (390, -110, 0), "EQUIPPED", active=False)
    weapon.append(note)
    fields["equipBildirimGo"] = obj(note)
    # the loadout strip along the bottom
    strip = [("usedPistol", "invertoryPistol_text", "pistolLevel_text"),
             ("usedSMG", "invertoryPrimary_text", "primaryLevel_text"),
             ("usedRifle", "usedRifleText", "UsedRifleLevelText"),
             ("usedShotgun", "usedShotgunText", "UsedShotgunLevelText"),
             ("usedSniper", "usedSniperText", "UsedSniperLevelText"),
             ("usedMachineGun", "usedMachineGUNText", "UsedMachineGunLevelText")]
    for i, (s_f, n_f, l_f) in enumerate(strip):
        x = -300 + 120 * i
        e, c = sprite(s_f, (x, -250, 0), "", 60, 30)
        weapon.append(e)
        fields[s_f] = cref(c)
        for f, dy in ((n_f, -280), (l_f, -300)):
            e, c = label(f, (x, dy, 0), "", 110, 18)
            weapon.append(e)
            fields[f] = cref(c)
    # armour panel widgets
    armour_buttons = []
    for i, f in enumerate(["armorText", "armorPlusText", "armorPriceText"]):
        e, c = label(f, (-200 + 200 * i, -200, 0))
        armour_buttons.append(e)
        fields[f] = cref(c)
    a_fill_c = b.comp("UISprite", {"atlas": "Hud", "spriteName": "health_fill", "width": 150, "height": 8,
                                   "depth": 3})
    a_bar = b.comp("UIProgressBar", {"foreground": cref(a_fill_c)})
    armour_buttons.append(b.node("armorSlider", (0, -220, 0), [a_bar], [b.node("Fill", comps=[a_fill_c])]))
    fields["armorSlider"] = cref(a_bar)
    a_up, _ = button("ArmorUpgradeButton", (510, -190, 0), "ArmorUpgradeEkraniAc", text="UPGRADE")
    armour_buttons.append(a_up)
    fields["armorUpgradeButtonGO"] = obj(a_up)
    for i, f in enumerate(["upgradeIconParaArmor", "upgradeIconAltinArmor"]):
        e, _ = sprite(f, (470 + 20 * i, -190, 0), "icon", 16, 16)
        armour_buttons.append(e)
        fields[f] = obj(e)
    a_group = b.node("ArmorStatButtons", children=armour_buttons, active=False)
    g_group = b.node("GunStatButtons")
    weapon += [a_group, g_group]
    fields.update({"armorStatButtons": obj(a_group), "gunStatButtons": obj(g_group)})
    grid_c = b.comp("UIGrid", {"cellWidth": 120, "cellHeight": 40})
    weapon.append(b.node("ShopButtonsGrid", (0, -330, 0), [grid_c]))
    fields["shopButtonsUIGrid"] = cref(grid_c)
    # the way back to the menu's main screen (the menu placement points it at the menu controller)
    back_sp = b.comp("UISprite", {"atlas": "Hud", "spriteName": "button", "width": 160, "height": 50, "depth": 2})
    back_label = b.comp("UILabel", {"text": "BACK", "width": 160, "height": CAPTION_HEIGHT[16], "fontSize": 16,
                                    "alignment": "Center", "depth": 3})
    weapon.append(b.node(MENU_BACK[0], (-480, -280, 0), [back_sp, b.comp("UIButton"),
                                                         b.comp("UICollider", {"autoFit": True})],
                         [b.node(MENU_BACK[0] + " Label", comps=[back_label])]))

    # hidden until the menu opens the shop
    silah = screen("SilahEkrani", False, weapon)
    fields["silahEkrani"] = obj(silah)

    # dialogs
    def dialog(name, field, rows):
        kids = []
        for kind, n, arg in rows:
            if n == "Close":
                n = name + "Close"  # one close button per dialog, each with its own name
            if kind == "button":
                e, _ = button(n, arg[0], arg[1], text=arg[2])
            else:
                e, c = label(n, arg, "", 300, 60)
                fields[n] = cref(c)
            kids.append(e)
            if kind == "button" and n in BOOST_FIELDS:
                fields[BOOST_FIELDS[n]] = obj(e)
        s = screen(name, False, kids)
        w, h, color = DIALOG_BACKDROP
        s["components"].insert(0, b.comp("UISprite", {"atlas": "Hud", "spriteName": "button", "width": w, "height": h,
                                                      "color": color, "depth": 1}))
        raise_depth(s, DIALOG_DEPTH)
        fields[field] = obj(s)
        return s

    close = ("button", "Close", ((0, -120, 0), "SatisEkraniKapa", "CLOSE"))
    dialogs = [
        dialog("SatisEkrani", "satisEkrani", [("label", "odemeText", (0, 40, 0)),
                                              ("button", "Confirm", ((-80, -60, 0), "Buy", "BUY")), close]),
        dialog("YetersizParaEkrani", "yetersizParaEkrani",
               [("button", "FreeCoins", ((-80, -60, 0), "VideoIzle", "FREE")), close]),
        dialog("YetersizGoldEkrani", "yetersizGoldEkrani", [close]),
        dialog("VideoYokEkrani", "videoYokEkrani", [close]),
        dialog("SatisEkraniUpgrade", "satisEkraniUpgrade",
               [("label", "upgradeOdemeText_Chance", (0, 80, 0)), ("label", "upgradeOdemeText_Cost", (0, 40, 0)),
                ("button", "ConfirmUpgrade", ((-160, -60, 0), "Upgrade", "UPGRADE")),
                ("button", "ChanceVideo", ((0, 0, 0), "VideoIzle_Chance", "+10%")),
                ("button", "ChanceVideo1", ((120, 0, 0), "VideoIzle_Chance_1", "+10%")),
                ("button", "ChanceGold", ((240, 0, 0), "IncreaseChance_2_GOLD", "+10% 50")), close]),
        dialog("UpgradeSuccessEkrani", "upgradeSuccessEkrani",
               [("button", "SuccessOK", ((0, -60, 0), "UpgradeSuccec_OK", "OK"))]),
        dialog("UpgradeFailedEkrani", "upgradeFailedEkrani",
               [("button", "FailedOK", ((0, -60, 0), "UpgradeFailed_OK", "OK"))]),
    ]
    # boost markers next to their offers
    upgrade_dialog = dialogs[4]
    for i, f in enumerate(["chanceActiveGO", "chanceActiveGO_1", "chanceActiveGO_2"]):
        e, _ = label(f, (120 * i, 30, 0), "ACTIVE", 100, 20, active=False)
        raise_depth(e, DIALOG_DEPTH)  # over the dialog's backdrop, with the rest of it
        upgrade_dialog["children"].append(e)
        fields[f] = obj(e)
    # the 3D weapon scene with its tween, the muzzle effect, the free-upgrade widgets
    unit = 2 / UI_HEIGHT  # world units per layout unit under the shop's root
    at = [round(v / unit, 3) for v in SCENE_WORLD]
    tween = b.comp("TweenPosition", {"from": at, "to": [at[0], round(at[1] + SCENE_SHAKE / unit, 3), at[2]],
                                     "duration": 0.05, "style": "PingPong"})
    tween["enabled"] = False
    muzzle = b.node("UpgradeMuzzle", active=False)
    turn = b.comp("RotateWithFinger", {"_sensitivity": 1, "_originRotation": [0, 0, 0],
                                       "closeTween": cref(close_tween), "openTween": cref(open_tween)})
    scene = b.node("SilahSahnesi", at, comps=[tween, b.comp("BoxCollider", {"size": list(SCENE_BOX)}), turn],
                   children=models_root + [muzzle])
    scene["scale"] = [round(1 / unit, 3)] * 3
    # The free-upgrade offer the menu makes before quick team play, and its completion screen: the menu fills
    # the widgets named after its fields; the buttons' handlers are the menu controller's (the menu placement
    # points them at it).
    def offer_button(name, pos, text):
        sp = b.comp("UISprite", {"atlas": "Hud", "spriteName": "button", "width": 140, "height": 44, "depth": 6})
        kids = [b.node(name + " Label", comps=[b.comp("UILabel", {
            "text": text, "width": 140, "height": CAPTION_HEIGHT[16], "fontSize": 16, "alignment": "Center",
            "depth": 7})])]
        return b.node(name, pos, [sp, b.comp("UIButton"), b.comp("UICollider", {"autoFit": True})], kids)

    def offer_widgets(side, xs, caption_x):
        # the rows' captions in their own column (dark on the offer's light backdrop)
        out = [b.node(text.capitalize() + "Caption", (caption_x, y, 0), [b.comp("UILabel", {
            "text": text, "width": 110, "height": 24, "fontSize": 16, "alignment": "Center", "depth": 7,
            "color": "#1C2233FF"})]) for text, y in (("LEVEL", 0), ("DAMAGE", -30))]
        for prefix, x in zip(side, xs):
            c = b.comp("UISprite", {"atlas": "Hud", "spriteName": "", "width": 120, "height": 60, "depth": 6})
            out.append(b.node(prefix + "SideGun_Sprite", (x, 60, 0), [c]))
            for n, y in (("Level", 0), ("Damage", -30)):
                # dark on the offer's light backdrop
                lc = b.comp("UILabel", {"text": "", "width": 120, "height": 24, "fontSize": 18, "depth": 7,
                                        "color": "#1C2233FF"})
                out.append(b.node(prefix + "SideGun" + n, (x, y, 0), [lc]))
        return out

    backdrop = b.comp("UISprite", {"atlas": "Hud", "spriteName": "bar", "width": 560, "height": 320, "depth": 5})
    offer = b.node("FreeUpgradeOffer", comps=[backdrop, b.comp("UICollider", {"autoFit": True})],
                   children=offer_widgets(["current", "upgraded"], [-130, 130], 0) + [
                       offer_button(FREE_UPGRADE_BUTTONS[0][0], (-90, -110, 0), "FREE"),
                       offer_button(FREE_UPGRADE_BUTTONS[1][0], (90, -110, 0), "NO THANKS")], active=False)
    backdrop = b.comp("UISprite", {"atlas": "Hud", "spriteName": "bar", "width": 560, "height": 320, "depth": 5})
    done = b.node("FreeUpgradeComplated", comps=[backdrop, b.comp("UICollider", {"autoFit": True})],
                  children=offer_widgets(["complated"], [0], -130) + [
                      offer_button(FREE_UPGRADE_BUTTONS[2][0], (0, -110, 0), "CONTINUE")], active=False)
    fields.update({"silahSahnesi": obj(scene), "silahSahnesi_TweenPos": cref(tween), "upgradeMuzzle": obj(muzzle),
                   "freeUpgradeOffer": obj(offer), "freeUpgradeComplated": obj(done)})
    fields.update(RARITY_COLOURS)
    root["children"] = [silah] + dialogs + [scene, offer, done, skin_system(b, silah)]
    shop_comp["fields"] = dict(sorted(fields.items()))
    return root


# The weapon screen's stat table: caption, (value field, width) left to right, the row's bar (or None); rows
# from the top at STAT_ROW_Y, captions at STAT_CAPTION_X, values at STAT_VALUE_X, bars at STAT_BAR_X.
STAT_ROWS = [("DAMAGE", [("damageText", 70), ("damagePlusText", 60), ("damageText_Max", 140)], "damageSlider"),
             ("MOBILITY", [("mobilityText", 70), ("mobilityPlusText", 60)], "mobilitySlider"),
             ("FIRE RATE", [("fireRateText", 70)], "fireRateSlider"),
             ("ACCURACY", [("accuracyText", 70)], "accuracySlider"),
             ("MAGAZINE", [("capacityText", 100)], None),
             ("RELOAD", [("reloatTimeText", 70)], None),
             ("LEVEL", [("gunLvlText", 70), ("gunLvlText_Upgrade", 60)], None)]
STAT_ROW_Y = [200, 170, 140, 110, 80, 50, 20]
STAT_CAPTION_X = -295
STAT_VALUE_X = [-175, -105, 170]
STAT_BAR_X = 20
# The prices right of it: caption (or None), (value field, width).
PRICE_ROWS = [("COINS", [("totalCoinText", 120)]), ("PRICE", [("buyPriceText", 120)]),
              ("RENT", [("rentCountLabel", 150)]), ("UPGRADE", [("upgradePriceText", 120)]),
              ("CHANCE", [("upgradeChanceText", 120)])]
PRICE_CAPTION_X = 350
PRICE_VALUE_X = 480


# The offer's buttons: object path in the shop, the menu controller's handler.
FREE_UPGRADE_BUTTONS = [("AcceptFreeUpgrade", "FreeUpgradeOffer", "GetUpgradeFree"),
                        ("DeclineFreeUpgrade", "FreeUpgradeOffer", "CancelFreeUpgrade"),
                        ("ContinueAfterFreeUpgrade", "FreeUpgradeComplated", "Battle_AfterFreeUpgrade")]
# The shop's dialogs lie above the screens they open over, as the menu's pop-ups do.
DIALOG_DEPTH = 10


def raise_depth(entry, by):
    """Lifts every widget below `entry` by `by` depth steps."""
    for c in entry.get("components", []):
        if c["type"] in ("UISprite", "UILabel") and "depth" in c.get("fields", {}):
            c["fields"]["depth"] += by
    for child in entry.get("children", []):
        raise_depth(child, by)


# The menu scene's controller object ("ConnectMenu").
MENU_CONTROLLER_ID = 1
# The weapon screen's way back: object name, the menu controller's handler.
MENU_BACK = ("BackGunSelectionButton", "BackGunSelection")
# The shop's weapon screen and 3D scene are the menu's weapon screen and its scene: the menu placement gives them
# these ids, and the menu's controller shows and hides them by them.
MENU_SCREEN_IDS = {"SilahEkrani": FIRST_ID + 1, "SilahSahnesi": FIRST_ID + 2}

BOOST_FIELDS = {"ChanceVideo": "chanceVideoGO", "ChanceVideo1": "chanceVideoGO_1", "ChanceGold": "chanceVideoGO_2"}


SKINS = 22
SKIN_COLOURS = ["#E53935FF", "#D81B60FF", "#8E24AAFF", "#5E35B1FF", "#3949ABFF", "#1E88E5FF", "#039BE5FF",
                "#00ACC1FF", "#00897BFF", "#43A047FF", "#7CB342FF", "#C0CA33FF", "#FDD835FF", "#FFB300FF",
                "#FB8C00FF", "#F4511EFF", "#6D4C41FF", "#757575FF", "#546E7AFF", "#000000FF", "#FFFFFFFF",
                "#26C6DAFF"]
GUN_MATERIALS = 12  # one per weapon place (the largest class has 12)
PERK_CLASSES = [("SMG", "SMG", "smg"), ("RIFLE", "Rifle", "rifle"), ("SHOTGUN", "Shotgun", "shotgun"),
                ("SNIPER", "Sniper", "sniper"), ("MACHINEGUN", "MachineGun", "machineGun"),
                ("PISTOL", "Pistol", "pistol")]
PERKS_PER_CLASS = 5
PERK_SECTION_HANDLERS = ["SMG_Perk_Section", "Rifle_Perk_Section", "Shotgun_Perk_Section", "Sniper_Perk_Section",
                         "MachineGun_Perk_Section", "Pistol_Perk_Section"]


class Screen:
    """A template whose root holds one component and its widgets; `fields` collects the component's references."""

    def __init__(self, name, type_, builder=None):
        """With `builder`, the screen is an object inside that builder's template (no UI root of its own)."""
        self.b = builder or Builder()
        self.comp = self.b.comp(type_)
        comps = [self.comp] if builder else [self.b.comp("UIRoot"), self.comp]
        self.root = {"name": name, "id": self.b.id(), "components": comps, "children": []}
        self.fields = {}
        self.slot = 0

    def place(self):
        """Button places on a grid that leaves every button uncovered."""
        i = self.slot
        self.slot += 1
        return (-560 + 115 * (i % 11), 300 - 50 * (i // 11), 0)

    def button(self, name, method, parent=None, field=None, arg=None):
        b = self.b
        sp = b.comp("UISprite", {"atlas": "Hud", "spriteName": "button", "width": 105, "height": 40, "depth": 2})
        bt = b.comp("UIButton", {"onClick": [{"target": {"object": self.root["id"]}, "method": method}]})
        e = b.node(name, self.place(), [sp, bt, b.comp("UICollider", {"autoFit": True})])
        (parent if parent is not None else self.root["children"]).append(e)
        if field:
            self.fields[field] = {"object": e["id"]}
        return e, bt

    def go(self, field, active=True, parent=None, record=True):
        """An object; `record`: also the component's field of that name."""
        e = self.b.node(field, self.place(), active=active)
        e["children"] = []
        (parent if parent is not None else self.root["children"]).append(e)
        if record:
            self.fields[field] = {"object": e["id"]}
        return e

    def screen(self, field, active=True):
        e = self.b.node(field, comps=[self.b.comp("TweenScale", {"duration": 0.2})], active=active)
        e["children"] = []
        self.root["children"].append(e)
        self.fields[field] = {"object": e["id"]}
        return e

    def widget(self, type_, name, parent=None, extra=None):
        fields = {"width": 60, "height": 20, "depth": 3}
        if type_ == "UISprite":
            fields.update({"atlas": "Hud", "spriteName": ""})
        if extra:
            fields.update(extra)
        c = self.b.comp(type_, fields)
        e = self.b.node(name, self.place(), [c])
        (parent if parent is not None else self.root["children"]).append(e)
        return {"component": c["id"]}

    def done(self):
        self.comp["fields"] = dict(sorted(self.fields.items()))
        return self.root


def perk_template():
    s = Screen("PerkScreen", "PerkManager")
    scene = s.screen("perkScene", active=False)
    s.screen("mainMenuScene", active=False)
    s.screen("insufficientMoneyPopUp", active=False)
    for (title, stem, low), handler in zip(PERK_CLASSES, PERK_SECTION_HANDLERS):
        s.fields[f"perks_{title}_Stats"] = [f"Perks/{stem}{i}" for i in range(PERKS_PER_CLASS)]
        toggles = []
        for i in range(PERKS_PER_CLASS):
            e, _ = s.button(f"{title} Perk{i}", "FindSelectedPerkIndexFromToggles", scene["children"])
            tg = s.b.comp("UIToggle", {"group": 200 + PERK_CLASSES.index((title, stem, low)), "startsActive": i == 0})
            e["components"].append(tg)
            toggles.append({"component": tg["id"]})
        s.fields[f"{low}PerkToggles"] = toggles
        s.button(f"Section{title}", handler, scene["children"])
        for kind, f in (("UILabel", "perkName_"), ("UILabel", "perkLevelText_"), ("UILabel", "perkLockLevelText_")):
            s.fields[f + title] = [s.widget(kind, f"{f}{title}{i}", scene["children"]) for i in range(PERKS_PER_CLASS)]
        for f in ("perkLock_", "perkLevelBG_"):
            s.fields[f + title] = [{"object": s.go(f"{f}{title}{i}", False, scene["children"], False)["id"]}
                                   for i in range(PERKS_PER_CLASS)]
    common = s.go("commonSectionGO", True, scene["children"])
    toggles = []
    for i in range(2):
        e, _ = s.button(f"Common Perk{i}", "FindSelectedPerkIndexFromToggles", common["children"])
        tg = s.b.comp("UIToggle", {"group": 299})
        e["components"].append(tg)
        toggles.append({"component": tg["id"]})
    s.fields["commonGunPerkToggles"] = toggles
    s.button("SectionCommon", "Common_Perk_Section", common["children"])
    buy, buy_bt = s.button("BuyPerk", "BuyPerk", scene["children"], "buyButtonGO")
    s.fields["buyButton"] = {"component": buy_bt["id"]}
    s.button("UpgradePerk", "UpgradePerk", scene["children"], "upgradeButtonGO")
    s.button("FreePerkUpgrade", "WatchAdsForFreePerkUpgrade", scene["children"], "upgradeButtonGO_Free")
    s.button("PerkBack", "PerkScene_Back", scene["children"])
    s.button("OpenPerks", "OpenPerkScene")
    s.button("PerkControl", "PerkUpgradeAndBuyControl", scene["children"])
    for f in ("upgradeIconPara", "upgradeIconAltin"):
        s.go(f, True, scene["children"])
    s.fields["selectedPerkSprite"] = s.widget("UISprite", "selectedPerkSprite", scene["children"])
    for f in ("selectedPerkName", "selectedPerkDescription", "buyPriceText", "upgradePriceText"):
        s.fields[f] = s.widget("UILabel", f, scene["children"])
    grid = s.b.comp("UIGrid")
    scene["children"].append(s.b.node("PerkButtonsGrid", s.place(), [grid]))
    s.fields["perkButtonsUIGrid"] = {"component": grid["id"]}
    return s.done()


def skin_system(builder, weapon_screen):
    """The skin screens inside the weapon shop: its weapon screen is the one they leave and return to."""
    s = Screen("SkinSystem", "SkinSistemi", builder)
    skin = s.screen("skinEkrani", active=False)
    s.fields["silahEkrani"] = {"object": weapon_screen["id"]}
    case = s.screen("caseEkrani", active=False)
    s.fields["skins"] = [f"Skins/Skin{k}" for k in range(SKINS)]
    s.fields["gunMaterials"] = [f"Weapons/GunMaterial{n}" for n in range(GUN_MATERIALS)]
    locks = []
    for k in range(SKINS):
        e, _ = s.button(f"Skin{k}", f"Skin{k}", skin["children"])
        lock = s.b.node("Lock", (30, 0, 0), [s.b.comp("UISprite", {"atlas": "Hud", "spriteName": "lock", "width": 16,
                                                                    "height": 16, "depth": 4})])
        e.setdefault("children", []).append(lock)
        locks.append({"object": lock["id"]})
    s.fields["kilitler"] = locks
    s.button("NoSkin", "DefaultSkin", skin["children"])
    s.button("ApplySkin", "ApplySkin", skin["children"], "applyButtonGo")
    s.button("OpenBox", "CaseEkraniAc", skin["children"], "openBoxButton")
    s.button("SkinBack", "Back", skin["children"])
    # the shop's skin button, on the weapon screen beside the tabs
    e, _ = s.button("OpenSkins", "SkinEkraniAc", weapon_screen["children"])
    e["position"] = [280, 300, 0]
    s.button("CaseGold", "OpenCaseGold", case["children"])
    s.button("CaseVideo", "VideoIzle_Case", case["children"])
    s.button("CaseClose", "CaseEkraniKapa", case["children"])
    s.button("TakeSkin", "Get", case["children"])
    s.go("caseOpened", False, case["children"])
    s.go("caseClosed", True, case["children"])
    anim = s.b.comp("TweenScale", {"duration": 1.0,
                                   "onFinished": [{"target": {"object": s.root["id"]}, "method": "OpenedCase"}]})
    anim["enabled"] = False
    case["children"].append(s.b.node("CaseAnimation", s.place(), [anim]))
    s.fields["caseAnimation"] = {"component": anim["id"]}
    s.fields["gelenSkin"] = s.widget("UITexture", "gelenSkin", case["children"])
    ps = s.b.comp("ParticleSystem")
    s.root["children"].append(s.b.node("SprayEffect", s.place(), [ps]))
    s.fields["sprayEffect"] = {"component": ps["id"]}
    return s.done()


def hero_template():
    s = Screen("HeroScreen", "CharacterSelection")
    heroes = len(SELECTORS["Primary"])
    hero = s.screen("charSelectionEkrani", active=False)
    for f in ("charSahnesi3D", "charSatisEkrani", "charYetersizParaEkrani", "charYetersizGoldEkrani",
              "satisEkraniUpgrade", "upgradeSuccessEkrani", "gunSelectionEkrani"):
        s.screen(f, active=False)
    s.screen("girisEkrani", active=True)
    slots = []
    for slot in range(3):
        e, _ = s.button(f"Slot{slot}", "SelectChar", hero["children"])
        tg = s.b.comp("UIToggle", {"group": 300, "startsActive": slot == 0})
        e["components"].append(tg)
        slots.append({"component": tg["id"]})
    s.fields["heroTeamToggles"] = slots
    for f in ("selectedHeroSprites", "selectedHeroTypeSprites"):
        s.fields[f] = [s.widget("UISprite", f"{f}{i}", hero["children"]) for i in range(3)]
    s.fields["heroNames_Selected"] = [s.widget("UILabel", f"heroNames_Selected{i}", hero["children"]) for i in range(3)]
    for i in range(heroes):
        s.button(str(i), "ShowCharacterFromButton", hero["children"])
    for f in ("heroSprites", "heroTypeSprites"):
        s.fields[f] = [s.widget("UISprite", f"{f}{i}", hero["children"]) for i in range(heroes)]
    s.fields["heroNames"] = [s.widget("UILabel", f"heroNames{i}", hero["children"]) for i in range(heroes)]
    for f in ("equippedTexts", "characters", "characterWeapons"):
        s.fields[f] = [{"object": s.go(f"{f}{i}", False, hero["children"], False)["id"]} for i in range(heroes)]
    for f in ("prosCharTypes", "consCharTypes"):
        s.fields[f] = [{"object": s.go(f"{f}{t}", False, hero["children"], False)["id"]} for t in TYPES]
    for f in ("prosGrid", "consGrid"):
        g = s.b.comp("UIGrid")
        hero["children"].append(s.b.node(f, s.place(), [g]))
        s.fields[f] = {"component": g["id"]}
    for name, method, field in (("HeroRent", "CharSatisEkraniAc", "rentButtonGO"),
                                ("HeroBuy", "CharSatisEkraniAc", "buyButtonGO"),
                                ("HeroEquip", "SelectChar", "equipButtonGO"),
                                ("HeroUpgrade", "UpgradeEkraniAc", "upgradeButtonGO"),
                                ("HeroBuy30", "UpgradeEkraniAc", "buy_30_ButtonGO"),
                                ("HeroBack", "BackCharSelection", None), ("HeroGuns", "OpenGunSelection", None)):
        e, bt = s.button(name, method, hero["children"], field)
        if name == "HeroEquip":
            s.fields["euippedButton"] = {"component": bt["id"]}
        if name == "HeroBuy":
            s.fields["buyButton"] = {"component": bt["id"]}
    s.button("OpenHeroes", "CharSelectionEkraniAc")
    s.button("HeroConfirmBuy", "Buy")
    s.button("HeroCancelBuy", "CharSatisEkraniKapat")
    s.button("HeroConfirmUpgrade", "Upgrade")
    s.button("HeroCloseUpgrade", "UpgradeEkraniKapa")
    s.button("HeroSuccessOK", "UpgradeSuccec_OK")
    for f in ("upgradeIconPara", "upgradeIconParaSoru", "upgradeIconAltin", "upgradeIconAltinSoru"):
        s.go(f, True, hero["children"])
    for f in ("gunLvlText", "gunLvlText_Upgrade", "upgradePriceText", "rentedText", "rentCountLabel", "buyPriceText",
              "charOdemelabel", "upgradeOdemeText_Cost"):
        s.fields[f] = s.widget("UILabel", f, hero["children"])
    for f in ("stars", "starsUpgrade"):
        refs = []
        for i in range(STARS):
            bt = s.b.comp("UIButton", {"isEnabled": False})
            hero["children"].append(s.b.node(f"{f}{i}", comps=[bt]))
            refs.append({"component": bt["id"]})
        s.fields[f] = refs
    return s.done()


def skin_files():
    out = {}
    for k, colour in enumerate(SKIN_COLOURS):
        out[f"render/textures/Skins/Skin{k}.json"] = {"width": 8, "height": 8, "color": colour}
    for n in range(GUN_MATERIALS):
        out[f"render/materials/Weapons/GunMaterial{n}.json"] = {"shader": "Standard",
                                                                "colors": {"_Color": "#8C8C96FF"}}
    return out


def hero_holder():
    """The persistent hero table, created in "Splash"."""
    return {"name": "CharacterManager", "id": 1, "components": [
        {"type": "CharacterManager", "fields": {
            "characterStats": [f"Heroes/Hero{i}" for i in range(len(SELECTORS["Primary"]))]}}]}


def files():
    out = {"assets/Shop/Armor.json": armour()}
    out.update(heroes())
    out["templates/WeaponShop.json"] = shop_template()
    out["templates/CharacterManager.json"] = hero_holder()
    out["templates/PerkScreen.json"] = perk_template()
    out["templates/HeroScreen.json"] = hero_template()
    out.update(skin_files())
    # The shop and the perks wake with the menu (their screens start hidden); the hero screen belongs to the
    # edition with heroes, which switches it on.
    out["scenes/parts/Menu.economy-shop.json"] = [
        {"template": name, "name": name, "id": FIRST_ID + 10 * i, "active": active}
        for i, (name, active) in enumerate([("WeaponShop", True), ("PerkScreen", True), ("HeroScreen", False)])]
    menu_buttons = FREE_UPGRADE_BUTTONS + [(MENU_BACK[0], "SilahEkrani", MENU_BACK[1])]
    out["scenes/parts/Menu.economy-shop.json"][0]["overrides"] = [
        {"path": path, "id": oid} for path, oid in MENU_SCREEN_IDS.items()] + [
        {"path": f"{screen}/{name}", "type": "UIButton",
         "fields": {"onClick": [{"target": {"object": MENU_CONTROLLER_ID}, "method": method}]}}
        for name, screen, method in menu_buttons]
    out["scenes/parts/Splash.economy-shop.json"] = [
        {"template": "CharacterManager", "name": "CharacterManager", "id": FIRST_ID + 100}]
    return out


def text(doc):
    return json.dumps(doc, indent=1, separators=(",", ": ")) + "\n"


def main(argv):
    docs = {CONTENT / rel: text(doc) for rel, doc in files().items()}
    return write_or_check(docs, ROOT, "scripts/content/economy_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
