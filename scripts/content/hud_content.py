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
    menu_layout_editor(ids)  the menu scene's "UI Root" with the button layout editor and country selection
    tutor_box(position)   the "Tutor" map's fire-step trigger volume
    probs_pool(ids, kit, bag)  a map's video health kit and money bag under their pool
"""
import json
import pathlib
import sys

from generated import write_or_check
import hud_layout  # where each widget sits
import menu_texts  # the menu's static texts, written into the same tables

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
TEMPLATE = "HudRoot"
ATLAS = "Hud"

# Objects shown and hidden by the hub: (field, starts active).
OBJECTS = [
    ("scoreGO", True), ("singleplayerParent", False), ("teamASpriteInGame", False),
    ("teamBSpriteScoreInGame", False), ("tutorGO", False), ("changeButtonGO", True), ("rankGO", False),
    ("PanelTDM", True), ("rentIdentificator", False), ("roomNameGO", False), ("spawnButtonInGame", False),
    ("nextToNativeButton", True), ("energyBarGo", False), ("screenShotGo", False), ("fadeInOutTexture", False),
    ("questIcon_Aktif", False), ("questIcon_Pasif", True), ("PanelTDMscoreboard", True),
    ("PanelTDMresualt", False), ("butonlarEnd", False), ("result_SpawnButton", False), ("inGamePanel", True),
    ("scoreboardBack_Ingame", False), ("settingsEkrani", False), ("mvp_A", False), ("mvp_B", False),
    ("doubleButton", False), ("coinGidenGo", False), ("odulEffectSprite", False), ("questCompletedGO", False),
    ("rankUP", False), ("rankDOWN", False), ("gidenStar", False), ("selectCharacterWindow", False),
    ("coinTotalGO", False), ("killCamGO", False), ("victoryGO", False), ("defeatGO", False), ("drawGO", False),
    ("scoreboardPanelFFA", True), ("expEffect", False), ("xpGidenGo", False), ("doubleXpGidenGo", False),
    ("doubleCoinGidenGo", False), ("changeWeaponWeaponButtons", False), ("particleCamera", False),
    ("sniperScope", False), ("spawn_TDM_Scoreboard", False), ("gameplayButtons", True), ("nativeEkrani", False),
    ("nativeSliderGO", False), ("native_SpawnButton", False), ("lostConnectionGO", False), ("rentOfferGo", False),
    ("freeUpgradeOffer", False), ("adsComingLabel", False), ("chatInputGO", False),
    ("comboKillGO", False), ("comboKill_Headshot", False), ("comboKill_double", False), ("comboKill_triple", False),
    ("comboKill_quad", False), ("comboKill_penta", False), ("comboKill_Mega", False), ("comboKill_Moster", False),
    ("comboKill_Ultra", False), ("comboKill_HolyShit", False),
    ("aimHitGO", False), ("healthAlarm", False), ("kanEffectEkranGo", False), ("canDoldurEffect", False),
    ("armorRegeneretionEffect", False), ("hpEffect", False), ("hpVampireEffect", False),
    ("armorVampireEffect", False), ("healthKitButton", False), ("moneyBagVideoButton", False),
    ("checkpointAnswer", False), ("getWeaponButton", False), ("QuestlerGO", False), ("facebookShareItems", False),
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
        "levelSliderSingle", "skillGunUiSlider", "nativeSlider", "sliderCharacterSelection", "fireSlider"]
SLIDERS = ["musicSlader", "sensitivitySlader"]
# Action button sprites, the handlers their presses call and the object field the hub shows and hides them by
# (the button itself): (field, object field, press, release, click, layout position before a saved layout).
BUTTONS = [
    ("fireButton", "fireButtonGO", "AteseBasla", "AtesiDurdur", None, hud_layout.button_place("fireButton")),
    ("aimButton", "aimButtonGO", None, None, "Aim", hud_layout.button_place("aimButton")),
    ("reloadButton", "reloadButtonGO", None, None, "Reload", hud_layout.button_place("reloadButton")),
    ("jumpButton", None, None, None, "Jump", hud_layout.button_place("jumpButton")),
    ("healthButton", "healthButtonGO", None, None, "CanVer", hud_layout.button_place("healthButton")),
]
# Objects of OBJECTS that are buttons themselves: (field, click).
OBJECT_CLICKS = [("doubleButton", "GetDoubleVideo"), ("rentOfferGo", "RentWeapon"), ("currentUpgrade", "GetUpgradeFree"),
                 ("healthKitButton", "HealthVideoIzle"), ("moneyBagVideoButton", "MoneyBagVideoIzle"),
                 ("getWeaponButton", "GetWeapon"), ("continueToMenu", "SingleplayerGoToMainMenu")]
# Buttons placed inside an object of OBJECTS (None: the root): (parent field, name, click, field of its UIButton).
CHILD_BUTTONS = [
    ("checkpointAnswer", "WithMoney", "SaveCheckpointWithMoney", None),
    ("checkpointAnswer", "WithVideo", "SaveCheckpointWithVideo", "checkpointWithVideo"),
    ("checkpointAnswer", "Close", "CheckpointAnswerClose", None),
    ("butonlarEnd", "ScreenShot", "ScreenShot", None),
    ("singleplayerParent", "Start", "SinglePlayer_Start", None),
    (None, "QuestsButton", "Quests_Ac_Kapa", None),
]
HIT_NUMBERS = 5
# ---- player buttons of the match HUD (laid out in layout units; parents stand at the origin) ----
# Placed clear of the action buttons (their saved layout, the health button at the centre when none is saved)
# and of the look swipe at the right, so that each takes the touches aimed at it.
# Objects of OBJECTS that are buttons themselves: (field, click, position).
PLAYER_OBJECT_CLICKS = [
    ("changeButtonGO", "ChangeWeapon", (502.5, 2.2)),
    ("spawnButtonInGame", "SpawnPlayerHud", (0, -220)),
    ("nextToNativeButton", "NativeEkraninaGec", (-140, -300)),
    ("native_SpawnButton", "SpawnPlayerHud_REPLAY", (0, -150)),
    ("result_SpawnButton", "NativeEkraninaGec", (-220, -150)),
]
# Buttons placed inside an object of OBJECTS (None: the root): (parent field, name, click, position).
PLAYER_BUTTONS = [
    (None, "chatButton", "Chat", (-580, 310)),
    ("inGamePanel", "teamChatButton", "TeamChat", (-470, 310)),
    ("inGamePanel", "scoreboardButton", "ScoreboardShow", (-360, 310)),
    ("inGamePanel", "optionsButton", "Options", (-250, 310)),
    ("inGamePanel", "settingsButton", "Setting_Open", (580, 310)),
    ("chatInputGO", "sendButton", "SendChat", (260, 0)),
    ("scoreboardBack_Ingame", "scoreboardCloseButton", "ScoreboardClose", (580, 310)),
    ("butonlarEnd", "skipButton", "GoToResultScreen", (0, -300)),
    ("settingsEkrani", "settingsSaveButton", "SettingSave", (-200, 110)),
    ("settingsEkrani", "settingsCloseButton", "Setting_Close", (0, 110)),
    ("settingsEkrani", "leaveRoomButton", "LeaveRoom", (200, 110)),
] + [("settingsEkrani", colour, colour, (-250 + 100 * i, 220)) for i, colour in enumerate(
    ("White_Crosshair", "Yellow_Crosshair", "Magenta_Crosshair", "Blue_Crosshair", "Red_Crosshair",
     "Green_Crosshair"))]
# The icon each button of the HUD's top row shows above its sliced face.
TOP_ICONS = {"chatButton": "chat", "teamChatButton": "team_chat", "scoreboardButton": "scoreboard",
             "optionsButton": "options", "settingsButton": "settings", "QuestsButton": "quests"}
TOP_ICON_SIZE, TOP_ICON_DEPTH = 44, 3
# Class buttons of the weapon-change popup that are always offered: (name, click).
POPUP_EXTRA = [("Pistol", "SelectPistol"), ("Knife", "SelectKnife")]
POPUP_POSITION, POPUP_CELL = (-330, 120), 110
CHAT_ROW_POSITION = (-300, 230)
SETTINGS_SLIDERS = [("musicSlader", (-250, -60)), ("sensitivitySlader", (-250, -120))]
SLIDER_SIZE = (300, 30)
# Team choice on the scoreboards: (object name under its panel, click, position).
TEAM_BUTTONS = [("TeamA", "TeamA", (-300, -250)), ("TeamB", "TeamB", (300, -250))]
FFA_JOIN = ("JoinButton", "FFF_Join", (0, -250))
# Kill and head-shot banners: they pop in, stay, and fade out; the kill banner then hides itself.
BANNER_POP = {"from": [0.5, 0.5, 1], "to": [1, 1, 1], "duration": 0.25}
BANNER_FADE = {"from": 1, "to": 0, "delay": 1.5, "duration": 0.5}
# The match music the settings panel's music slider sets.
MUSIC_CLIP = "Hud/music"
# Tutorial and single-player end widgets placed inside another object: (field, parent field, starts active).
NESTED = [
    ("rotateButton", "tutorGO", True), ("moveButton", "tutorGO", False), ("fireTutorInfo", "tutorGO", False),
    ("reloadTutorInfo", "tutorGO", False), ("aimTutorInfo", "tutorGO", False), ("changeTutorInfo", "tutorGO", False),
    ("healthTutorInfo", "tutorGO", False), ("reloadTutorFinger", "tutorGO", False),
    ("aimTutorFinger", "tutorGO", False), ("changeTutorFinger", "tutorGO", False),
    ("healthTutorFinger", "tutorGO", False), ("tutorEndedGO", "tutorGO", False),
    ("singleplayerStart", "singleplayerParent", True), ("singleplayerEnd", "singleplayerParent", False),
    ("continueToMenu", "singleplayerEnd", False),
]
# Objects of OBJECTS shown on the between-rounds screen, placed inside it.
NATIVE_OFFERS = ["rentOfferGo", "freeUpgradeOffer", "adsComingLabel"]
# Touch areas of the look and move steps: (field, moveTutor).
PRESS_AREAS = [("rotateButton", False), ("moveButton", True)]
SINGLE_STARS = 3
HERO_SLOTS = 3
# Offer and inventory classes: (field suffix, weapon asset prefix, grid field, popup button field, popup handler).
WEAPON_CLASSES = [
    ("SMG", "Primary", "gunsGrid_SMG", "smgSelectionButton", "SelectSMG"),
    ("Rifle", "Rifle", "gunsGrid_Rifle", "rifleSelectionButton", "SelectRifle"),
    ("Shotgun", "Shotgun", "gunsGrid_Shotgun", "shotgunSelectionButton", "SelectShotgun"),
    ("Sniper", "Sniper", "gunsGrid_Sniper", "sniperSelectionButton", "SelectSniper"),
    ("MachineGun", "MachineGun", "gunsGrid_machineGun", "machineGunSelectionButton", "SelectMachineGun"),
]


# Countries by country number: display name and flag sprite (the sprite of a human's flag is the country number).
COUNTRIES = ["Turkey", "United States", "Russia", "Germany", "United Kingdom", "France", "Brazil", "Spain", "Italy",
             "Japan", "China", "India", "Canada", "Mexico", "Argentina", "Netherlands"]
# Flag sprites of bots, named by the sprite id their country maps to.
BOT_FLAGS = ["99", "81", "89", "21", "105", "103", "33", "35", "53", "48", "45", "29", "16", "73", "19"]
# Perk tables by class: (field suffix, asset prefix, perk class number).
PERK_CLASSES = [("SMG", "SMG", 1), ("Rifle", "Rifle", 2), ("Shotgun", "Shotgun", 3), ("Sniper", "Sniper", 4),
                ("MachineGun", "MachineGun", 5), ("Pistol", "Pistol", 0)]
# One perk of each type: (name, type, value at level 0, increment per level).
PERKS = [("Damage", 0, 2.0, 1.0), ("Fire Rate", 1, 1.05, 0.05), ("Accuracy", 2, 1.05, 0.05),
         ("Move Speed", 3, 0.2, 0.1), ("Reload Speed", 4, 0.1, 0.05)]
# Static texts of the HUD: (object field it sits in, key, English, Turkish, Russian).
STATIC_TEXTS = [
    ("victoryGO", "hud_victory", "VICTORY", "ZAFER", "ПОБЕДА"),
    ("defeatGO", "hud_defeat", "DEFEAT", "YENİLGİ", "ПОРАЖЕНИЕ"),
    ("drawGO", "hud_draw", "DRAW", "BERABERE", "НИЧЬЯ"),
    ("settingsEkrani", "Settings", None, None, None),
    ("rentOfferGo", "hud_rent_offer", "RENT FOR 2 GAMES", "2 OYUNLUK KİRALA", "АРЕНДА НА 2 ИГРЫ"),
    ("freeUpgradeOffer", "hud_free_upgrade", "FREE UPGRADE", "ÜCRETSİZ GELİŞTİRME", "БЕСПЛАТНОЕ УЛУЧШЕНИЕ"),
    ("killCamGO", "hud_killed_by", "KILLED BY", "SENİ ÖLDÜREN", "ВАС УБИЛ"),
    ("checkpointAnswer", "hud_save_checkpoint", "SAVE CHECKPOINT?", "KONTROL NOKTASI KAYDEDİLSİN Mİ?",
     "СОХРАНИТЬ КОНТРОЛЬНУЮ ТОЧКУ?"),
    ("lostConnectionGO", "hud_connection_lost", "CONNECTION LOST", "BAĞLANTI KOPTU", "СОЕДИНЕНИЕ ПОТЕРЯНО"),
    ("tutorEndedGO", "hud_tutorial_completed", "TUTORIAL COMPLETED", "EĞİTİM TAMAMLANDI", "ОБУЧЕНИЕ ЗАВЕРШЕНО"),
    # the tutorial's steps: what the shown area or button is for
    ("rotateButton", "hud_tutor_look", "SWIPE HERE\nTO LOOK AROUND", "ETRAFA BAKMAK İÇİN\nBURAYI KAYDIR",
     "ПРОВЕДИТЕ ЗДЕСЬ,\nЧТОБЫ ОСМОТРЕТЬСЯ"),
    ("moveButton", "hud_tutor_move", "TOUCH HERE TO WALK", "YÜRÜMEK İÇİN DOKUN", "КОСНИТЕСЬ, ЧТОБЫ ИДТИ"),
    ("fireTutorInfo", "hud_tutor_fire", "AIM AT A TARGET: YOUR WEAPON FIRES BY ITSELF",
     "HEDEFE NİŞAN AL: SİLAH KENDİ ATEŞ EDER", "ЦЕЛЬТЕСЬ: ОРУЖИЕ СТРЕЛЯЕТ САМО"),
    ("reloadTutorInfo", "hud_tutor_reload", "TAP RELOAD TO REFILL YOUR MAGAZINE", "ŞARJÖRÜ DOLDURMAK İÇİN DOKUN",
     "НАЖМИТЕ, ЧТОБЫ ПЕРЕЗАРЯДИТЬ"),
    ("aimTutorInfo", "hud_tutor_aim", "TAP AIM TO LOOK THROUGH THE SIGHT", "NİŞAN ALMAK İÇİN DOKUN",
     "НАЖМИТЕ, ЧТОБЫ ПРИЦЕЛИТЬСЯ"),
    ("changeTutorInfo", "hud_tutor_change", "TAP HERE TO CHANGE YOUR WEAPON", "SİLAH DEĞİŞTİRMEK İÇİN DOKUN",
     "НАЖМИТЕ, ЧТОБЫ СМЕНИТЬ ОРУЖИЕ"),
    ("healthTutorInfo", "hud_tutor_health", "TAP THE HEALTH KIT TO HEAL", "İYİLEŞMEK İÇİN SAĞLIK ÇANTASINA DOKUN",
     "НАЖМИТЕ АПТЕЧКУ, ЧТОБЫ ЛЕЧИТЬСЯ"),
    ("mvp_A", "hud_mvp", "MVP", "MVP", "MVP"),
    ("mvp_B", "hud_mvp", None, None, None),
    ("continueToMenu", "hud_continue", "CONTINUE", "DEVAM", "ПРОДОЛЖИТЬ"),
    ("native_SpawnButton", "hud_spawn", "SPAWN", "DOĞ", "ВОЗРОДИТЬСЯ"),
    ("adsComingLabel", "hud_ad_coming", "AN ADVERT IS COMING", "REKLAM GELİYOR", "СКОРО РЕКЛАМА"),
    ("settingsEkrani", "hud_music", "MUSIC", "MÜZİK", "МУЗЫКА"),
    ("settingsEkrani", "hud_sensitivity", "SENSITIVITY", "HASSASİYET", "ЧУВСТВИТЕЛЬНОСТЬ"),
    ("questIcon_Aktif", "hud_quests", "QUESTS", "GÖREVLER", "ЗАДАНИЯ"),
    # the rewards panel's row captions
    ("PanelTDMresualt", "hud_row_kills", "KILLS", "ÖLDÜRME", "УБИЙСТВА"),
    ("PanelTDMresualt", "hud_row_double", "DOUBLE KILLS", "ÇİFT ÖLDÜRME", "ДВОЙНЫЕ УБИЙСТВА"),
    ("PanelTDMresualt", "hud_row_triple", "TRIPLE KILLS", "ÜÇLÜ ÖLDÜRME", "ТРОЙНЫЕ УБИЙСТВА"),
    ("PanelTDMresualt", "hud_row_quadro", "QUADRO KILLS", "DÖRTLÜ ÖLDÜRME", "ЧЕТВЕРНЫЕ УБИЙСТВА"),
    ("PanelTDMresualt", "hud_row_penta", "PENTA KILLS", "BEŞLİ ÖLDÜRME", "ПЯТЕРНЫЕ УБИЙСТВА"),
    ("PanelTDMresualt", "hud_row_headshot", "HEADSHOTS", "KAFADAN VURUŞ", "ХЕДШОТЫ"),
    ("PanelTDMresualt", "hud_row_victory", "VICTORY BONUS", "ZAFER BONUSU", "БОНУС ЗА ПОБЕДУ"),
    ("PanelTDMresualt", "hud_row_random", "RANDOM MAP", "RASTGELE HARİTA", "СЛУЧАЙНАЯ КАРТА"),
    ("PanelTDMresualt", "hud_row_manual", "MANUAL FIRE", "ELLE ATEŞ", "РУЧНОЙ ОГОНЬ"),
    ("PanelTDMresualt", "hud_row_total", "TOTAL", "TOPLAM", "ИТОГО"),
    ("PanelTDMresualt", "hud_row_doubled", "WITH DOUBLE", "İKİ KATIYLA", "С УДВОЕНИЕМ"),
]
# Captions of the buttons whose face is the plain sliced button: (object name, key, English, Turkish, Russian);
# a key already given keeps its texts (None).
BUTTON_CAPTIONS = [
    ("Start", "hud_start", "START", "BAŞLA", "СТАРТ"),
    ("spawnButtonInGame", "hud_spawn", None, None, None),
    ("nextToNativeButton", "hud_next", "NEXT", "İLERİ", "ДАЛЕЕ"),
    ("result_SpawnButton", "hud_next", None, None, None),
    ("ScreenShot", "hud_screenshot", "SCREENSHOT", "EKRAN GÖRÜNTÜSÜ", "СНИМОК"),
    ("skipButton", "hud_skip", "SKIP", "GEÇ", "ДАЛЕЕ"),
    ("scoreboardCloseButton", "hud_close", "CLOSE", "KAPAT", "ЗАКРЫТЬ"),
    ("settingsSaveButton", "hud_save", "SAVE", "KAYDET", "СОХРАНИТЬ"),
    ("settingsCloseButton", "hud_close", None, None, None),
    ("leaveRoomButton", "hud_leave", "LEAVE", "AYRIL", "ВЫЙТИ"),
    ("doubleButton", "hud_double", "DOUBLE", "İKİ KATI", "УДВОИТЬ"),
    ("JoinButton", "hud_join", "JOIN", "KATIL", "ВОЙТИ"),
    ("smgSelectionButton", "hud_smg", "SMG", "SMG", "ПП"),
    ("rifleSelectionButton", "hud_rifle", "RIFLE", "TÜFEK", "ВИНТОВКА"),
    ("shotgunSelectionButton", "hud_shotgun", "SHOTGUN", "POMPALI", "ДРОБОВИК"),
    ("sniperSelectionButton", "hud_sniper", "SNIPER", "KESKİN NİŞANCI", "СНАЙПЕР"),
    ("machineGunSelectionButton", "hud_machine_gun", "MACHINE GUN", "MAKİNELİ", "ПУЛЕМЁТ"),
    ("Pistol", "hud_pistol", "PISTOL", "TABANCA", "ПИСТОЛЕТ"),
    ("Knife", "hud_knife", "KNIFE", "BIÇAK", "НОЖ"),
    ("sendButton", "hud_send", "SEND", "GÖNDER", "ОТПРАВИТЬ"),
    ("healthKitButton", "hud_health_kit", "HEALTH KIT", "SAĞLIK KİTİ", "АПТЕЧКА"),
    ("moneyBagVideoButton", "hud_money_bag", "MONEY BAG", "PARA ÇANTASI", "МЕШОК ДЕНЕГ"),
    ("WithMoney", "hud_with_money", "WITH MONEY", "PARAYLA", "ЗА ДЕНЬГИ"),
    ("WithVideo", "hud_with_video", "WITH VIDEO", "VİDEOYLA", "ЗА ВИДЕО"),
    ("Close", "hud_close", None, None, None),
    ("getWeaponButton", "hud_take_weapon", "TAKE WEAPON", "SİLAHI AL", "ВЗЯТЬ ОРУЖИЕ"),
]
# The crosshair colour buttons wear their colour.
CROSSHAIR_BUTTON_COLOURS = {"White_Crosshair": [1, 1, 1, 1], "Yellow_Crosshair": [1, 0.92, 0.016, 1],
                            "Magenta_Crosshair": [1, 0, 1, 1], "Blue_Crosshair": [0, 1, 1, 1],
                            "Red_Crosshair": [1, 0, 0, 1], "Green_Crosshair": [0, 1, 0, 1]}
# What the localisation tables held before the HUD's keys (the language names and the menu's first texts).
BASE_TEXTS = {
    "English": {"English": "English", "Turkish": "Turkish", "Russian": "Russian", "Language": "Language",
                "Settings": "Settings", "Play": "Play"},
    "Turkish": {"English": "İngilizce", "Turkish": "Türkçe", "Russian": "Rusça", "Language": "Dil",
                "Settings": "Ayarlar", "Play": "Oyna"},
    "Russian": {"English": "Английский", "Turkish": "Турецкий", "Russian": "Русский", "Language": "Язык",
                "Settings": "Настройки", "Play": "Играть"},
}


def localisation_tables():
    tables = {lang: dict(texts) for lang, texts in BASE_TEXTS.items()}
    menu = [(None, key, *texts) for key, *texts in menu_texts.MENU_TEXTS]  # the menu's, in one list with ours
    for _field, key, *texts in STATIC_TEXTS + BUTTON_CAPTIONS + menu:
        for lang, t in zip(("English", "Turkish", "Russian"), texts):
            if t is not None:
                tables[lang][key] = t
    # Other subsystems' keys, from content/localization/parts/*.json ({language: {key: text}}), by file name.
    for path in sorted((CONTENT / "localization" / "parts").glob("*.json")):
        part = json.loads(path.read_text(encoding="utf-8"))
        for lang, entries in part.items():
            if lang not in tables:
                raise SystemExit("%s: unknown language %s" % (path.relative_to(ROOT), lang))
            for key, t in entries.items():
                if key in tables[lang]:
                    raise SystemExit("%s: key %s is already in the %s table" % (path.relative_to(ROOT), key, lang))
                tables[lang][key] = t
    return tables


def ulke_info():
    return {"type": "UlkeInfo", "fields": {"name": COUNTRIES, "spriteName": [str(i) for i in range(len(COUNTRIES))]}}


def perk_assets():
    out = {}
    for suffix, prefix, cls in PERK_CLASSES:
        for i, (name, kind, value, step) in enumerate(PERKS):
            out["Perks/%s%d" % (prefix, i)] = {"type": "PerkData", "fields": {
                "name": name, "perkDescription": name, "cost": 1000 * (i + 1),
                "upgradeCost": [500 * (n + 1) for n in range(len(PERKS))],
                "upgradeChance": [100 - 10 * n for n in range(len(PERKS))], "unlockLevel": 2 * i,
                "spriteName": "icon", "perkClass": cls, "perkType": kind, "value": value,
                "upgradeValue": [step] * len(PERKS)}}
    return out


def weapon_table():
    """The combined weapon table (asset names in weapon-index order) as the player generator built it."""
    build = json.loads((CONTENT / "assets" / "GameDataBuild.json").read_text(encoding="utf-8"))
    return build["fields"]["weaponStats"]
# Widgets inside a panel of OBJECTS: (panel field, field, kind) with kind "label", "sprite", "bar" or "object".
PANEL_WIDGETS = [
    ("rentOfferGo", "weaponSpriteForRent", "sprite"), ("rentOfferGo", "weaponNameToRent", "label"),
    ("freeUpgradeOffer", "currentUpgrade", "object"), ("freeUpgradeOffer", "freeUpgradeComplated", "object"),
    ("freeUpgradeOffer", "upgradeGunSprite", "sprite"), ("freeUpgradeOffer", "upgradeSideGunLevel", "label"),
    ("currentUpgrade", "currentSideGunDamage", "label"), ("currentUpgrade", "upgradedSideGunDamage", "label"),
    ("freeUpgradeComplated", "complatedSideGunDamage", "label"),
    ("killCamGO", "killerName", "label"), ("killCamGO", "gunLevel", "label"), ("killCamGO", "armorLevel", "label"),
    ("killCamGO", "gunName", "label"), ("killCamGO", "damageText", "label"), ("killCamGO", "enemyHealth_Text", "label"),
    ("killCamGO", "enemyArmor_Text", "label"), ("killCamGO", "usedEnemyGun", "sprite"),
    ("killCamGO", "damageSlider", "bar"), ("killCamGO", "enemyHealthSlider", "bar"),
    ("killCamGO", "enemyArmorSlider", "bar"),
    ("energyBarGo", "targetEnergyBar", "energy"), ("energyBarGo", "targetArmorBar", "energy"),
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
    ("kanEffectEkran_TweenAlpha", "TweenAlpha", "kanEffectEkranGo"), ("hpEffectTweenAlpha", "TweenAlpha", "hpEffect"),
    ("hpVampireTweenAlpha", "TweenAlpha", "hpVampireEffect"),
    ("armorVampireTweenAlpha", "TweenAlpha", "armorVampireEffect"), ("questTween", "TweenScale", "QuestlerGO"),
    ("singleplayerTween", "TweenScale", "singleplayerParent"),
]
# Objects that the scoreboard finds by path: their names in the tree. They start active so that the lookup
# finds them; the hub's start-up hides the panels.
NAMED = {"PanelTDM": "TDM", "PanelTDMscoreboard": "Scoreboard", "scoreboardPanelFFA": "FFA"}
SCORE_ROWS = 5
FEED_ROWS = 3
CHAT_ROWS = 9
# Rank titles by rank type (0..25).
RANK_NAMES = ["RECRUIT"] + ["%s %s" % (band, num) for band in
                            ["PRIVATE", "CORPORAL", "SERGEANT", "LIEUTENANT", "CAPTAIN"]
                            for num in ["I", "II", "III", "IV", "V"]]
# Sprite names of the "Hud" atlas the HUD uses; scripts/gen-content draws the atlas with a tile for each.
SPRITES = ["HeadShot", "button", "fire", "aim", "reload", "jump", "health", "fade", "bar", "star", "icon", "panel",
           "rank", "coin", "finger", "arrow", "crosshair", "joystick_base", "joystick_knob", "chat", "team_chat",
           "scoreboard", "options", "settings", "quests"] + [
    str(i) for i in range(16)] + ["99", "81", "89", "21", "105", "103", "33", "35", "53", "48", "45", "29", "16", "73", "19"]
# The picture of each HUD object that shows one of its own; a screen's panel is sliced. Objects not named here
# hold others (or get their picture as they show) and draw nothing themselves.
OBJECT_SPRITES = {
    **{n: "panel" for n in ("settingsEkrani", "killCamGO", "victoryGO", "defeatGO", "drawGO", "rentOfferGo",
                            "freeUpgradeOffer", "checkpointAnswer", "lostConnectionGO", "selectCharacterWindow",
                            "scoreboardBack_Ingame", "PanelTDMresualt", "nativeEkrani", "questCompletedGO",
                            "adsComingLabel", "tutorEndedGO", "rotateButton", "moveButton", "fireTutorInfo",
                            "reloadTutorInfo", "aimTutorInfo", "changeTutorInfo", "healthTutorInfo", "chatInputGO",
                            "roomNameGO")},
    **{n: "button" for n in ("spawnButtonInGame", "result_SpawnButton", "native_SpawnButton", "nextToNativeButton",
                             "doubleButton", "healthKitButton", "moneyBagVideoButton", "getWeaponButton",
                             "continueToMenu", "screenShotGo")},
    **{n: "fade" for n in ("kanEffectEkranGo", "healthAlarm", "canDoldurEffect", "armorRegeneretionEffect",
                           "hpEffect", "hpVampireEffect", "armorVampireEffect")},
    **{n: "star" for n in ("mvp_A", "mvp_B", "xpGidenGo", "doubleXpGidenGo", "gidenStar", "odulEffectSprite",
                           "questIcon_Aktif", "questIcon_Pasif", "expEffect", "comboKill_double", "comboKill_triple",
                           "comboKill_quad", "comboKill_penta", "comboKill_Mega", "comboKill_Moster",
                           "comboKill_Ultra", "comboKill_HolyShit")},
    **{n: "coin" for n in ("coinGidenGo", "coinTotalGO", "doubleCoinGidenGo")},
    **{n: "rank" for n in ("rankUP", "rankDOWN")},
    **{n: "finger" for n in ("reloadTutorFinger", "aimTutorFinger", "changeTutorFinger", "healthTutorFinger",
                             "rentIdentificator")},
    "comboKill_Headshot": "HeadShot", "aimHitGO": "crosshair", "sniperScope": "aim", "changeButtonGO": "arrow",
}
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
        fields = {"atlas": ATLAS, "spriteName": name}
        if name in ("panel", "button"):
            fields["type"] = "Sliced"
        return {"type": "UISprite", "fields": fields}

    for name, active in OBJECTS:
        oid, entry = add(NAMED.get(name, name), [sprite(OBJECT_SPRITES.get(name, ""))], active)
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
    for name, go_field, press, release, click, position in BUTTONS:
        button = {"type": "UIButton", "fields": {}}
        for key, method in (("onPress", press), ("onRelease", release), ("onClick", click)):
            if method:
                button["fields"][key] = [{"target": {"object": 0}, "method": method}]
        oid, entry = add(name, [sprite(name.replace("Button", "")), button, {"type": "UICollider"}])
        entry["position"] = [position[0], position[1], 0]
        fields[name] = {"object": oid}
        if go_field:
            fields[go_field] = {"object": oid}
            by_field[go_field] = entry
        children.append(entry)
    input_id = ids()
    by_field["chatInputGO"]["components"].append(
        {"type": "UIInput", "id": input_id, "fields": {"label": {"object": fields["inputTextChat"]["object"]},
                                                       "defaultText": "..."}})
    fields["uiInputChat"] = {"component": input_id}
    for name, parent, active in NESTED:
        oid, entry = add(name, [sprite(OBJECT_SPRITES.get(name, ""))], active)
        by_field[name] = entry
        fields[name] = {"object": oid}
        by_field[parent].setdefault("children", []).append(entry)
    kinds = {"label": {"type": "UILabel"}, "sprite": sprite(""), "bar": {"type": "UIProgressBar", "fields": {"value": 0}},
             "object": sprite()}
    for parent, name, kind in PANEL_WIDGETS:
        comps = [{"type": "UIProgressBar", "fields": {"value": 1}}, {"type": "UIEnergyBar"}] if kind == "energy" \
            else [dict(kinds[kind])]
        oid, entry = add(name, comps)
        by_field[name] = entry
        fields[name] = {"object": oid}
        by_field[parent].setdefault("children", []).append(entry)
    # Selection window: hero slots and weapon-class slots, buttons named by their slot number.
    def clicks(method):
        return {"type": "UIButton", "fields": {"onClick": [{"target": {"object": 0}, "method": method}]}}

    def slot_button(name, method, parts):
        bid, entry = add(name, [sprite("button"), clicks(method), {"type": "UICollider"}])
        for field, kind, active in parts:
            comp = {"label": {"type": "UILabel"}, "sprite": sprite(""), "object": sprite("icon"),
                    "bar": {"type": "UIProgressBar", "fields": {"value": 0}}}[kind]
            pid, pe = add(field, [comp], active)
            entry.setdefault("children", []).append(pe)
            fields.setdefault(field, []).append({"object": pid})
        return bid, entry

    heroes, classes = [], []
    for i in range(HERO_SLOTS):
        bid, entry = slot_button(str(i), "SelectHero", [
            ("heroSprites", "sprite", True), ("heroTypeSprites", "sprite", True), ("heroNames", "label", True),
            ("checkmarkCharacterSelection", "object", False), ("heroSliders", "bar", False)])
        fields.setdefault("heroButtons", []).append({"object": bid})
        heroes.append(entry)
    for i in range(len(WEAPON_CLASSES)):
        classes.append(slot_button(str(i), "SelectWeapon", [
            ("weaponSelectionSprites", "sprite", True), ("weaponSelectionNames", "label", True),
            ("checkmarkWeaponSelection", "object", False)])[1])
    by_field["selectCharacterWindow"].setdefault("children", []).extend(
        [add("Heroes", kids=heroes)[1], add("Classes", kids=classes)[1]])

    # Class popup buttons in their grid, and the per-class inventory lists of the between-rounds screen
    # (an entry and a toggle per weapon id; each class's toggles one group).
    table = weapon_table()
    popup, lists = [], []
    for group, (suffix, prefix, grid_field, button_field, handler) in enumerate(WEAPON_CLASSES, start=1):
        bid, be = add(button_field, [sprite("button"), clicks(handler), {"type": "UICollider"}])
        fields[button_field] = {"object": bid}
        popup.append(be)
        names = [n for n in table if n.split("/")[-1].rstrip("0123456789") == prefix]
        fields["weaopanStats_" + suffix] = names
        entries = []
        for wid in range(len(names)):
            tid = ids()
            eid, ee = add("Gun %d" % wid, [sprite("button"), {"type": "UIToggle", "id": tid, "fields": {"group": group}},
                                           {"type": "UICollider"}])
            entries.append(ee)
            fields.setdefault("gunsInventory_" + suffix, []).append({"object": eid})
            fields.setdefault("gunsToggles_" + suffix, []).append({"component": tid})
        gid = ids()
        lists.append(add(suffix, [{"type": "UIGrid", "id": gid, "fields": {"cellWidth": 80}}], kids=entries)[1])
        fields[grid_field] = {"component": gid}
    pgid = ids()
    by_field["changeWeaponWeaponButtons"].setdefault("children", []).append(
        add("ClassButtons", [{"type": "UIGrid", "id": pgid, "fields": {"cellWidth": 80}}], kids=popup)[1])
    fields["weaponChangingButtons"] = {"component": pgid}
    by_field["nativeEkrani"].setdefault("children", []).append(add("Inventory", kids=lists)[1])
    fields["weaopanStats"] = table
    fields["ulkeInfo"] = "UlkeInfo"
    for suffix, prefix, _cls in PERK_CLASSES:
        fields["perk_Stats_" + suffix] = ["Perks/%s%d" % (prefix, i) for i in range(len(PERKS))]
    for field, key, *_texts in STATIC_TEXTS:
        _oid, entry = add("Text " + key, [{"type": "UILabel"}, {"type": "UILocalize", "fields": {"key": key}}])
        by_field[field].setdefault("children", []).append(entry)
    for name in ("teamAscoreMark", "teamBscoreMark"):
        oid, entry = add(name, [sprite("star")], False)
        fields[name] = {"object": oid}
        children.append(entry)

    for name, move in PRESS_AREAS:
        by_field[name]["components"] += [{"type": "ButtonPressedControl", "fields": {"moveTutor": move}},
                                         {"type": "UICollider"}]
    for i in range(SINGLE_STARS):
        for key, label in (("singleStarParticles", "Star"), ("singleObjectives", "Objective")):
            oid, entry = add("%s %d" % (label, i), [sprite("star")], False)
            by_field["singleplayerEnd"].setdefault("children", []).append(entry)
            fields.setdefault(key, []).append({"object": oid})

    def click(method):
        return {"type": "UIButton", "fields": {"onClick": [{"target": {"object": 0}, "method": method}]}}

    for field, method in OBJECT_CLICKS:
        by_field[field]["components"] += [click(method), {"type": "UICollider"}]
    for parent, name, method, field in CHILD_BUTTONS:
        button = click(method)
        if field:
            button["id"] = ids()
            fields[field] = {"component": button["id"]}
        oid, entry = add(name, [sprite("button"), button, {"type": "UICollider"}])
        (by_field[parent].setdefault("children", []) if parent else children).append(entry)
    # ---- player buttons ----
    def place(entry, position):
        entry["position"] = [position[0], position[1], 0]
        return entry

    for field, method, position in PLAYER_OBJECT_CLICKS:
        by_field[field]["components"] += [click(method), {"type": "UICollider"}]
        place(by_field[field], position)
    for parent, name, method, position in PLAYER_BUTTONS:
        _oid, entry = add(name, [sprite("button"), click(method), {"type": "UICollider"}])
        (by_field[parent].setdefault("children", []) if parent else children).append(place(entry, position))
    for entry in children:
        if entry["name"] == "QuestsButton":
            place(entry, (-580, 200))

    def add_icons(entries):
        for entry in entries:
            if entry["name"] in TOP_ICONS:
                entry.setdefault("children", []).append(add("Icon", [{"type": "UISprite", "fields": {
                    "atlas": ATLAS, "spriteName": TOP_ICONS[entry["name"]], "width": TOP_ICON_SIZE,
                    "height": TOP_ICON_SIZE, "depth": TOP_ICON_DEPTH}}])[1])
            add_icons(entry.get("children", []))
    add_icons(children)
    # The class popup opens above the centre, its cells wider than a button.
    place(by_field["changeWeaponWeaponButtons"], POPUP_POSITION)
    class_grid = by_field["changeWeaponWeaponButtons"]["children"][-1]
    class_grid["components"][0]["fields"]["cellWidth"] = POPUP_CELL
    for name, method in POPUP_EXTRA:
        class_grid["children"].append(add(name, [sprite("button"), click(method), {"type": "UICollider"}])[1])
    # The settings panel's sliders: tracks a finger drags, with their fill.
    for name, position in SETTINGS_SLIDERS:
        entry = next(e for e in children if e["name"] == name)
        children.remove(entry)
        track, fill = ids(), ids()
        width, height = SLIDER_SIZE
        _fid, fill_entry = add("Fill", [{"type": "UISprite", "id": fill, "fields": {
            "atlas": ATLAS, "spriteName": "bar", "width": width, "height": height, "depth": 1, "type": "Filled"}}])
        entry["components"] = [
            {"type": "UIWidget", "id": track, "fields": {"width": width, "height": height}}, {"type": "UICollider"},
            {"type": "UISlider", "fields": {"background": {"component": track}, "foreground": {"component": fill}}}]
        entry["children"] = [fill_entry]
        by_field["settingsEkrani"].setdefault("children", []).append(place(entry, position))
    # The chat row: tapped to type, sent by Return or its send button.
    for comp in by_field["chatInputGO"]["components"]:
        if comp["type"] == "UIInput":
            comp["fields"]["onSubmit"] = [{"target": {"object": 0}, "method": "SendChat"}]
    by_field["chatInputGO"]["components"].append({"type": "UICollider"})
    place(by_field["chatInputGO"], CHAT_ROW_POSITION)
    for field in ("comboKillGO", "comboKill_Headshot"):
        fade = {"type": "TweenAlpha", "enabled": False, "fields": dict(BANNER_FADE)}
        if field == "comboKillGO":
            fade["fields"]["onFinished"] = [{"target": {"object": 0}, "method": "ComboLabelKapa"}]
        by_field[field]["components"] += [{"type": "TweenScale", "enabled": False, "fields": dict(BANNER_POP)}, fade]
    music_id = ids()
    children.append(add("MatchMusic", [{"type": "AudioSource", "id": music_id, "fields": {
        "clip": MUSIC_CLIP, "loop": True, "playOnAwake": True, "volume": 0.15}}])[1])
    fields["musicSource"] = {"component": music_id}
    # Hit direction indicator and the ring of floating damage numbers (each with its efficiency arrow).
    hidden = {"color": [1, 1, 1, 0]}  # shown by a hit
    iid, indicator = add("DamageIndicator", [dict(sprite("fade"), fields=dict(sprite("fade")["fields"], **hidden))])
    fields["IndicatorTransform"] = {"object": iid}
    fields["indicatorSprite"] = {"object": iid}
    children.append(indicator)
    numbers = []
    for i in range(HIT_NUMBERS):
        aid, arrow = add("Arrow", [dict(sprite("arrow"), fields=dict(sprite("arrow")["fields"], **hidden))])
        tweens = {}
        for kind in ("TweenPosition", "TweenAlpha", "TweenScale"):
            tweens[kind] = ids()
        nid, number = add("Number %d" % i, [{"type": "UILabel"}] + [
            {"type": kind, "id": cid, "enabled": False} for kind, cid in tweens.items()], kids=[arrow])
        numbers.append(number)
        fields.setdefault("hudTexts", []).append({"object": nid})
        fields.setdefault("hudDamageefficienncy", []).append({"object": aid})
        for kind, key in (("TweenPosition", "hudTextTweenPos"), ("TweenAlpha", "hudTextTweenAlpha"),
                          ("TweenScale", "hudTextTweenScale")):
            fields.setdefault(key, []).append({"component": tweens[kind]})
    children.append(add("HitNumbers", kids=numbers)[1])
    for field, kind, owner in TWEENS:
        cid = ids()
        tween = {"type": kind, "id": cid, "enabled": False}
        if kind == "TweenPosition" and owner in hud_layout.TWEEN_PATHS:
            start, end = hud_layout.TWEEN_PATHS[owner]
            tween["fields"] = {"from": [*start, 0], "to": [*end, 0]}
        by_field[owner].setdefault("components", []).append(tween)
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
        iid, ie = add("Icon %d" % i, [sprite("rank")], False)
        icons.append(ie)
        fields.setdefault("rankIconlari", []).append({"object": iid})
    grid_id = ids()
    grid_obj, grid = add("rankGrid", [{"type": "UIGrid", "id": grid_id, "fields": {"cellWidth": 40}}],
                         kids=stars + effects)
    fields["rankGrid"] = {"component": grid_id}
    children.append(grid)
    children.append(add("RankIcons", kids=icons)[1])

    # Scoreboard: "TDM/Scoreboard" with the two team tables (row i is child i of "Tablo", its flag object entry i
    # of playerFlags_A / playerFlags_B) and the totals; "FFA/FFAPanel/Tablo" for free-for-all rooms.
    def table():
        rows = []
        for i in range(SCORE_ROWS):
            cells, refs = [], {}
            for field, cell in (("rank", "Rank"), ("name", "Name"), ("kill", "Kill"), ("deaths", "Deaths")):
                cid, ce = add(cell, [{"type": "UILabel"}])
                cells.append(ce)
                refs[field] = {"object": cid}
            fid, fe = add("Flag", [sprite("")])
            cells.append(fe)
            refs["flag"] = {"object": fid}
            rows.append(add("Row %d" % i, [{"type": "PlayerInfo", "fields": refs}], kids=cells)[1])
        return add("Tablo", kids=rows)[1]

    def team_panel(panel, flags_field):
        flags = []
        for i in range(SCORE_ROWS):  # shown with their rows, whose own flag cells draw the country
            fid, fe = add("Flag %d" % i, [sprite("")], False)
            flags.append(fe)
            fields.setdefault(flags_field, []).append({"object": fid})
        return add(panel, kids=[table(), add("Flags", kids=flags)[1]])[1]

    def total(group, name):
        return add(group, kids=[add(name, [{"type": "UILabel"}])[1]])[1]

    board = by_field["PanelTDMscoreboard"]
    children.remove(board)
    board.setdefault("children", []).extend([
        team_panel("PolicePanel", "playerFlags_A"), team_panel("RebelPanel", "playerFlags_B"),
        total("TeamA", "PoliceScore"), total("TeamB", "RebelScore")])
    by_field["PanelTDM"].setdefault("children", []).append(board)
    by_field["scoreboardPanelFFA"].setdefault("children", []).append(add("FFAPanel", kids=[table()])[1])
    # The team buttons are the score groups of the team scoreboard; free-for-all has its join button.
    for group in board["children"]:
        for name, method, position in TEAM_BUTTONS:
            if group["name"] == name:
                group["components"] = [sprite("button"), click(method), {"type": "UICollider"}]
                group["position"] = [position[0], position[1], 0]
    name, method, position = FFA_JOIN
    _oid, join = add(name, [sprite("button"), click(method), {"type": "UICollider"}])
    join["position"] = [position[0], position[1], 0]
    by_field["scoreboardPanelFFA"]["children"].append(join)

    # The between-rounds screen's offers go with it: a respawn hides the screen, not each offer.
    for name in NATIVE_OFFERS:
        children.remove(by_field[name])
        by_field["nativeEkrani"].setdefault("children", []).append(by_field[name])

    round_flow_parts(add, by_field, fields)
    captions = {name: key for name, key, *_texts in BUTTON_CAPTIONS}

    def add_captions(entries):
        for entry in entries:
            if entry["name"] in captions:
                key = captions[entry["name"]]
                entry.setdefault("children", []).append(add("Text " + key, [
                    {"type": "UILabel"}, {"type": "UILocalize", "fields": {"key": key}}])[1])
            if entry["name"] in CROSSHAIR_BUTTON_COLOURS:
                entry["components"][0]["fields"]["color"] = CROSSHAIR_BUTTON_COLOURS[entry["name"]]
            add_captions(entry.get("children", []))
    add_captions(children)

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
    def retarget(entry):
        for comp in entry.get("components", []):
            for key in ("onPress", "onRelease", "onClick", "onSubmit", "onFinished"):
                for d in comp.get("fields", {}).get(key, []):
                    d["target"] = {"object": root["id"]}
        for kid in entry.get("children", []):
            retarget(kid)
    for entry in children:
        retarget(entry)
    hud_layout.apply(root)
    return root


def round_flow_parts(add, by_field, fields):
    """Round-flow widgets: inside the selection window, the parts it shows only until the first spawn."""
    oid, entry = add("FirstTimeElements")
    by_field["selectCharacterWindow"].setdefault("children", []).append(entry)
    fields["firstTimeCharacterSelectionElements"] = {"object": oid}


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
    # Thin bars and clear hit images from the start, as the match controller's set-up leaves them.
    bars = [image("Crosshair %d" % j) for j in range(4)]
    bar_ids = []
    for b in bars:
        b["id"] = ids()
        bar_ids.append(b["id"])
        b["components"][0]["fields"] = {"sizeDelta": [1, 7], "pivot": [0.5, 0]}
    hits = [image("HitDetector %d" % i) for i in range(4)]
    for h in hits:
        h["components"][1]["fields"]["color"] = [1, 1, 1, 0]
    knob = image("Moviment Button", ATLAS + "/joystick_knob")
    knob["components"][0]["fields"] = {"sizeDelta": [150, 150]}
    circle = image("Moviment Circle", ATLAS + "/joystick_base")
    circle["components"][0]["fields"] = {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                         "anchoredPosition": [5, 5], "sizeDelta": [150, 150]}
    return cid, {"name": "Canvas", "id": cid, "components": [{"type": "Canvas"}], "children": [
        {"name": "CrosshairRoot", "components": [{"type": "RectTransform"}], "children": bars},
        *hits, circle, knob]}, bar_ids


def menu_layout_editor(ids):
    """The menu scene's "UI Root" with the button layout editor (six button sprites, save and defaults buttons),
    the entry panel it returns to and the country selection it opens for a profile without a country."""
    root_id = ids()

    def button(name, method):
        return {"name": name, "components": [sprite_entry("button"), {"type": "UIButton", "fields": {
            "onClick": [{"target": {"object": root_id}, "method": method}]}}, {"type": "UICollider"}]}

    sprites, refs = [], {}
    for field, art in (("fireSprite", "fire"), ("aimSprite", "aim"), ("reloadSprite", "reload"),
                       ("weaponSprite", "button"), ("jumpSprite", "jump"), ("healthSprite", "health")):
        sid = ids()
        sprites.append({"name": field, "id": sid, "components": [sprite_entry(art), {"type": "UICollider"},
                                                                 {"type": "UIDragObject"}]})
        refs[field] = {"object": sid}
    panel_id, entry_id, stats_id, countries_id = ids(), ids(), ids(), ids()
    refs.update({"kontrolSettingPanel": {"object": panel_id}, "girisPanel": {"object": entry_id}})
    panel = {"name": "KontrolSettings", "id": panel_id, "active": False,
             "children": sprites + [button("Save", "KontrolKaydet"), button("Defaults", "DefaultAyarlar")]}
    return {"name": "UI Root", "id": root_id, "components": [
        {"type": "UIRoot", "fields": {"manualHeight": 720}},
        {"type": "ControlSettings", "fields": refs},
        {"type": "UlkeSecim", "fields": {"girisPanelGO": {"object": entry_id}, "statisticPanel": {"object": stats_id},
                                         "ulkeSecPanel": {"object": countries_id}}}],
        "children": [panel, {"name": "GirisPanel", "id": entry_id},
                     {"name": "IstatistikPanel", "id": stats_id, "active": False},
                     {"name": "UlkeSecimPanel", "id": countries_id, "active": False}]}


def tutor_box(position, size=(6, 4, 6)):
    """The tutorial map's trigger volume that starts the fire step when the player walks in."""
    return {"name": "TutorBox", "position": list(position), "components": [
        {"type": "BoxCollider", "id": 1, "fields": {"isTrigger": True, "size": list(size)}},
        {"type": "TutorBox", "fields": {"boxColider": {"component": 1}}}]}


