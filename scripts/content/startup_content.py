#!/usr/bin/env python3
"""Generates the start-up scene "Splash": the foundation's persistent services, the start-up controller with
its title, privacy, login and loading panels, the login manager, the login panel with its sign-in and sign-up
areas, the update prompt, the push-message manager and the web relay client; then the entries other
subsystems list in content/scenes/parts/Splash.*.json (sorted by file name), as root objects.

    startup_content.py           writes the files under content/
    startup_content.py --check   exits 1 when a checked-in file differs from what would be written
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from generated import localisation_tables, write_or_check  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
ATLAS = "Hud"
PASSWORD = "Password"  # UIInput's masked input type

# ---- the foundation's services (kept as they stand) ----


def full_rect():
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
                                                "sizeDelta": [0, 0]}}


def foundation_objects():
    return [
        {"name": "SaveManager", "components": [{"type": "SaveManager", "fields": {"IsDontDestroyOnLoad": True}}]},
        {"name": "GameDataManager",
         "components": [{"type": "GameDataManager", "fields": {"gameDataBuild": "GameDataBuild"}}]},
        {"name": "CharacterManager", "components": [{"type": "CharacterManager", "fields": {"characterStats": []}}]},
        {"name": "RemoteSettingsManager", "components": [{"type": "RemoteSettingsManager", "fields": {
            "PRO": False, "settingVersion": "v1.0d", "weaponStats": [], "rewardSystemData": "RewardSystemData"}}]},
        {"name": "QuestController", "components": [{"type": "QuestController"}]},
        {"name": "RankCounter", "components": [{"type": "RankCounter"}]},
        {"name": "AdPlacements", "components": [{"type": "AdPlacements"}]},
        {"name": "NetworkEventListener",
         "components": [{"type": "NetworkEventListener", "fields": {"IsDontDestroyOnLoad": True}}]},
        {"name": "ScreenFader", "id": 100, "components": [
            full_rect(), {"type": "Canvas", "fields": {"sortingOrder": 200}},
            {"type": "Image", "id": 101, "fields": {"color": [0, 0, 0, 0], "raycastTarget": False}},
            {"type": "ScreenFader", "fields": {"IsDontDestroyOnLoad": True, "fadeImage": {"component": 101},
                                               "defaultDuration": 0.4}}]},
        {"name": "RaycastBlocker", "components": [
            full_rect(), {"type": "Canvas", "fields": {"sortingOrder": 150}},
            {"type": "RaycastBlocker", "fields": {"IsDontDestroyOnLoad": True, "blocker": {"object": 111}}}],
         "children": [{"name": "Blocker", "id": 111, "components": [
             full_rect(), {"type": "Image", "fields": {"color": [0, 0, 0, 0], "raycastTarget": True}}]}]},
    ]

# ---- the start-up screens ----

# Object ids of the start-up screens (below 20000; other subsystems' entries use their own ranges).
SPLASH, LOGIN_MANAGER, VERSION, FIREBASE, RELAY, UI_ROOT = 1, 2, 3, 4, 5, 10
# Login panel: the panel, its sliding account panel, the two areas, five inputs.
LOGIN_PANEL, ACCOUNT_PANEL, SIGN_IN_AREA, SIGN_UP_AREA = 1000, 1001, 1002, 1003
SIGN_IN_USER, SIGN_IN_PASS, SIGN_UP_USER, SIGN_UP_PASS, SIGN_UP_REPASS = 1010, 1011, 1012, 1013, 1014
TITLE, PRIVACY_PANEL, LOADING_PANEL, LOADING_BAR, UPDATE_POPUP, VERSION_TEXT = 1100, 1101, 1102, 1103, 1104, 1105


# Static labels, by their English text: (localisation key, Turkish, Russian). A label showing one of these
# texts carries a UILocalize with its key; content/localization/parts/startup.json holds the three tables'
# entries. Input placeholders are left out: the input's label shows what is typed.
PRIVACY_TEXT = ("We use your data to run the game and its online services. "
                "Please read and accept our privacy policy to continue.")
TEXTS = {
    PRIVACY_TEXT: ("startup_privacy_text",
                   "Oyunu ve çevrim içi hizmetlerini çalıştırmak için verilerini kullanıyoruz. "
                   "Devam etmek için lütfen gizlilik politikamızı okuyup kabul et.",
                   "Мы используем ваши данные для работы игры и её онлайн-служб. "
                   "Чтобы продолжить, прочитайте и примите нашу политику конфиденциальности."),
    "Accept": ("startup_accept", "Kabul Et", "Принять"),
    "Privacy Policy": ("startup_privacy_policy", "Gizlilik Politikası", "Политика конфиденциальности"),
    "Loading": ("startup_loading", "Yükleniyor", "Загрузка"),
    "A new version of the game is available.": ("startup_update_text", "Oyunun yeni bir sürümü var.",
                                                "Доступна новая версия игры."),
    "Update": ("startup_update", "Güncelle", "Обновить"),
    "Sign In": ("startup_sign_in", "Giriş Yap", "Войти"),
    "Sign Up": ("startup_sign_up", "Kayıt Ol", "Регистрация"),
    "Register": ("startup_register", "Kaydol", "Зарегистрироваться"),
    "Back": ("startup_back", "Geri", "Назад"),
    "Play as Guest": ("startup_guest", "Misafir Olarak Oyna", "Играть как гость"),
    "Facebook": ("startup_facebook", "Facebook", "Facebook"),
}


class Widgets:
    """Widget entries under the UI root; labels and button targets by object id."""

    def __init__(self):
        self.next_id = 5000

    def id(self):
        self.next_id += 1
        return self.next_id

    # A caption one line high (the labels' font size of 20 at 1.2 lines) sits in the middle of its button: a label
    # draws its text from its top edge.
    ONE_LINE = 24

    def label(self, name, text, position=(0, 0), size=(400, 40), oid=None, localised=True):
        components = [{"type": "UILabel", "fields": {"text": text, "width": size[0], "height": size[1],
                                                     "alignment": "Center", "depth": 3}}]
        if localised and text in TEXTS:
            components.append({"type": "UILocalize", "fields": {"key": TEXTS[text][0]}})
        return {"name": name, "id": oid or self.id(), "position": [position[0], position[1], 0],
                "components": components}

    def button(self, name, text, target, method, position=(0, 0), size=(260, 60)):
        return {"name": name, "id": self.id(), "position": [position[0], position[1], 0], "components": [
            {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": size[0],
                                            "height": size[1], "depth": 2}},
            {"type": "UIButton", "fields": {"onClick": [{"target": {"object": target}, "method": method}]}},
            {"type": "UICollider"}],
            "children": [self.label("Label", text, size=(size[0], self.ONE_LINE))]}

    def input(self, name, oid, placeholder, position, password=False):
        label_id = self.id()
        fields = {"label": {"object": label_id}, "defaultText": placeholder}
        if password:
            fields["inputType"] = PASSWORD
        return {"name": name, "id": oid, "position": [position[0], position[1], 0], "components": [
            {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": 360, "height": 54,
                                            "depth": 2}},
            {"type": "UIInput", "fields": fields}, {"type": "UICollider"}],
            "children": [self.label("Label", placeholder, size=(340, self.ONE_LINE), oid=label_id, localised=False)]}

    def panel(self, name, oid, children, active=True, position=(0, 0)):
        entry = {"name": name, "id": oid, "position": [position[0], position[1], 0], "children": children}
        if not active:
            entry["active"] = False
        return entry


def login_panel(w):
    sign_in = w.panel("SignInArea", SIGN_IN_AREA, [
        w.input("UsernameInput", SIGN_IN_USER, "Username", (0, 90)),
        w.input("PasswordInput", SIGN_IN_PASS, "Password", (0, 20), password=True),
        w.button("SignInButton", "Sign In", LOGIN_PANEL, "OnClickSignInButtonOnQuarnelLogin", (0, -60)),
        w.button("GoToSignUpButton", "Sign Up", LOGIN_PANEL, "OnClickGoToSignUpPanelButtonOnQuarnelLogin",
                 (0, -130)),
    ])
    sign_up = w.panel("SignUpArea", SIGN_UP_AREA, [
        w.input("UsernameInput", SIGN_UP_USER, "Username", (0, 120)),
        w.input("PasswordInput", SIGN_UP_PASS, "Password", (0, 50), password=True),
        w.input("RePasswordInput", SIGN_UP_REPASS, "Password again", (0, -20), password=True),
        w.button("SignUpButton", "Register", LOGIN_PANEL, "OnClickSignUpButtonOnQuarnelLogin", (0, -90)),
        w.button("BackButton", "Back", LOGIN_PANEL, "OnClickBackButtonOnQuarnelLogin", (0, -160)),
    ], active=False)
    manager = {"type": "LoginUIManager", "fields": {
        "quarnelLoginPanelTransform": {"object": ACCOUNT_PANEL},
        "quarnelLoginSignInArea": {"object": SIGN_IN_AREA}, "quarnelLoginSignUpArea": {"object": SIGN_UP_AREA},
        "quarnelLoginSignInAreaUsernameInput": {"object": SIGN_IN_USER},
        "quarnelLoginSignInAreaPasswordInput": {"object": SIGN_IN_PASS},
        "quarnelLoginSignUpAreaUsernameInput": {"object": SIGN_UP_USER},
        "quarnelLoginSignUpAreaPasswordInput": {"object": SIGN_UP_PASS},
        "quarnelLoginSignUpAreaRePasswordInput": {"object": SIGN_UP_REPASS},
        "quarnelLoginAreaTweenDuration": 0.2}}
    return {"name": "LoginPanel", "id": LOGIN_PANEL, "active": False, "components": [manager], "children": [
        w.panel("AccountPanel", ACCOUNT_PANEL, [sign_in, sign_up], position=(0, 40)),
        w.button("GuestButton", "Play as Guest", LOGIN_PANEL, "OnClickLoginAsGuestButton", (-200, -280)),
        w.button("FacebookButton", "Facebook", LOGIN_PANEL, "OnClickLoginAsFacebookButton", (200, -280)),
    ]}


def splash_objects():
    w = Widgets()
    privacy = w.panel("PrivacyPanel", PRIVACY_PANEL, [
        w.label("PrivacyText", PRIVACY_TEXT, (0, 80), (800, 160)),
        w.button("AcceptButton", "Accept", SPLASH, "AcceptPrivacy", (140, -120)),
        w.button("PolicyButton", "Privacy Policy", SPLASH, "ReadPolicy", (-140, -120)),
    ], active=False)
    loading = w.panel("LoadingPanel", LOADING_PANEL, [
        w.label("LoadingText", "Loading", (0, -240)),
        {"name": "LoadingBar", "id": LOADING_BAR, "position": [0, -290, 0], "components": [
            {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "health_back", "width": 600, "height": 24,
                                            "depth": 2}},
            {"type": "UIProgressBar", "fields": {"value": 0}}]},
    ], active=False)
    update = w.panel("UpdatePopUp", UPDATE_POPUP, [
        w.label("UpdateText", "A new version of the game is available.", (0, 60), (600, 80)),
        w.button("UpdateButton", "Update", VERSION, "UpdateGame", (0, -60)),
    ], active=False)
    ui_root = {"name": "UI Root", "id": UI_ROOT, "components": [{"type": "UIRoot", "fields": {"manualHeight": 720}}],
               "children": [w.label("GameTitle", "", (0, 280), (800, 80), oid=TITLE), privacy, login_panel(w),
                            loading, update, w.label("VersionText", "", (560, -330), (200, 30), oid=VERSION_TEXT)]}
    splash = {"name": "SplashScene", "id": SPLASH, "components": [{"type": "SplashScene", "fields": {
        "gameTitle": {"object": TITLE}, "loadingGO": {"object": LOADING_PANEL}, "loginGo": {"object": LOGIN_PANEL},
        "privacyGO": {"object": PRIVACY_PANEL}, "sliderDegeri": {"object": LOADING_BAR}}}]}
    return [
        # First in the scene: it clears an earlier visit's objects before this scene's own services wake.
        splash,
        {"name": "LoginManager", "id": LOGIN_MANAGER, "components": [{"type": "LoginManager"}]},
        {"name": "VersionControl", "id": VERSION, "components": [{"type": "VersionControl", "fields": {
            "updatePopUp": {"object": UPDATE_POPUP}, "versionText": {"object": VERSION_TEXT},
            "girisEkrani": {"object": LOGIN_PANEL}}}]},
        {"name": "FirebaseManager", "id": FIREBASE,
         "components": [{"type": "FirebaseManager", "fields": {"IsDontDestroyOnLoad": True}}]},
        {"name": "WebServerCommunication", "id": RELAY, "components": [
            {"type": "WebServerCommunication", "fields": {"IsDontDestroyOnLoad": True, "WebServerURL": ""}}]},
    ], ui_root


def part_entries():
    """Entries of content/scenes/parts/Splash.*.json, sorted by file name."""
    entries = []
    for path in sorted((CONTENT / "scenes" / "parts").glob("Splash.*.json")):
        listed = json.loads(path.read_text(encoding="utf-8"))
        if not isinstance(listed, list):
            raise SystemExit("%s: expected a JSON list of object entries" % path.relative_to(ROOT))
        entries += listed
    return entries


def splash_scene():
    own, ui_root = splash_objects()
    return {"objects": own[:1] + foundation_objects() + own[1:] + [ui_root] + part_entries()}


def text(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def files():
    return {CONTENT / "scenes" / "Splash.json": text(splash_scene()),
            CONTENT / "localization" / "parts" / "startup.json": text(localisation_tables(TEXTS))}


def main(argv):
    return write_or_check(files(), ROOT, "scripts/content/startup_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
