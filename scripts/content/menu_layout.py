"""Where the menu's widgets sit: which screen holds each of them, their rectangles and the captions on the
buttons. menu_content.py builds the objects; `apply` moves them under their screens and places them.

Layout units: the menu's "UI Root" is 720 units high with the origin at the screen's centre, y up; everything
stays within 600 units of the centre across, so it fits screens of 16:9 and wider. Rectangles are
(x, y, width, height) of the widget's centre in screen layout units, whatever the parent. The settings screen
and the entry screen keep the native advert's place (right of the centre, below it) free.

Sections: screens (parent -> children); rectangles; captions; depths; apply.
"""
import hud_layout
from menu_texts import MENU_TEXTS

# ---- screens: every object named here is moved under the parent named before it (the entry panel stays a
# child of the "UI Root", where the other subsystems' generators find it) ----
BACK = (-480, -280, 200, 70)            # a screen's way back, bottom left
BOTTOM = [-480, -250, 0, 250, 480]      # the bottom row of buttons
START = (480, -280, 220, 80)            # the game-select screen's start button (one shown at a time)
FULL = (0, 0, 1200, 680)                # a screen's background
BLEED = (0, 0, 4000, 4000)              # past every edge of the widest and tallest screens

TREE = {
    "MainScenes": ["SelectServerEkrani", "GameSelectEkrani", "LobbyEkrani", "CreateEkrani",
                   "ScoreboardEkrani", "ModeSelectEkrani", "OurTeamEkrani", "VideolarEkrani",
                   "SpinEkrani", "FreeMoneyPanel", "AnaSettingEkrani", "GraphicSettingEkrani", "ProfileEkrani",
                   "ProfileIsimGir", "RateEkrani", "TesekkurEkrani"],
    "GirisPanel": ["GameSelectEkraniAcButton", "SilahSecimEkraninaGitButton", "ProfileEkraniAcButton",
                   "ScoreboardAcButton", "SelectGameModeEkraniButton", "SpinEkraniAcButton",
                   "YoutubeVideoAcButton", "OurTeamButton", "AnaSettingAcButton", "ServerButton", "RateUsButton",
                   "ShowLeaderboardButton", "OptionButton", "PlayTutorButton", "ServerName", "BuildVersionNumber",
                   "PlayerFlag", "GunBildirim", "RateBildirim", "UpgradeHint", "RankPrizeHint",
                   "SinglePlayerHint", "SinglePlayerEkraniAcButton"],
    "GoldMoneyButtons": ["GoldToCoinAcButton", "FreeMoneyACButton", "FreeCoinHint"],
    "SelectServerEkrani": ["EuButton", "UsButton", "AsiaButton", "AuButton", "JpButton"],
    "GameSelectBack": ["GameSelectBackButton"],
    "GameSelectEkrani": ["GameSelectPanelleri", "GameSelectInfo", "GameSelectBack",
                         "SilahSecimEkraninaGit_InventoryButton", "CustomButton", "QuickBattleTDM", "QuickBattleDM",
                         "QuickBattleNation", "Quick1vs1", "RandomMapShowCase", "SecilenMapShowCase", "VsPaneli",
                         "CancelPlayButton"],
    "GameSelectPanelleri": ["QuickTeamFightTab", "QuickDeathMatchTab", "NationFightTab", "VsTab",
                            "QuickTeamFightSelected", "QuickDeathMatchSelected", "QuickNationSelected", "VsSelected",
                            "QuickTeamFightPanel", "QuickDeathMatchPanel", "QuickNationPanel", "VsPanel"],
    "QuickTeamFightPanel": ["TeamMap0", "TeamMap1", "TeamMap2", "SecilenMap0", "SecilenMap1", "MapName0",
                            "MapName1", "QuickCreateTDMButton"],
    "QuickDeathMatchPanel": ["DeathMatchMap0", "DeathMatchMap1", "QuickCreateDMButton"],
    "QuickNationPanel": ["Nation%d" % i for i in range(11)] + ["QuickCreateNationButton"],
    "VsPaneli": ["LeagueSearching", "LeagueRival"],
    "LeagueRival": ["LeagueRivalFlag", "LeagueRivalName"],
    "LobbyEkrani": ["RoomGrid", "RoomRow", "RefreshingText", "RefreshingTextLabel", "LobbyButtons"],
    "LobbyButtons": ["BackLobbyButton", "BackOuickLoobyButton", "RefreshButton", "CreatePanelButton",
                     "JoinButton"],
    "CreateEkrani": ["CreatePanelButtons", "RoomNameWarning"],
    "CreatePanelButtons": ["TdmButton", "FfaButton", "CustomMap0", "CustomMap1", "RoomNameLabel",
                           "PlayerLimitDown", "PlayerLimitLabel", "PlayerLimitUp", "KillLimit",
                           "SearchingRoomName", "SearchRoomButton", "CreateDurumText", "BackCreateButton",
                           "CreatePrivateRoomButton", "CreateRoomButton"],
    "KillLimit": ["KillLimitDown", "KillLimitText", "KillLimitUp"],
    "ScoreboardEkrani": ["ScoreboardKapaButton"],
    "ModeSelectEkrani": ["MenuFromSelectGameModeButton"],
    "OurTeamEkrani": ["OurTeam_BackButton", "TeamMember0Button", "TeamMember1Button", "OurPageButton"],
    "VideolarEkrani": ["YoutubeVideoKapaButton", "Video0Button"],
    "SpinEkrani": ["SpinEkraniKapaButton"],
    "FreeMoneyPanel": ["FreeMoneyBackButton"],
    "YetersizGoldEkrani": ["YetersizGoldBackButton"],
    "AnaSettingEkrani": ["AnaSettingsKapaButton", "KontrolSettingButton", "GraphicSettingAcButton", "MusicSlider",
                         "SensitivitySlider", "FireAuto", "FireManual", "SettingSaveButton", "LanguageEnglish",
                         "LanguageTurkish", "LanguageRussian", "ServerSettingName", "ServerEu", "ServerUs",
                         "ServerAsia", "ServerAu", "ServerJp", "KeysLabel", "KeyTable"],
    "GraphicSettingEkrani": ["GraphicSettingKapaButton", "QualityLow", "QualityMid", "QualityHigh"] +
                            ["Resolution%d" % n for n in (960, 1280, 1440, 1520, 1920, 2340)],
    "ProfileEkrani": ["ProfileEkraniKapaButton", "IsilGirEkraniAcButton"],
    "ProfileIsimGir": ["InputLabel", "EnterNameButton"],
    "GoldToCoinRoot": ["GoldToCoinPanel"],
    "GoldToCoinPanel": ["Buy_50_MoneyButton", "Buy_100_MoneyButton", "Buy_250_MoneyButton", "Buy_1000_MoneyButton",
                        "GoldToCoinKapaButton"],
    "RatePopUp": ["GoToRateButton", "CancelRateButton"],
    "RateEkrani": ["GiveRateButton", "GiveRate4_5Button"],
    "TesekkurEkrani": ["RateBitirButton"],
    "ConnectionErrorPopUp": ["CloseConnectionError"],
    "LoadingBar": ["LoadingBarSlider", "LoadingText", "LoadingSayacText"],
}


