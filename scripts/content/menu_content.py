#!/usr/bin/env python3
"""Generates the menu scene and the build asset's list of online maps: the "ConnectMenu" controller wired to its widgets (entry screen, region screen,
game-select screen, custom lobby with its room-row template, loading bar and status texts) and the "UI Root"
with the HUD's button layout editor. Other subsystems' objects in the menu come from
content/scenes/parts/Menu.<subsystem>.json (a JSON list of object entries, mostly template instances): every such
file's entries, files sorted by name, become root objects of the scene after the menu's own; the few that belong
to the main screen (ON_MAIN_SCREEN) are placed under it instead, and an entry with a "parent" key (the name of
one of the menu's own objects) is placed under that object, so it shows and hides with that screen.

    menu_content.py                  writes the files under content/
    menu_content.py --check          exits 1 when a checked-in file differs from what would be written
    menu_content.py --content DIR    reads the parts from and writes into DIR instead of content/
"""
import json
import pathlib
import struct
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from generated import write_or_check  # noqa: E402
import hud_content  # noqa: E402  (the layout editor's fragment)
import menu_layout  # noqa: E402  (screens, rectangles and captions)

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
# Object ids of the menu's own entries stay below this; placements from the parts files use this and above.
PARTS_FIRST_ID = 20000
# Placements of the parts files that belong to the main screen: placed under it, so they show and hide with it.
# Template name: (path of the object to place, its position on the main screen), clear of the main screen's
# buttons.
ON_MAIN_SCREEN = {"MenuInfoPanel": ("InfoPanel", (-178, -188))}

# Room sizes of the create screen, by the remembered size index.
PLAYER_LIMITS = [2, 4, 6, 8, 10, 12, 14, 16]
# The online maps of the build list (the build asset's "AllScenes"): shown name, scene name.
ONLINE_MAPS = [("Dust Yard", "Dust Yard"), ("Arena", "Arena")]
# Maps of the create screen; the first is a scene of the build.
AVAILABLE_MAPS = ["Dust Yard", "Arena"]

# Plain objects the controller shows and hides: field, object name, shown at start.
OBJECTS = [
    ("gold_money_buttons", "GoldMoneyButtons", True), ("tutorPerdesi", "TutorPerdesi", False),
    ("gunBildirim", "GunBildirim", False),
    ("selectServerEkrani", "SelectServerEkrani", False), ("lobbyEkrani", "LobbyEkrani", False),
    ("loobyButtonsGO", "LobbyButtons", True), ("refreshingTextGO", "RefreshingText", False),
    ("refreshingCustomTextGO", "RefreshingCustomText", False), ("gameSelectEkrani", "GameSelectEkrani", False),
    ("gameSelectPanelleri", "GameSelectPanelleri", True), ("gameSelectBackButtonGO", "GameSelectBack", True),
    ("loadingBarGO", "LoadingBar", False), ("randomMapShowCase", "RandomMapShowCase", False),
    ("secilenMapShowCase", "SecilenMapShowCase", False), ("searcingTheRoom", "SearchingTheRoom", False),
    ("connectionErrorPopUp", "ConnectionErrorPopUp", False), ("killLimitGO", "KillLimit", True),
    ("quickDeathMatchPanel", "QuickDeathMatchPanel", False), ("quickTeamFightPanel", "QuickTeamFightPanel", True),
    ("quickNationPanel", "QuickNationPanel", False), ("vsPanel", "VsPanel", False),
    ("quickDeathMatchSeciliEffect", "QuickDeathMatchSelected", False),
    ("quickTeamFightSeciliEffect", "QuickTeamFightSelected", True),
    ("quickNationSeciliEffect", "QuickNationSelected", False), ("vsSeciliEffect", "VsSelected", False),
    ("vsPaneli", "VsPaneli", False), ("createEkrani", "CreateEkrani", False),
    ("createPanelButtons", "CreatePanelButtons", True), ("roomNameWarning", "RoomNameWarning", False),
    ("main_Scenes", "MainScenes", True),
    ("scoreboardEkrani", "ScoreboardEkrani", False), ("modeSelectEkrani", "ModeSelectEkrani", False),
    ("ourTeamEkrani", "OurTeamEkrani", False), ("videolarEkrani", "VideolarEkrani", False),
    ("spinEkrani", "SpinEkrani", False), ("freeMoneyPanel", "FreeMoneyPanel", False),
    ("yetersizParaEkrani", "YetersizParaEkrani", False), ("yetersizGoldEkrani", "YetersizGoldEkrani", False),
    ("anaSettingEkrani", "AnaSettingEkrani", False), ("graphicSettingEkrani", "GraphicSettingEkrani", False),
    ("profileEkrani", "ProfileEkrani", False), ("profileIsimGirGo", "ProfileIsimGir", False),
    ("goldToCoinRoot", "GoldToCoinRoot", False), ("goldToCoinPanel", "GoldToCoinPanel", False),
    ("rateEkraniPopUp", "RatePopUp", False), ("rateBildirim", "RateBildirim", False),
    ("rateEkrani", "RateEkrani", False), ("tesekkurEkrani", "TesekkurEkrani", False),
]
# The weapon screen, its 3D scene and its way back ("BackGunSelection") are the weapon shop's, placed by the
# economy's parts file: field, name of the placed object that has an id.
PLACED_OBJECTS = [("silahSecimEkrani", "SilahEkrani"), ("silahSecimSahnesi", "SilahSahnesi")]
# Buttons of the menu's own screens whose handler is on a placed object: object name, name of the placed object
# that has an id, handler. The mission screen opens from the main screen.
PLACED_BUTTONS = [("SinglePlayerEkraniAcButton", "SinglePlayer", "SinglePlayerEkraniAc")]
# Addresses of this deployment's pages.
URLS = {"storePageUrl": "https://drovask.example/store", "proStorePageUrl": "https://drovask.example/store-pro",
        "ourPageUrl": "https://drovask.example/social", "teamMember0Url": "https://drovask.example/team/0",
        "teamMember1Url": "https://drovask.example/team/1", "videoUrl": "https://drovask.example/video"}