def probs_pool(ids, health_kit_position, money_bag_position):
    """The map's rewarded-video health kit and money bag under the pick-up pool that the HUD hides them by."""
    kit, bag = ids(), ids()
    return {"name": "ProbsPoolManager", "components": [
        {"type": "ProbsPoolManager", "fields": {"healthKit": {"object": kit}, "moneyBags": {"object": bag}}}],
        "children": [{"name": "HealthKit", "id": kit, "position": list(health_kit_position)},
                     {"name": "MoneyBag", "id": bag, "position": list(money_bag_position)}]}


def sprite_entry(name):
    return {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": name}}


def room_ui_component():
    return {"type": "RoomUI", "fields": {"whiteTexture": ATLAS + "/bar", "hitDetectorTexture": ATLAS + "/fade",
                                         "navigationButton": ATLAS + "/joystick_knob"}}


# ---- scene services the HUD calls: the sound hub and the effect service, templates placed in each map ----
SOUND_TEMPLATE = "SoundController"
PARTICLE_TEMPLATE = "ParticleManager"
# Named one-shot clips of the sound hub (silent placeholders of a fixed length under audio/Hud/).
SOUND_CLIPS = [
    "hitmarker", "hitmarker_head", "negative", "singleplayerEnd", "ammoPickUp", "armorPickUp", "rankStarDown",
    "rank", "casino", "coinSeveral", "openingCase", "spray", "gem", "tutor", "screenshot", "upgrade",
    "upgradeFailed", "victory", "defeat", "draw", "kill", "metalHit", "gorevTamam", "time", "health", "roundEnd",
    "armory", "equip", "registerCash", "lvlUp", "headShot", "firstBlood", "clickSound", "coinHitSound", "zafer",
    "aimON", "aimOFF", "show_weapon", "chooseMap", "odul", "timeIsUp", "hediye", "spin", "youLose", "gameOver"]
SOUND_LISTS = {"combolar": 8, "kills": 1, "starts": 1, "sayac": 3}
CLIP_SECONDS = 0.2


def sound_clips():
    names = SOUND_CLIPS + ["%s%d" % (key, i) for key, n in SOUND_LISTS.items() for i in range(n)]
    out = {"Hud/" + n: {"length": CLIP_SECONDS, "frequency": 44100, "channels": 1} for n in names}
    out[MUSIC_CLIP] = {"length": 30.0, "frequency": 44100, "channels": 1}
    return out


def sound_template():
    ids = Ids()
    root_id, one_a, one_b, end, tick = ids(), ids(), ids(), ids(), ids()
    fields = {n: "Hud/" + n for n in SOUND_CLIPS}
    for key, n in SOUND_LISTS.items():
        fields[key] = ["Hud/%s%d" % (key, i) for i in range(n)]
    fields["audioSources"] = [{"component": one_a}, {"component": one_b}]
    fields["ayarlanacakKaynaklar"] = [{"component": one_a}, {"component": one_b}]
    fields["backgroundGameEnd"] = {"component": end}
    fields["tiktok"] = {"component": tick}

    def source(name, cid, extra=None):
        f = {"playOnAwake": False}
        f.update(extra or {})
        return {"name": name, "components": [{"type": "AudioSource", "id": cid, "fields": f}]}
    return {"name": SOUND_TEMPLATE, "id": root_id, "components": [{"type": "SoundController", "fields": fields}],
            "children": [source("OneShot 0", one_a), source("OneShot 1", one_b),
                         source("EndMusic", end, {"clip": "Hud/singleplayerEnd"}),
                         source("Tick", tick, {"clip": "Hud/time", "loop": True})]}


def particle_template():
    ids = Ids()
    root_id = ids()
    fields, kids = {}, []
    for go_field, ps_field in (("cashGO", "cash"), ("confettiGO", "confetti"), ("killCashGO", "killCashParticle"),
                               ("recoveryGO", "recoveryParticle"), (None, "levelUpParticle")):
        oid, pid = ids(), ids()
        kids.append({"name": ps_field, "id": oid, "active": go_field is None, "components": [
            {"type": "ParticleSystem", "id": pid, "fields": {"playOnAwake": False, "loop": False, "duration": 1,
                                                              "startLifetime": 1}}]})
        if go_field:
            fields[go_field] = {"object": oid}
        fields[ps_field] = {"component": pid}
    return {"name": PARTICLE_TEMPLATE, "id": root_id, "components": [{"type": "ParticleManager", "fields": fields}],
            "children": kids}


def scene_services():
    """The sound hub and the effect service placed in a map scene."""
    return [{"template": SOUND_TEMPLATE, "name": "SoundController"},
            {"template": PARTICLE_TEMPLATE, "name": "ParticleManager"}]


def text(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def files():
    out = {
        CONTENT / "templates" / (TEMPLATE + ".json"): text(hud_template()),
        CONTENT / "assets" / "RewardSystemData.json": text(reward_data()),
        CONTENT / "assets" / "UlkeInfo.json": text(ulke_info()),
        CONTENT / "templates" / (SOUND_TEMPLATE + ".json"): text(sound_template()),
        CONTENT / "templates" / (PARTICLE_TEMPLATE + ".json"): text(particle_template()),
    }
    for name, clip in sound_clips().items():
        out[CONTENT / "audio" / (name + ".json")] = text(clip)
    for name, asset in perk_assets().items():
        out[CONTENT / "assets" / (name + ".json")] = text(asset)
    for lang, table in localisation_tables().items():
        out[CONTENT / "localization" / (lang + ".json")] = text(table)
    return out


def main(argv):
    return write_or_check(files(), ROOT, "scripts/content/hud_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