def _row(names, y, xs, w, h):
    return {n: (x, y, w, h) for n, x in zip(names, xs)}


# ---- rectangles ----
RECTS = {name: FULL for name in TREE["MainScenes"] + ["GirisPanel"]}
RECTS.update({
    "MainScenes": FULL, "GoldMoneyButtons": (465, 310, 330, 64), "GoldToCoinRoot": FULL,
    "GoldToCoinPanel": (0, 0, 900, 420), "RatePopUp": (0, 0, 600, 260), "ConnectionErrorPopUp": (0, 0, 640, 260),
    "YetersizParaEkrani": (0, 0, 600, 260), "YetersizGoldEkrani": (0, 0, 600, 260),
    "TutorPerdesi": FULL, "LoadingBar": (0, -330, 800, 24), "KontrolSettings": BLEED,
    "RefreshingCustomText": (0, -200, 400, 40), "SearchingTheRoom": (0, 0, 500, 120),
    # main screen
    "GameSelectEkraniAcButton": (0, 130, 320, 110), "SilahSecimEkraninaGitButton": (0, 20, 320, 70),
    "ServerName": (0, -300, 320, 30), "BuildVersionNumber": (-540, -330, 120, 24), "PlayerFlag": (-560, 300, 60, 40),
    "GunBildirim": (150, 45, 28, 28), "RateBildirim": (575, 60, 28, 28), "UpgradeHint": (-150, 45, 28, 28),
    "RankPrizeHint": (-345, 140, 28, 28), "SinglePlayerHint": (-345, 60, 28, 28),
    "SinglePlayerEkraniAcButton": (-245, 60, 150, 64), "FreeCoinHint": (600, 330, 24, 24),
    "GoldToCoinAcButton": (380, 310, 150, 50), "FreeMoneyACButton": (550, 310, 150, 50),
    # region screen
    **_row(["EuButton", "UsButton", "AsiaButton", "AuButton", "JpButton"], 0, [-400, -200, 0, 200, 400], 170, 80),
    # game select
    "GameSelectPanelleri": (0, 20, 1200, 480), "GameSelectInfo": (-200, 300, 600, 36),
    "GameSelectBack": (BOTTOM[0], -280, 200, 70), "GameSelectBackButton": (BOTTOM[0], -280, 200, 70), "SilahSecimEkraninaGit_InventoryButton": (BOTTOM[1], -280, 200, 70),
    "CustomButton": (BOTTOM[2], -280, 200, 70), "QuickBattleTDM": START, "QuickBattleDM": START,
    "QuickBattleNation": START, "Quick1vs1": START,
    "RandomMapShowCase": (0, 30, 600, 250), "SecilenMapShowCase": (0, 30, 600, 250), "VsPaneli": (0, 30, 900, 420),
    **_row(["QuickTeamFightTab", "QuickDeathMatchTab", "NationFightTab", "VsTab"], 230, [-390, -130, 130, 390],
           240, 64),
    **_row(["QuickTeamFightSelected", "QuickDeathMatchSelected", "QuickNationSelected", "VsSelected"], 192,
           [-390, -130, 130, 390], 240, 8),
    "QuickTeamFightPanel": (0, 20, 1100, 320), "QuickDeathMatchPanel": (0, 20, 1100, 320),
    "QuickNationPanel": (0, 20, 1100, 320), "VsPanel": (0, 20, 1100, 320),
    **_row(["TeamMap0", "TeamMap1", "TeamMap2"], 70, [-300, 0, 300], 260, 150),
    **_row(["SecilenMap0", "SecilenMap1"], -12, [0, 300], 260, 10),
    **_row(["MapName0", "MapName1"], -25, [0, 300], 260, 30),
    **_row(["DeathMatchMap0", "DeathMatchMap1"], 70, [-150, 150], 260, 150),
    **_row(["Nation%d" % i for i in range(6)], 130, [-450, -270, -90, 90, 270, 450], 160, 80),
    **_row(["Nation%d" % i for i in range(6, 11)], 30, [-360, -180, 0, 180, 360], 160, 80),
    **{n: (BOTTOM[3], -280, 200, 70) for n in ("QuickCreateTDMButton", "QuickCreateDMButton",
                                                "QuickCreateNationButton")},
    "LeagueSearching": (0, 80, 500, 120), "LeagueRival": (0, 80, 500, 160), "LeagueRivalFlag": (-150, 80, 90, 60),
    "LeagueRivalName": (60, 80, 300, 40), "CancelPlayButton": (480, -190, 200, 60),
    # custom lobby
    "RoomGrid": (0, 220, 900, 56), "RoomRow": (0, 220, 900, 54), "RefreshingText": (0, -210, 400, 36),
    "RefreshingTextLabel": (0, -170, 400, 30),
    "LobbyButtons": (0, -280, 1200, 80),
    **_row(TREE["LobbyButtons"], -280, BOTTOM, 200, 70),
    # create screen
    "CreatePanelButtons": FULL, "KillLimit": (180, 60, 380, 70), "RoomNameWarning": (0, -30, 600, 36),
    **_row(["TdmButton", "FfaButton", "CustomMap0", "CustomMap1"], 240, [-450, -230, 60, 300], 200, 64),
    "RoomNameLabel": (-230, 150, 640, 64),
    **_row(["PlayerLimitDown", "PlayerLimitLabel", "PlayerLimitUp"], 60, [-450, -330, -210], 80, 64),
    **_row(["KillLimitDown", "KillLimitText", "KillLimitUp"], 60, [60, 180, 300], 80, 64),
    "PlayerLimitLabel": (-330, 60, 120, 64), "KillLimitText": (180, 60, 120, 64),
    "SearchingRoomName": (-230, -130, 640, 64), "SearchRoomButton": (330, -130, 200, 64),
    "CreateDurumText": (0, -200, 800, 36), "BackCreateButton": BACK,
    "CreatePrivateRoomButton": (BOTTOM[3], -280, 200, 70), "CreateRoomButton": (BOTTOM[4], -280, 200, 70),
    # screens with a way back and a few links
    **{n: BACK for n in ("ScoreboardKapaButton", "MenuFromSelectGameModeButton",
                         "OurTeam_BackButton", "YoutubeVideoKapaButton", "SpinEkraniKapaButton",
                         "FreeMoneyBackButton", "AnaSettingsKapaButton", "GraphicSettingKapaButton",
                         "ProfileEkraniKapaButton")},
    "TeamMember0Button": (-200, 110, 300, 90), "TeamMember1Button": (200, 110, 300, 90),
    "OurPageButton": (0, 10, 300, 80), "Video0Button": (0, 40, 400, 120),
    "YetersizGoldBackButton": (0, -70, 240, 70),
    # settings
    "KontrolSettingButton": (-300, 240, 260, 64), "GraphicSettingAcButton": (0, 240, 260, 64),
    "MusicSlider": (-250, 150, 400, 32), "SensitivitySlider": (-250, 80, 400, 32),
    "FireAuto": (250, 150, 200, 60), "FireManual": (250, 80, 200, 60), "SettingSaveButton": (BOTTOM[4], -280, 200, 70),
    **_row(["LanguageEnglish", "LanguageTurkish", "LanguageRussian"], 4, [-300, 0, 300], 240, 60),
    "ServerSettingName": (-300, -150, 300, 30),
    **_row(["ServerEu", "ServerUs", "ServerAsia", "ServerAu", "ServerJp"], -108, [-520, -400, -280, -160, -40], 110, 36),
    # the desktop keys, right of the advert's place
    "KeysLabel": (420, -125, 360, 170),
    **_row(["QualityLow", "QualityMid", "QualityHigh"], 220, [-300, 0, 300], 240, 70),
    **_row(["Resolution%d" % n for n in (960, 1280, 1440)], 120, [-300, 0, 300], 240, 64),
    **_row(["Resolution%d" % n for n in (1520, 1920, 2340)], 30, [-300, 0, 300], 240, 60),
    # profile and name entry
    "IsilGirEkraniAcButton": (0, 100, 320, 80), "InputLabel": (0, 60, 600, 70), "EnterNameButton": (0, -150, 260, 70),
    # exchange, rating, errors
    **_row(["Buy_50_MoneyButton", "Buy_100_MoneyButton", "Buy_250_MoneyButton", "Buy_1000_MoneyButton"], 40,
           [-330, -110, 110, 330], 200, 120),
    "GoldToCoinKapaButton": (0, -140, 240, 70),
    "GoToRateButton": (-140, -60, 240, 70), "CancelRateButton": (140, -60, 240, 70),
    "GiveRateButton": (-150, 0, 260, 90), "GiveRate4_5Button": (150, 0, 260, 90), "RateBitirButton": (0, -100, 260, 70),
    "CloseConnectionError": (0, -70, 240, 70),
    "LoadingBarSlider": (0, -330, 800, 16), "LoadingText": (0, -305, 400, 28), "LoadingSayacText": (460, -305, 100, 28),
    # the layout editor, the country choice and the statistics on the "UI Root"
    "Save": (BOTTOM[4], -280, 200, 70), "Defaults": (BOTTOM[3], -280, 200, 70),
    **_row([str(i) for i in range(8)], 70, [-490 + 140 * i for i in range(8)], 120, 80),
    **_row([str(i) for i in range(8, 16)], -50, [-490 + 140 * i for i in range(8)], 120, 80),
    # the frame-time readout in the lower right corner, clear of the social strip along the top
    "FpsLabel": (520, -346, 240, 24),
})
# Left and right columns of the main screen.
RECTS.update(_row(["ProfileEkraniAcButton", "ScoreboardAcButton", "SelectGameModeEkraniButton", "SpinEkraniAcButton",
                   "YoutubeVideoAcButton", "OurTeamButton"], 0, [0] * 6, 0, 0))