# Screen handlers, each on its own button (object name = handler + "Button").
SCREEN_HANDLERS = [
    "ScoreboardAc", "ScoreboardKapa", "SelectGameModeEkrani", "MenuFromSelectGameMode", "OurTeam", "OurTeam_Back",
    "YoutubeVideoAc", "YoutubeVideoKapa", "SpinEkraniAc", "SpinEkraniKapa", "FreeMoneyAC", "FreeMoneyBack",
    "YetersizGoldBack", "AnaSettingAc", "AnaSettingsKapa", "KontrolSetting", "GraphicSettingAc",
    "GraphicSettingKapa", "ProfileEkraniAc", "ProfileEkraniKapa", "GameSelectBack",
    "BackOuickLooby", "BackLobby", "GoldToCoinAc", "GoldToCoinKapa", "GameSelectEkraniAc", "SilahSecimEkraninaGit",
    "SilahSecimEkraninaGit_Inventory", "IsilGirEkraniAc", "EnterName", "GoToRate", "CancelRate", "RateUs",
    "GiveRate", "GiveRate4_5", "RateBitir", "Buy_50_Money", "Buy_100_Money", "Buy_250_Money", "Buy_1000_Money",
    "OurPage", "TeamMember0", "TeamMember1", "Video0", "ShowLeaderboard", "Option",
]
LABELS = ["buildVersionNumber", "loadingSayacText", "serverName", "refreshingText", "gameSelectInfo",
          "createDurumText", "roomNameLabel", "loadingText", "playerLimitLabel", "killLimitText", "searchingRoomName", "inputLabel"]