for i, n in enumerate(["ProfileEkraniAcButton", "ScoreboardAcButton", "SelectGameModeEkraniButton",
                       "SpinEkraniAcButton", "YoutubeVideoAcButton", "OurTeamButton"]):
    RECTS[n] = (-470, 220 - 80 * i, 220, 64)
for i, n in enumerate(["AnaSettingAcButton", "ServerButton", "RateUsButton", "ShowLeaderboardButton", "OptionButton",
                       "PlayTutorButton"]):
    RECTS[n] = (470, 220 - 80 * i, 220, 64)
# The layout editor's sprites start where the match's buttons stand by default (the HUD's own table).
EDITOR_SPRITES = hud_layout.editor_sprites()
RECTS.update(EDITOR_SPRITES)
# Row labels, in the row's own space.
ROW_LABEL_X = {"RoomNameText": -300, "GameModeText": -60, "PlayersText": 140, "Map": 320}

# ---- captions on the buttons: English texts of MENU_TEXTS (shown by their key in every language), else shown
# as they stand (language names in their own language, region codes, amounts) ----
CAPTIONS = {
    "GameSelectEkraniAcButton": "PLAY", "SilahSecimEkraninaGitButton": "WEAPONS", "ProfileEkraniAcButton": "PROFILE",
    "ScoreboardAcButton": "SCOREBOARD", "SelectGameModeEkraniButton": "MODES", "SpinEkraniAcButton": "SPIN",
    "YoutubeVideoAcButton": "VIDEOS", "OurTeamButton": "OUR TEAM", "AnaSettingAcButton": "SETTINGS",
    "ServerButton": "SERVER", "RateUsButton": "RATE US", "ShowLeaderboardButton": "LEADERBOARD",
    "OptionButton": "OPTIONS", "PlayTutorButton": "TUTORIAL", "SinglePlayerEkraniAcButton": "MISSIONS", "GoldToCoinAcButton": "EXCHANGE",
    "FreeMoneyACButton": "FREE COINS", "EuButton": "EU", "UsButton": "US", "AsiaButton": "ASIA", "AuButton": "AU",
    "JpButton": "JP", "GameSelectBackButton": "BACK", "SilahSecimEkraninaGit_InventoryButton": "WEAPONS",
    "CustomButton": "CUSTOM", "QuickBattleTDM": "START", "QuickBattleDM": "START", "QuickBattleNation": "START",
    "Quick1vs1": "START", "QuickTeamFightTab": "TEAM FIGHT", "QuickDeathMatchTab": "DEATHMATCH",
    "NationFightTab": "NATIONS", "VsTab": "1 VS 1", "TeamMap0": "RANDOM", "QuickCreateTDMButton": "NEW ROOM",
    "QuickCreateDMButton": "NEW ROOM", "QuickCreateNationButton": "NEW ROOM", "CancelPlayButton": "CANCEL",
    "BackLobbyButton": "BACK", "BackOuickLoobyButton": "WEAPONS", "RefreshButton": "REFRESH",
    "CreatePanelButton": "CREATE", "JoinButton": "JOIN", "TdmButton": "TDM", "FfaButton": "FFA",
    "PlayerLimitDown": "-", "PlayerLimitUp": "+", "KillLimitDown": "-", "KillLimitUp": "+",
    "SearchRoomButton": "SEARCH", "BackCreateButton": "BACK", "CreatePrivateRoomButton": "PRIVATE",
    "CreateRoomButton": "CREATE", "TeamMember0Button": "TEAM MEMBER 1", "TeamMember1Button": "TEAM MEMBER 2",
    "OurPageButton": "OUR PAGE", "Video0Button": "WATCH", "YetersizGoldBackButton": "BACK",
    "KontrolSettingButton": "CONTROLS", "GraphicSettingAcButton": "GRAPHICS", "FireAuto": "AUTO FIRE",
    "FireManual": "MANUAL FIRE", "SettingSaveButton": "SAVE", "LanguageEnglish": "ENGLISH",
    "LanguageTurkish": "TÜRKÇE", "LanguageRussian": "РУССКИЙ", "ServerEu": "EU", "ServerUs": "US",
    "ServerAsia": "ASIA", "ServerAu": "AU", "ServerJp": "JP", "QualityLow": "LOW", "QualityMid": "MEDIUM",
    "QualityHigh": "HIGH", "IsilGirEkraniAcButton": "CHANGE NAME", "EnterNameButton": "OK",
    "Buy_50_MoneyButton": "50", "Buy_100_MoneyButton": "100", "Buy_250_MoneyButton": "250",
    "Buy_1000_MoneyButton": "1000", "GoldToCoinKapaButton": "CLOSE", "GoToRateButton": "RATE",
    "CancelRateButton": "LATER", "GiveRateButton": "1-3 STARS", "GiveRate4_5Button": "4-5 STARS",
    "RateBitirButton": "OK", "CloseConnectionError": "OK", "Save": "SAVE", "Defaults": "DEFAULTS",
}
CAPTIONS.update({n + "Button": "BACK" for n in ("ScoreboardKapa", "MenuFromSelectGameMode",
                                                 "OurTeam_Back", "YoutubeVideoKapa", "SpinEkraniKapa",
                                                 "FreeMoneyBack", "AnaSettingsKapa", "GraphicSettingKapa",
                                                 "ProfileEkraniKapa")})
CAPTIONS.update({"Resolution%d" % n: str(n) for n in (960, 1280, 1440, 1520, 1920, 2340)})

# Labels with their own font size and alignment.
LABEL_STYLE = {"FpsLabel": {"fontSize": 16, "alignment": "Right"}}

KEY_OF = {english: key for key, english, *_ in MENU_TEXTS}

# ---- depths: screens lie at 0, their widgets above; a pop-up over a screen takes every touch beneath it ----
WIDGET_DEPTH = 2
CAPTION_DEPTH = 3
# The button layout editor is a screen of its own over the main screen: whatever opens or closes beneath it (the
# reward calendar's way back shows the main screen), it stays in front until it is saved.
POPUPS = {"GoldToCoinRoot": 10, "RatePopUp": 10, "ConnectionErrorPopUp": 20, "YetersizParaEkrani": 10,
          "YetersizGoldEkrani": 10, "TutorPerdesi": 30, "KontrolSettings": 10}
# Only the plain faces take the menu's colours; pictures (flags, the layout editor's button icons) keep their own
# and lie above the screen's background, as its controls do.
PLAIN_FACES = {"button", "bar"}
PANEL_COLOR = "#1C2233E6"
POPUP_COLOR = "#101520F2"
# Screens of their own hide everything beneath them.
OPAQUE_POPUPS = {"KontrolSettings": "#101520FF"}
BUTTON_COLOR = "#3A6EA5FF"