# Object names of labels whose field name is an object's name already.
LABEL_NAMES = {"refreshingText": "RefreshingTextLabel"}
# Start texts of labels the player types into (each is the text field's label and placeholder).
LABEL_TEXTS = {"roomNameLabel": "Press here to type", "searchingRoomName": "...", "inputLabel": ""}
# Buttons: field (or None), object name, handler (or None while its screen's handler is not in the menu yet).
BUTTONS = [
    ("joinButton", "JoinButton", "Join"), ("tdmButton", "TdmButton", "TDM"), ("ffaButton", "FfaButton", "FFA"),
    ("quickBattleDM", "QuickBattleDM", "QuickJoinDM"), ("quickBattleTDM", "QuickBattleTDM", "QuickJoinTDM"),
    ("quickBattleNation", "QuickBattleNation", "QuickJoinNation"), ("quick1vs1", "Quick1vs1", "VS_Mode"),
    ("playTutorButton", "PlayTutorButton", "Tutor"), (None, "CancelPlayButton", "CancelPlay"),
    (None, "QuickDeathMatchTab", "QuickDeathMacth"), (None, "QuickTeamFightTab", "QuickTeamFight"),
    (None, "NationFightTab", "NationFight"), (None, "VsTab", "VS"),
    (None, "QuickCreateDMButton", "QuickJoinCreateRoomDM"), (None, "QuickCreateTDMButton", "QuickJoinCreateRoomTDM"),
    (None, "QuickCreateNationButton", "QuickJoinCreateRoomNation"), (None, "CreatePanelButton", "CreatePanelAc"),
    (None, "PlayerLimitUp", "PlayerLimitArttir"), (None, "PlayerLimitDown", "PlayerLimitAzalt"),
    (None, "KillLimitUp", "KillLimitArttir"), (None, "KillLimitDown", "KillLimitAzalt"),
    (None, "BackCreateButton", "BackCreate"), (None, "CreateRoomButton", "CreateRoom"),
    (None, "CreatePrivateRoomButton", "CreateRoom_Private"), (None, "SearchRoomButton", "JoinBySearching"),
] + [(None, h + "Button", h) for h in SCREEN_HANDLERS] + [
    ("customButtonGO", "CustomButton", "CustomPlay"), (None, "ServerButton", "SelectServer"),
    (None, "RefreshButton", "RefreshRoom"), (None, "CloseConnectionError", "CloseConnectionErrorPopUP"),
    (None, "EuButton", "EuServer"), (None, "UsButton", "USServer"), (None, "AsiaButton", "AsiaServer"),
    (None, "AuButton", "AuServer"), (None, "JpButton", "JpServer"),
]
# Names computer-driven rivals bear, twenty or more per country, in the country table's order.
RIVAL_NAMES = [
    ("Turkey", "Ahmet Mehmet Mustafa Emre Burak Serkan Murat Kerem Cem Onur Yusuf Ömer Çağrı Barış Tolga Hakan Gökhan "
               "Şahin Uğur İlker Özgür Doğan"),
    ("United States", "James John Robert Michael William David Richard Joseph Thomas Chris Daniel Matthew Anthony "
                      "Mark Steven Paul Andrew Joshua Kevin Brian"),
    ("Russia", "Александр Дмитрий Максим Сергей Андрей Алексей Артём Илья Кирилл Михаил Никита Матвей Роман Егор "
               "Иван Павел Владимир Олег Юрий Борис"),
    ("Germany", "Lukas Leon Finn Jonas Paul Felix Maximilian Elias Noah Ben Tim Jan Niklas Moritz Julian Tobias "
                "Stefan Jürgen Dieter Uwe"),
    ("United Kingdom", "Oliver George Harry Jack Jacob Charlie Thomas Oscar William Henry Alfie Archie Freddie Leo "
                       "Alfred Edward Arthur Rupert Nigel Clive"),
    ("France", "Lucas Hugo Louis Gabriel Jules Arthur Nathan Raphaël Léo Théo Mathis Antoine Julien Pierre Nicolas "
               "Maxime Étienne François Benoît Clément"),
    ("Brazil", "João Pedro Gabriel Lucas Matheus Rafael Gustavo Felipe Bruno Thiago Diego Rodrigo Vinícius Caio "
               "Leonardo Eduardo André Marcelo Ricardo Paulo"),
    ("Spain", "Hugo Martín Lucas Mateo Daniel Pablo Álvaro Alejandro Adrián Diego Javier Sergio Iván Rubén Raúl "
              "Jorge Carlos Manuel Íñigo Óscar"),
    ("Italy", "Francesco Alessandro Lorenzo Matteo Leonardo Andrea Gabriele Riccardo Tommaso Edoardo Marco Luca "
              "Giuseppe Antonio Davide Simone Federico Stefano Paolo Giorgio"),
    ("Japan", "Haruto Yuto Sota Yuki Hayato Haruki Ryusei Koki Sora Riku Kaito Ren Takumi Daiki Kenta Shota Hiroshi "
              "Kenji Takeshi Naoki"),
    ("China", "Wei Fang Lei Jun Hao Ming Jie Tao Qiang Yong Bo Chen Long Feng Bin Gang Hui Kai Peng Xin"),
    ("India", "Aarav Vivaan Aditya Vihaan Arjun Sai Reyansh Ayaan Krishna Ishaan Rohan Rahul Amit Vikram Karan "
              "Sanjay Anil Suresh Rajesh Deepak"),
    ("Canada", "Liam Noah Ethan Logan Owen Lucas Benjamin Nathan Jacob Carter Hunter Connor Wyatt Dylan Tyler Brody "
               "Cole Mason Gavin Landon"),
    ("Mexico", "Santiago Sebastián Diego Emiliano Leonardo Miguel Ángel Rodrigo Fernando Alejandro Luis Jesús "
               "Eduardo Ricardo Arturo Héctor Ramón Jorge Iker Joaquín"),
    ("Argentina", "Benjamín Bautista Thiago Felipe Valentino Joaquín Lautaro Tomás Facundo Nicolás Agustín Ignacio "
                  "Franco Gonzalo Matías Martín Federico Esteban Ezequiel Leandro"),
    ("Netherlands", "Daan Sem Lucas Levi Finn Milan Jesse Bram Thijs Lars Ruben Stijn Joris Bas Pieter Sander Koen "
                    "Wouter Jeroen Maarten"),
]