# ---- apply ----
def _walk(entries, parent=None):
    for e in entries:
        yield e, parent
        yield from _walk(e.get("children", []), e)


def _widget(entry):
    for c in entry.get("components", []):
        if c["type"] in ("UISprite", "UILabel", "UITexture", "UIWidget"):
            return c
    return None


def _pressable(entry):
    return any(c["type"] in ("UIButton", "UIToggle", "UIInput", "UIDragObject") for c in entry.get("components", []))


def apply(root):
    """Moves the objects below `root` (the "UI Root" entry) under their screens, places and sizes them, gives
    the buttons their captions and the pop-ups their blockers."""
    found = {}
    for e, parent in _walk([root]):
        if e["name"] in found and e["name"] in RECTS:
            raise SystemExit("menu layout: two objects named %r" % e["name"])
        found.setdefault(e["name"], (e, parent))
    for parent_name, children in TREE.items():
        parent = found[parent_name][0]
        for name in children:
            if name not in found:
                raise SystemExit("menu layout: no object named %r for %r" % (name, parent_name))
            child, old = found[name]
            old["children"].remove(child)
            parent.setdefault("children", []).append(child)
            found[name] = (child, parent)
    missing = [n for n in RECTS if n not in found]
    if missing:
        raise SystemExit("menu layout: no objects named %s" % ", ".join(sorted(missing)))
    _place(root, (0, 0), 0)