ROW_LABELS = ["RoomNameText", "GameModeText", "PlayersText", "Map"]
# Toggle groups: field, object name prefix, group number, toggle count (None: one per online map, "+1": one per
# online map after the random-map toggle), the index switched on at start.
TOGGLE_GROUPS = [("quickMapsTM", "TeamMap", 11, "+1", 0), ("quickMapsDM", "DeathMatchMap", 12, None, 0),
                 ("quickMapsNation", "Nation", 13, 11, 0), ("customMaps", "CustomMap", 14, None, 0)]


# Settings components: type, object name, {field: (kind, object names)}, buttons (object name, method).
SETTINGS = [
    ("GraphicManager", "GraphicSettings",
     {"toggles": ("toggle", ["QualityLow", "QualityMid", "QualityHigh"]), "graphicObjects": ("object", ["HighEffects"])},
     [("QualityLow", "Low"), ("QualityMid", "Mid"), ("QualityHigh", "High")] +
     [("Resolution%d" % n, "Set_%d" % n) for n in (960, 1280, 1440, 1520, 1920, 2340)]),
    ("MainSetting", "MainSettings",
     {"musicSlader": ("slider", ["MusicSlider"]), "sensitivitySlader": ("slider", ["SensitivitySlider"]),
      "fireOptions": ("toggle", ["FireAuto", "FireManual"])},
     [("FireAuto", "AutoFire"), ("FireManual", "ManuelFire"), ("SettingSaveButton", "SettingSave")]),
    ("LanguageSystem", "LanguageSettings", {},
     [("LanguageEnglish", "English"), ("LanguageTurkish", "Turkish"), ("LanguageRussian", "Russian")]),
    ("ServerSelection", "ServerSettings", {"serverName": ("label", ["ServerSettingName"])},
     [("ServerEu", "EuServer"), ("ServerUs", "USServer"), ("ServerAsia", "AsiaServer"), ("ServerAu", "AuServer"),
      ("ServerJp", "JpServer")]),
]

# Data assets the settings components name: the graphics settings' post effect for the cameras.
SETTINGS_ASSETS = {"GraphicManager": {"postEffectSettings": "MobilePostProcessing"}}


def settings_objects(add, hud):
    """The settings components with their controls; returns the object entries."""
    out = []
    group = 15
    for type_name, obj_name, field_specs, buttons in SETTINGS:
        comp_id, comp = add(obj_name, [{"type": type_name}])
        out.append(comp)
        handler = {name: method for name, method in buttons}
        made = {}
        fields = {}
        for field, (kind, names) in field_specs.items():
            refs = []
            for name in names:
                comps = [hud.sprite_entry("button")]
                if kind == "toggle":
                    comps.append({"type": "UIToggle", "fields": {"group": group}})
                elif kind == "slider":
                    comps = [hud.sprite_entry("bar"), {"type": "UISlider", "fields": {"value": 0}}]
                elif kind == "object":
                    comps = []
                elif kind == "label":
                    comps = [{"type": "UILabel"}]
                if name in handler:
                    comps.append({"type": "UIButton", "fields": {"onClick": [{"target": {"object": comp_id},
                                                                              "method": handler[name]}]}})
                if kind != "object":
                    comps.append({"type": "UICollider"})
                rid, re = add(name, comps, kind != "object")
                if kind == "slider":
                    comps[1]["fields"]["background"] = {"object": rid}
                made[name] = rid
                refs.append({"object": rid})
                out.append(re)
            fields[field] = refs if field in ("toggles", "graphicObjects", "fireOptions") else refs[0]
            if kind == "toggle":
                group += 1
        for name, method in buttons:
            if name in made:
                continue
            bid, be = add(name, [hud.sprite_entry("button"), {"type": "UIButton", "fields": {
                "onClick": [{"target": {"object": comp_id}, "method": method}]}}, {"type": "UICollider"}])
            out.append(be)
        fields.update(SETTINGS_ASSETS.get(type_name, {}))
        if fields:
            comp["components"][0]["fields"] = fields
    return out


STAT_LABELS = ["playerNameUI", "playerNameUIStats", "PlayerNameStatictic", "killsCountLabel", "deathCountLabel",
               "doubleKillCountLabel", "tripleKillCountLabel", "quadroKillCountLabel", "pentaKillCountLabel",
               "headshotCountLabel", "winCountLabel", "loseCountLabel", "drawCountLabel", "fightCountLabel"]


def country_choice(ui_root, add, screens):
    """The country panel's flag controls "0".."15" and the player's flag on the layout editor's country choice,
    and the statistics panel's labels."""
    by_name = {c["name"]: c for c in ui_root["children"]}
    ulke = next(c for c in ui_root["components"] if c["type"] == "UlkeSecim")
    panel = by_name["UlkeSecimPanel"]
    controls = []
    for i in range(len(hud_content.COUNTRIES)):
        _, ce = add(str(i), [{"type": "UISprite", "fields": {"atlas": hud_content.ATLAS, "spriteName": str(i)}},
                             {"type": "UIButton", "fields": {"onClick": [{"target": {"object": ui_root["id"]},
                                                                          "method": "BayrakSecHud"}]}},
                             {"type": "UICollider"}])
        controls.append(ce)
    panel.setdefault("children", []).extend(controls)
    fid, fe = add("PlayerFlag", [{"type": "UISprite", "fields": {"atlas": hud_content.ATLAS, "spriteName": "0"}}])
    screens.append(fe)
    ulke["fields"]["bayrakSprite"] = {"object": fid}
    ulke["fields"]["countryCount"] = len(hud_content.COUNTRIES)
    stats_panel = by_name["IstatistikPanel"]
    fields = {}
    for field in STAT_LABELS:
        lid, le = add(field[0].upper() + field[1:], [{"type": "UILabel"}])
        fields[field] = {"object": lid}
        stats_panel.setdefault("children", []).append(le)
    sid, se = add("StatisticManager", [{"type": "StatisticManager", "fields": fields}])
    screens.append(se)


# The menu's music: looped from the start at the volume it is authored with (the menu sets no volume itself).
MENU_MUSIC = {"clip": "Menu/music", "loop": True, "playOnAwake": True, "volume": 0.2}


def sound_objects(ids):
    """The sound hub the menu's clicks and screens play through, the menu's music and the flag system."""
    return [{"template": hud_content.SOUND_TEMPLATE, "name": "SoundController", "id": ids()},
            {"name": "MenuMusic", "id": ids(), "components": [{"type": "AudioSource", "fields": dict(MENU_MUSIC)}]},
            {"name": "FlagSystem", "id": ids(), "components": [{"type": "FlagSystem", "fields": {
                "flags": [flag_asset_name(i) for i in range(len(FLAGS))], "flagMaterial": FLAG_MATERIAL}}]}]


def ledger(ids):
    """The currency ledger the menu's screens pay and spend through (rewards, shop, exchange)."""
    return {"name": "CoinController", "id": ids(), "components": [{"type": "CoinController"}]}


# Flags of the country table's countries, drawn simply: stripes across ("h") or down ("v") in these colours, or a
# disc ("d": field colour, disc colour).
FLAGS = [("h", ["#E30A17", "#FFFFFF", "#E30A17"]), ("h", ["#B22234", "#FFFFFF", "#3C3B6E"]),
         ("h", ["#FFFFFF", "#0039A6", "#D52B1E"]), ("h", ["#000000", "#DD0000", "#FFCE00"]),
         ("v", ["#012169", "#C8102E", "#012169"]), ("v", ["#0055A4", "#FFFFFF", "#EF4135"]),
         ("d", ["#009C3B", "#FFDF00"]), ("h", ["#AA151B", "#F1BF00", "#AA151B"]),
         ("v", ["#009246", "#FFFFFF", "#CE2B37"]), ("d", ["#FFFFFF", "#BC002D"]),
         ("d", ["#DE2910", "#FFDE00"]), ("h", ["#FF9933", "#FFFFFF", "#138808"]),
         ("v", ["#D80621", "#FFFFFF", "#D80621"]), ("v", ["#006847", "#FFFFFF", "#CE1126"]),
         ("h", ["#74ACDF", "#FFFFFF", "#74ACDF"]), ("h", ["#AE1C28", "#FFFFFF", "#21468B"])]