def _place(entry, origin, depth):
    name = entry["name"]
    depth = POPUPS.get(name, depth)
    here = origin
    if name in RECTS:
        x, y, w, h = RECTS[name]
        entry["position"] = [x - origin[0], y - origin[1], 0]
        here = (x, y)
        widget = _widget(entry)
        if widget is not None:
            fields = widget.setdefault("fields", {})
            fields["width"], fields["height"] = w, h
            pressable = _pressable(entry)
            picture = widget["type"] == "UISprite" and fields.get("spriteName") not in PLAIN_FACES
            fields["depth"] = depth + (WIDGET_DEPTH if pressable or picture or widget["type"] == "UILabel" else 0)
            if widget["type"] == "UISprite" and not picture:
                fields["color"] = (BUTTON_COLOR if pressable else OPAQUE_POPUPS.get(name, POPUP_COLOR) if name in POPUPS
                                   else PANEL_COLOR)
            if name in POPUPS:
                entry["components"].append({"type": "UICollider", "fields": {"fullScreen": True}})
            fields.update(LABEL_STYLE.get(name, {}))
        if name in CAPTIONS:
            text = CAPTIONS[name]
            # One line high, so the text sits in the middle of the button.
            comps = [{"type": "UILabel", "fields": {"text": text, "fontSize": 22, "alignment": "Center", "width": w,
                                                    "height": min(h, 28), "depth": depth + CAPTION_DEPTH}}]
            if text in KEY_OF:
                comps.append({"type": "UILocalize", "fields": {"key": KEY_OF[text]}})
            entry.setdefault("children", []).append({"name": "Caption", "components": comps})
    if name == "RoomRow":
        for child in entry.get("children", []):
            child["position"] = [ROW_LABEL_X[child["name"]], 0, 0]
            child["components"][0].setdefault("fields", {}).update({"width": 220, "height": 40,
                                                                    "depth": depth + CAPTION_DEPTH})
        return
    for child in entry.get("children", []):
        _place(child, here, depth)