FLAG_SIZE = (48, 32)
# The flag on the player's model takes the chosen country's flag texture.
FLAG_MATERIAL = "Flags/PlayerFlag"


def flag_asset_name(country_number):
    return "Flags/Country%d" % country_number


def flag_pixels(kind, colours):
    w, h = FLAG_SIZE
    rgb = [tuple(int(c[i:i + 2], 16) for i in (1, 3, 5)) for c in colours]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if kind == "h":
                c = rgb[min(len(rgb) - 1, y * len(rgb) // h)]
            elif kind == "v":
                c = rgb[min(len(rgb) - 1, x * len(rgb) // w)]
            else:
                inside = (x - w / 2 + 0.5) ** 2 + (y - h / 2 + 0.5) ** 2 <= (h * 0.3) ** 2
                c = rgb[1] if inside else rgb[0]
            row.append(c)
        rows.append(row)
    return rows


def png(rows):
    """An 8-bit RGB PNG of the rows (top row first)."""
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    head = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def flag_files(content):
    assert len(FLAGS) == len(hud_content.COUNTRIES), "flags out of step with the country table"
    out = {content / "render" / "textures" / (flag_asset_name(i) + ".png"): png(flag_pixels(kind, colours))
           for i, (kind, colours) in enumerate(FLAGS)}
    out[content / "render" / "materials" / (FLAG_MATERIAL + ".json")] = text(
        {"shader": "Standard", "colors": {"_Color": "#FFFFFFFF"}, "textures": {"_MainTex": flag_asset_name(0)}})
    return out


def names_asset_name(country):
    return "Names/" + country.replace(" ", "")


def names_assets():
    """One name list per country of the country table, in its order."""
    assert [c for c, _ in RIVAL_NAMES] == hud_content.COUNTRIES, "name lists out of step with the country table"
    return {names_asset_name(c): {"type": "Names", "fields": {"names": n.split()}} for c, n in RIVAL_NAMES}


def build_asset(content):
    """assets/GameDataBuild.json with its map list; only the key "AllScenes" is written."""
    path = content / "assets" / "GameDataBuild.json"
    doc = json.loads(path.read_text(encoding="utf-8")) if path.exists() else {"type": "GameDataBuild", "fields": {}}
    doc.setdefault("fields", {})["AllScenes"] = [
        {"ShowName": show, "m_Scene": scene, "RealSceneName": scene} for show, scene in ONLINE_MAPS]
    return doc


def entry_ids(entries):
    """Every object id an entry list gives, children and template overrides included."""
    for e in entries:
        if isinstance(e.get("id"), int):
            yield e["id"]
        for o in e.get("overrides", []):
            if "type" not in o and isinstance(o.get("id"), int):
                yield o["id"]
        yield from entry_ids(e.get("children", []))


def part_entries(content):
    """The entries of content/scenes/parts/Menu.*.json, files sorted by name; a malformed file or an id outside
    the parts' range or given twice stops the generator, so a placement never silently lands on another's id."""
    entries, seen = [], {}
    for path in sorted((content / "scenes" / "parts").glob("Menu.*.json"), key=lambda p: p.name):
        doc = json.loads(path.read_text(encoding="utf-8"))
        if not isinstance(doc, list) or not all(isinstance(e, dict) for e in doc):
            raise SystemExit("%s: expected a JSON list of object entries" % path.name)
        for oid in entry_ids(doc):
            if oid < PARTS_FIRST_ID:
                raise SystemExit("%s: object id %d is below %d, the menu's own range" % (path.name, oid,
                                                                                         PARTS_FIRST_ID))
            if oid in seen:
                raise SystemExit("%s: object id %d is given in %s too" % (path.name, oid, seen[oid]))
            seen[oid] = path.name
        entries += doc
    return entries


def placed_ids(entries):
    """Name -> id of every object the parts' entries give an id, template overrides included (an override's
    object is named by its "name", else the last step of its path)."""
    out = {}
    for e in entries:
        if isinstance(e.get("id"), int):
            out.setdefault(e.get("name", e.get("template")), e["id"])
        for o in e.get("overrides", []):
            if "type" not in o and isinstance(o.get("id"), int):
                out.setdefault(o.get("name", o.get("path", "").split("/")[-1]), o["id"])
        for name, oid in placed_ids(e.get("children", [])).items():
            out.setdefault(name, oid)
    return out


def named(entry, name):
    """The first object entry called `name` in `entry`'s tree (itself included), or None."""
    if entry.get("name") == name:
        return entry
    for child in entry.get("children", []):
        found = named(child, name)
        if found is not None:
            return found
    return None


def menu_scene(content=CONTENT):
    parts = part_entries(content)
    ids = hud_content.Ids()
    menu_id = ids()
    ui_root = hud_content.menu_layout_editor(ids)
    by_name = {c["name"]: c for c in ui_root["children"]}
    # The layout editor's backdrop, so the screen beneath it does not show through: the bar's face is solid.
    by_name["KontrolSettings"].setdefault("components", []).insert(0, hud_content.sprite_entry("bar"))
    fields = {
        "playerLimits": PLAYER_LIMITS, "gameModes": ["TDM", "FFA"], "roundDurations": [210, 210],
        "killLimits": [25, 50, 75, 100],
        "availableMaps": [{"mapName": m} for m in AVAILABLE_MAPS],
        "girisEkrani": {"object": by_name["GirisPanel"]["id"]},
        "kontrolSettingEkrani": {"object": by_name["KontrolSettings"]["id"]},
    }
    fields.update(URLS)
    placed = placed_ids(parts)
    for field, name in PLACED_OBJECTS:
        if name in placed:
            fields[field] = {"object": placed[name]}
    screens = []

    def add(name, components, active=True, children=None):
        oid = ids()
        entry = {"name": name, "id": oid, "components": components}
        if not active:
            entry["active"] = False
        if children:
            entry["children"] = children
        return oid, entry

    for field, name, active in OBJECTS:
        oid, entry = add(name, [hud_content.sprite_entry("button")], active)
        fields[field] = {"object": oid}
        screens.append(entry)
    for field in LABELS:
        label = {"type": "UILabel"}
        comps = [label]
        if field in LABEL_TEXTS:
            label["fields"] = {"text": LABEL_TEXTS[field]}
            comps += [{"type": "UIInput", "fields": {"defaultText": LABEL_TEXTS[field]}}, {"type": "UICollider"}]
        oid, entry = add(LABEL_NAMES.get(field, field[0].upper() + field[1:]), comps)
        if field in LABEL_TEXTS:
            comps[1]["fields"]["label"] = {"object": oid}
        fields[field] = {"object": oid}
        screens.append(entry)
    for field, name, method in BUTTONS:
        button = {"type": "UIButton"}
        if method:
            button["fields"] = {"onClick": [{"target": {"object": menu_id}, "method": method}]}
        oid, entry = add(name, [hud_content.sprite_entry("button"), button, {"type": "UICollider"}])
        if field:
            fields[field] = {"object": oid}
        screens.append(entry)
    oid, entry = add("LoadingBarSlider", [hud_content.sprite_entry("bar"), {"type": "UISlider", "fields": {"value": 0}}])
    fields["loadingBarUISlider"] = {"object": oid}
    screens.append(entry)
    labels = []
    for i, (show, _scene) in enumerate(ONLINE_MAPS):
        lid, le = add("MapName%d" % i, [{"type": "UILabel", "fields": {"text": show}}])
        labels.append({"object": lid})
        screens.append(le)
    fields["mapsNamesLabel"] = labels
    for field, prefix, group, count, on in TOGGLE_GROUPS:
        n = len(ONLINE_MAPS) + 1 if count == "+1" else len(ONLINE_MAPS) if count is None else count
        toggles = []
        for i in range(n):
            toggle = {"type": "UIToggle", "fields": {"group": group, "startsActive": i == on}}
            tid, te = add("%s%d" % (prefix, i), [hud_content.sprite_entry("button"), toggle, {"type": "UICollider"}])
            toggles.append({"object": tid})
            screens.append(te)
        fields[field] = toggles
    markers = []
    for i in range(len(ONLINE_MAPS)):
        mid, me = add("SecilenMap%d" % i, [hud_content.sprite_entry("button")], False)
        markers.append({"object": mid})
        screens.append(me)
    fields["SecilenMap"] = markers

    row_children = [add(n, [{"type": "UILabel"}])[1] for n in ROW_LABELS]
    row_id, row = add("RoomRow", [hud_content.sprite_entry("button"), {"type": "UIToggle", "fields": {"group": 7}},
                                  {"type": "UICollider"}], False, row_children)
    grid_id, grid = add("RoomGrid", [{"type": "UIGrid", "fields": {"arrangement": 1, "cellWidth": 600,
                                                                    "cellHeight": 60}}])
    fields["roomObje"] = {"object": row_id}
    fields["roomObjeParent"] = {"object": grid_id}
    screens += [row, grid]

    name_lists = [names_asset_name(c) for c, _ in RIVAL_NAMES]
    fields["dostRakipUlkeIsimleri"] = name_lists
    league = {"startToPlayGo": fields["quick1vs1"], "ulkeInfo": "UlkeInfo", "dostRakipUlkeIsimleri": name_lists}
    for field, name, comp in [("searchingGO", "LeagueSearching", None), ("rakipGO", "LeagueRival", None),
                              ("rakipBayrak", "LeagueRivalFlag", {"type": "UISprite", "fields": {
                                  "atlas": hud_content.ATLAS, "spriteName": "0"}}),
                              ("rakipIsim", "LeagueRivalName", {"type": "UILabel"})]:
        oid, entry = add(name, [comp or hud_content.sprite_entry("button")], comp is not None)
        league[field] = {"object": oid}
        screens.append(entry)
    oid, entry = add("LigSistemi", [{"type": "LigSistemi", "fields": league}])
    screens.append(entry)
    screens += settings_objects(add, hud_content)
    country_choice(ui_root, add, screens)
    hint_fields = {}
    for field, name in [("weaponUpgradeIdentificator", "UpgradeHint"), ("rankPrizeIdentificator", "RankPrizeHint"),
                        ("freeCoinIdentificator", "FreeCoinHint"), ("singlePlayerIdentificator", "SinglePlayerHint")]:
        hid, he = add(name, [hud_content.sprite_entry("button")], False)
        hint_fields[field] = [{"object": hid}]
        screens.append(he)
    screens.append(add("UI_Tutorial", [{"type": "UI_Tutorial", "fields": hint_fields}])[1])
    kid, ke = add("KeysLabel", [{"type": "UILabel", "fields": {"fontSize": 12}}])
    screens += [ke, add("KeyTable", [{"type": "KeyTable", "fields": {"keysLabel": {"object": kid}}}])[1]]
    lid, le = add("FpsLabel", [{"type": "UILabel"}])
    screens += [le, add("FPSDisplay", [{"type": "FPSDisplay", "fields": {"fpsLabel": {"object": lid}}}])[1]]
    for name, target, method in PLACED_BUTTONS:
        button = {"type": "UIButton"}
        if target in placed:
            button["fields"] = {"onClick": [{"target": {"object": placed[target]}, "method": method}]}
        screens.append(add(name, [hud_content.sprite_entry("button"), button, {"type": "UICollider"}])[1])
    ui_root["children"].append({"name": "MenuScreens", "id": ids(), "children": screens})
    # The free-for-all and create screens' map toggles bear their maps' shown names (the team maps' names are
    # the controller's map labels below them).
    for prefix in ("DeathMatchMap", "CustomMap"):
        for i, (show, _scene) in enumerate(ONLINE_MAPS):
            menu_layout.CAPTIONS["%s%d" % (prefix, i)] = show
    menu_layout.apply(ui_root)
    objects = [{"name": "ConnectMenu", "id": menu_id, "components": [{"type": "ConnectMenu", "fields": fields}]},
               ui_root] + sound_objects(ids) + [ledger(ids)]
    assert max(entry_ids(objects)) < PARTS_FIRST_ID, "the menu's own ids reach the parts' range"
    for entry in [e for e in parts if e.get("template") in ON_MAIN_SCREEN]:
        path, (x, y) = ON_MAIN_SCREEN[entry["template"]]
        entry.setdefault("overrides", []).append({"path": path, "position": [x, y, 0]})
        by_name["GirisPanel"].setdefault("children", []).append(entry)
        parts.remove(entry)
    for entry in [e for e in parts if "parent" in e]:
        under = named(ui_root, entry.pop("parent"))
        if under is None:
            raise SystemExit("%s: no menu object of that name to place it under" % entry.get("name"))
        under.setdefault("children", []).append(entry)
        parts.remove(entry)
    return {"objects": objects + parts}


def text(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def files(content=CONTENT):
    out = {content / "scenes" / "Menu.json": text(menu_scene(content)),
           content / "assets" / "GameDataBuild.json": text(build_asset(content))}
    for name, doc in names_assets().items():
        out[content / "assets" / (name + ".json")] = text(doc)
    out.update(flag_files(content))
    return out


def main(argv):
    content = CONTENT
    if "--content" in argv:
        content = pathlib.Path(argv[argv.index("--content") + 1]).resolve()
    return write_or_check(files(content), content.parent, "scripts/content/menu_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
