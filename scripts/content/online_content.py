#!/usr/bin/env python3
"""Generates the online services' menu templates and their placement in the menu scene: the friends panel
(toggle button, friend rows and received requests in scroll views whose first child holds the rows, grids, the
hidden row templates and the add-friend area), the room search cache with its password area and the social
screen (login offers, log-out, referral screen with its 3 + 3 friend icons) and the hosted-room screens
(data holder with its network view, the hidden panel with its widgets and rows), listed as
template instances in content/scenes/parts/Menu.online.json (object ids 20000-29999).

    online_content.py           writes the files under content/
    online_content.py --check   exits 1 when a checked-in file differs from what would be written
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from generated import localisation_tables, write_or_check  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
ATLAS = "Hud"
FRIENDS_TEMPLATE = "FriendsPanel"
SEARCH_TEMPLATE = "SearchRoomManager"
SOCIAL_TEMPLATE = "FBscript"
HOST_TEMPLATE = "HostMenu"
HOST_VIEW_ID = 200  # the hosted-room screens' fixed network view in the menu scene
FIRST_ID = 20000  # this subsystem's ids in shared scenes
# The friends panel, the social screen, the room search's password area and the hosted-room screens are each
# their own UI root: their widgets are laid out in the same 720-high virtual units as the menu's.
UI_ROOT = {"type": "UIRoot", "fields": {"manualHeight": 720}}


# Static labels, by their English text: (localisation key, Turkish, Russian). A label or button showing one
# of these texts carries a UILocalize with its key; content/localization/parts/online.json holds the three
# tables' entries.
TEXTS = {
    "Friends": ("online_friends", "Arkadaşlar", "Друзья"),
    "Add Friend": ("online_add_friend", "Arkadaş Ekle", "Добавить друга"),
    "No friends yet": ("online_no_friends", "Henüz arkadaşın yok", "Друзей пока нет"),
    "Join": ("online_join", "Katıl", "Войти"),
    "Remove": ("online_remove", "Çıkar", "Удалить"),
    "Accept": ("online_accept", "Kabul Et", "Принять"),
    "Deny": ("online_deny", "Reddet", "Отклонить"),
    "Send": ("online_send", "Gönder", "Отправить"),
    "Close": ("online_close", "Kapat", "Закрыть"),
    "Invite": ("online_invite", "Davet Et", "Пригласить"),
    "Get 150 Gold": ("online_get_gold", "150 Altın Al", "Получить 150 золота"),
    "Check": ("online_check", "Kontrol Et", "Проверить"),
    "Log in": ("online_log_in", "Giriş Yap", "Войти"),
    "Log Out": ("online_log_out", "Çıkış Yap", "Выйти"),
    "Invite Friends": ("online_invite_friends", "Arkadaşlarını Davet Et", "Пригласить друзей"),
    "Public": ("online_public", "Herkese Açık", "Открытая"),
    "Private": ("online_private", "Özel", "Закрытая"),
    "Save": ("online_save", "Kaydet", "Сохранить"),
    "Ready": ("online_ready", "Hazır", "Готов"),
    "Start": ("online_start", "Başlat", "Начать"),
    "Kick": ("online_kick", "At", "Выгнать"),
    "Team 1": ("online_team_1", "Takım 1", "Команда 1"),
    "Team 2": ("online_team_2", "Takım 2", "Команда 2"),
}


class Tree:
    """Object entries of one template, ids local to the file."""

    def __init__(self):
        self.n = 0

    def id(self):
        self.n += 1
        return self.n

    def obj(self, name, components=(), children=(), active=True, position=(0, 0), oid=None):
        e = {"name": name, "id": oid or self.id()}
        if position != (0, 0):
            e["position"] = [position[0], position[1], 0]
        if components:
            e["components"] = list(components)
        if children:
            e["children"] = list(children)
        if not active:
            e["active"] = False
        return e

    def label(self, name, text="", position=(0, 0), width=300, oid=None, height=36):
        components = [{"type": "UILabel", "fields": {"text": text, "width": width, "height": height, "depth": 4}}]
        if text in TEXTS:
            components.append({"type": "UILocalize", "fields": {"key": TEXTS[text][0]}})
        return self.obj(name, components, position=position, oid=oid)

    def button(self, name, text, target, method, position=(0, 0), oid=None, width=180, height=50):
        return self.obj(name, [
            {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": width, "height": height,
                                            "depth": 3}},
            {"type": "UIButton", "fields": {"onClick": [{"target": {"object": target}, "method": method}]}},
            {"type": "UICollider"}], [self.label("Label", text, width=width - 20, height=min(36, height))],
            position=position, oid=oid)

    def input(self, name, placeholder, oid, position=(0, 0), password=False):
        label_id = self.id()
        fields = {"label": {"object": label_id}, "defaultText": placeholder}
        if password:
            fields["inputType"] = "Password"
        return self.obj(name, [
            {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": 360, "height": 50,
                                            "depth": 3}},
            {"type": "UIInput", "fields": fields}, {"type": "UICollider"}],
            [self.label("Label", placeholder, width=340, oid=label_id)], position=position, oid=oid)

    def scroll(self, name, oid, grid_id, rows, size):
        """A scroll view whose first child is the grid holding the rows."""
        grid = self.obj("Rows", [{"type": "UIGrid", "fields": {"arrangement": "Vertical", "cellWidth": size[0],
                                                               "cellHeight": 70}}], rows, oid=grid_id)
        return self.obj(name, [{"type": "UIScrollView", "fields": {"movement": "Vertical", "viewSize": list(size)}}],
                        [grid], oid=oid)


def friends_panel():
    t = Tree()
    root = t.id()
    ids = {k: t.id() for k in ("content", "requestsArea", "noFriends", "counts", "friendsScroll", "friendsGrid",
                               "requestsScroll", "requestsGrid", "friendRow", "requestRow", "addArea", "addInput")}
    # Friend row template: name, state, state line, join and remove buttons (handlers on the row).
    row = ids["friendRow"]
    row_user, row_status, row_join, row_remove, row_line = t.id(), t.id(), t.id(), t.id(), t.id()
    friend_row = t.obj("FriendRow", [
        {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": 560, "height": 64, "depth": 2}},
        {"type": "FriendBehaviour", "fields": {
            "usernameText": {"object": row_user}, "statusText": {"object": row_status},
            "joinRoomButton": {"object": row_join}, "removeFriendButton": {"object": row_remove},
            "statusLineImage": {"object": row_line}}}], [
        t.label("UsernameText", "", (-160, 10), 220, oid=row_user),
        t.label("StatusText", "OFFLINE", (-160, -16), 160, oid=row_status),
        t.obj("StatusLine", [{"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "health_fill", "width": 8,
                                                             "height": 60, "depth": 3}}], position=(-276, 0),
              oid=row_line),
        t.button("JoinRoomButton", "Join", row, "OnClickJoinRoomButton", (120, 0), row_join, 120),
        t.button("RemoveFriendButton", "Remove", row, "OnClickRemoveFriendButton", (230, 0), row_remove, 100),
    ], active=False, oid=row)
    req = ids["requestRow"]
    req_user = t.id()
    request_row = t.obj("FriendRequestRow", [
        {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": 560, "height": 64, "depth": 2}},
        {"type": "FriendRequestBehaviour", "fields": {"usernameText": {"object": req_user}}}], [
        t.label("UsernameText", "", (-140, 0), 240, oid=req_user),
        t.button("AcceptButton", "Accept", req, "OnClickAcceptRequest", (110, 0), width=120),
        t.button("DenyButton", "Deny", req, "OnClickDenyRequest", (230, 0), width=100),
    ], active=False, oid=req)
    add_area = t.obj("AddFriendArea", children=[
        t.input("NameInput", "Player name", ids["addInput"], (0, 40)),
        t.button("SendButton", "Send", root, "OnClickAddFriendAreaAddFriendButton", (-100, -30)),
        t.button("CloseButton", "Close", root, "CloseAddFriendArea", (100, -30)),
    ], active=False, position=(0, -250), oid=ids["addArea"])
    content = t.obj("Content", children=[
        t.label("FriendsCountsText", "0/0", (200, 250), 120, oid=ids["counts"]),
        t.label("NoFriendsText", "No friends yet", (0, 120), 400, oid=ids["noFriends"]),
        t.scroll("FriendsScrollView", ids["friendsScroll"], ids["friendsGrid"], [friend_row], (560, 360)),
        t.obj("FriendRequestsArea", children=[
            t.scroll("RequestsScrollView", ids["requestsScroll"], ids["requestsGrid"], [request_row], (560, 140))],
            position=(0, -160), oid=ids["requestsArea"]),
        t.button("AddFriendButton", "Add Friend", root, "ShowAddFriendArea", (-200, 250)),
        add_area,
    ], oid=ids["content"])
    manager = {"type": "FriendsMenuUIManager", "fields": {
        "content": {"object": ids["content"]}, "FriendRequestsArea": {"object": ids["requestsArea"]},
        "noFriendsText": {"object": ids["noFriends"]}, "friendsCountsText": {"object": ids["counts"]},
        "friendsPanelScrollRect": {"object": ids["friendsScroll"]},
        "friendsRequestsPanelScrollRect": {"object": ids["requestsScroll"]},
        "friendsPanelGrid": {"object": ids["friendsGrid"]}, "friendsRequestsPanelGrid": {"object": ids["requestsGrid"]},
        "spawnableFriendItem": {"object": ids["friendRow"]},
        "spawnableFriendRequestItem": {"object": ids["requestRow"]},
        "addFriendArea": {"object": ids["addArea"]}, "addFriendAreaInputField": {"object": ids["addInput"]}}}
    # The toggle sits in the top strip between the player's flag and the social screen's buttons; the open panel
    # stays below that strip.
    return t.obj(FRIENDS_TEMPLATE, [UI_ROOT, manager], [
        t.button("FriendsButton", "Friends", root, "SetActiveFriends", (-445, TOP_STRIP_Y), width=100,
                 height=TOP_STRIP_HEIGHT), content], oid=root)


def search_room_manager():
    t = Tree()
    root, area, field = t.id(), t.id(), t.id()
    return t.obj(SEARCH_TEMPLATE, [UI_ROOT, {"type": "SearchRoomManager", "fields": {
        "enterRoomPasswordArea": {"object": area}, "enterRoomPasswordAreaInputField": {"object": field}}}], [
        t.obj("EnterRoomPasswordArea", children=[t.input("PasswordInput", "Room password", field, password=True)],
              active=False, oid=area)], oid=root)


# The strip along the screen's top edge that no menu screen puts a control in (the shop's tabs end below it,
# the main screen's exchange button begins right of x 300): the friends toggle and the social row.
TOP_STRIP_Y, TOP_STRIP_HEIGHT = 340, 36

MODAL_DEPTH = 40  # the referral screen's widgets, above the menu's screens


def raise_depth(entry, by):
    """Adds `by` to the depth of every widget in an entry's tree."""
    for c in entry.get("components", []):
        if "depth" in c.get("fields", {}):
            c["fields"]["depth"] += by
    for child in entry.get("children", []):
        raise_depth(child, by)


def social_screen():
    """The menu's social screen: login offers, log-out button, id and score labels, the referral screen with
    its progress label, invite and reward buttons and three completed and three pending friend icons."""
    t = Tree()
    root = t.id()
    ids = {k: t.id() for k in ("menuLogOn", "referLogOn", "settingLogOut", "userID", "scoreText", "referPrize",
                               "giris", "perde", "maskot", "referDetay", "invite", "getGolds")}
    completed = [t.id() for _ in range(3)]
    pending = [t.id() for _ in range(3)]

    def icon(name, oid, sprite, x):
        return t.obj(name, [{"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": sprite, "width": 40,
                                                            "height": 40, "depth": 4}}], position=(x, 60), oid=oid)

    refer = t.obj("ReferPrizeEkrani", children=[
        t.label("ReferDetay", "0/0", (0, 120), 200, oid=ids["referDetay"]),
        *[icon("Completed%d" % i, c, "health_fill", -60 + 60 * i) for i, c in enumerate(completed)],
        *[icon("Pending%d" % i, p, "health_back", -60 + 60 * i) for i, p in enumerate(pending)],
        t.obj("InviteButton", children=[t.button("Button", "Invite", root, "ShareNative")], oid=ids["invite"]),
        t.obj("GetGoldsButton", children=[t.button("Button", "Get 150 Gold", root, "Get150Coins")],
              active=False, oid=ids["getGolds"]),
        t.button("CheckButton", "Check", root, "CheckFriendReferSystem", (0, -80)),
        t.button("CloseButton", "Close", root, "ReferEkraniKapa", (0, -150)),
        t.obj("ReferLogOn", children=[t.button("Button", "Log in", root, "FacebookLoginWithReward")],
              position=(0, -220), oid=ids["referLogOn"]),
    ], active=False, oid=ids["referPrize"])
    raise_depth(refer, MODAL_DEPTH)
    fields = {
        "menuLogOn": {"object": ids["menuLogOn"]}, "referLogOn": {"object": ids["referLogOn"]},
        "settingLogOut": {"object": ids["settingLogOut"]}, "userID": {"object": ids["userID"]},
        "scoreText": {"object": ids["scoreText"]}, "referPrizeEkrani": {"object": ids["referPrize"]},
        "girisEkrani": {"object": ids["giris"]}, "perde": {"object": ids["perde"]},
        "maskot": {"object": ids["maskot"]}, "referDetay": {"object": ids["referDetay"]},
        "inviteButton": {"object": ids["invite"]}, "getGoldsButton": {"object": ids["getGolds"]},
        "arkadasCompletedIcons": [{"object": c} for c in completed],
        "arkadasProgressIcons": [{"object": p} for p in pending]}
    # One row in the top strip, left to right after the friends toggle: log-in, invite, log-out, id and score.
    y, h = TOP_STRIP_Y, TOP_STRIP_HEIGHT
    return t.obj(SOCIAL_TEMPLATE, [UI_ROOT, {"type": "FBscript", "fields": fields}], [
        t.obj("MenuLogOn", children=[t.button("Button", "Log in", root, "FacebookLoginWithReward", width=120,
                                              height=h)],
              position=(-330, y), oid=ids["menuLogOn"]),
        t.obj("SettingLogOut", children=[t.button("Button", "Log Out", root, "LogOut", width=120, height=h)],
              position=(-40, y), oid=ids["settingLogOut"]),
        t.label("UserID", "", (100, y), 150, oid=ids["userID"], height=h),
        t.label("ScoreText", "", (240, y), 120, oid=ids["scoreText"], height=h),
        t.button("ReferButton", "Invite Friends", root, "ReferEkraniAc", (-185, y), width=160, height=h),
        t.obj("GirisEkrani", oid=ids["giris"]),
        # The curtain behind the referral screen: it dims the menu and takes its touches.
        t.obj("Perde", [{"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": 4000,
                                                         "height": 4000, "depth": MODAL_DEPTH - 1,
                                                         "color": [0, 0, 0, 0.6]}},
                        {"type": "UICollider", "fields": {"fullScreen": True}}], active=False, oid=ids["perde"]),
        t.obj("Maskot", oid=ids["maskot"]),
        refer,
    ], oid=root)


def host_menu():
    """The hosted-room screens: the room's data holder with the network view both its remote calls go
    through, and the hidden panel with map preview, room description, bots toggle, public and private
    buttons, password input and save button, chat, two team areas with join buttons and the hidden
    waiting-player row, ready and start buttons, countdown and the invite-friend area with its hidden row."""
    t = Tree()
    root, panel = t.id(), t.id()
    ids = {k: t.id() for k in (
        "mapPreview", "roomInfoText", "botsToggle", "publicButton", "privateButton", "passwordInput",
        "savePasswordButton", "chatText", "chatInput", "team1Area", "team2Area", "team1JoinButton",
        "team2JoinButton", "playerRowTemplate", "readyButton", "startButton", "countdownText", "inviteFriendArea",
        "inviteRowTemplate")}

    def plain_button(name, text, oid, position, width=180):
        """A button of these screens: they start nothing, so it names no handler."""
        return t.obj(name, [
            {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": width, "height": 50,
                                            "depth": 3}},
            {"type": "UIButton"}, {"type": "UICollider"}], [t.label("Label", text, width=width - 20)],
            position=position, oid=oid)

    def toggle(name, oid, position):
        return t.obj(name, [
            {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": 40, "height": 40,
                                            "depth": 3}},
            {"type": "UIToggle"}, {"type": "UICollider"}], position=position, oid=oid)

    row = ids["playerRowTemplate"]
    kick, image, name, master, ready = t.id(), t.id(), t.id(), t.id(), t.id()
    player_row = t.obj("LobbyPlayerRow", [
        {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": 300, "height": 50, "depth": 2}},
        {"type": "LobbyPlayerBehaviour", "fields": {
            "kickButton": {"object": kick}, "profileImage": {"object": image}, "usernameText": {"object": name},
            "masterIcon": {"object": master}, "isReadyToggle": {"object": ready}}}], [
        t.obj("ProfileImage", [{"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "icon", "width": 40,
                                                               "height": 40, "depth": 3}}], position=(-125, 0),
              oid=image),
        t.label("UsernameText", "", (-20, 0), 160, oid=name),
        t.obj("MasterIcon", [{"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "star", "width": 30,
                                                             "height": 30, "depth": 3}}], position=(80, 0),
              oid=master),
        toggle("IsReadyToggle", ready, (115, 0)),
        t.button("KickButton", "Kick", row, "OnClickKickButton", (120, 0), kick, 60),
    ], active=False, oid=row)
    invite = ids["inviteRowTemplate"]
    invite_name, invite_button = t.id(), t.id()
    invite_row = t.obj("InviteFriendRow", [
        {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": "button", "width": 300, "height": 50, "depth": 2}},
        {"type": "InvitePlayerToRoomBehaviour", "fields": {
            "usernameText": {"object": invite_name}, "inviteButton": {"object": invite_button}}}], [
        t.label("UsernameText", "", (-50, 0), 180, oid=invite_name),
        t.button("InviteButton", "Invite", invite, "OnClickInviteButton", (100, 0), invite_button, 90),
    ], active=False, oid=invite)

    def team(label, area, join, x):
        return t.obj(label, children=[
            t.label("TeamName", label.replace("Team", "Team "), (0, 150), 200),
            plain_button("JoinButton", "Join", join, (0, -160), 140)], position=(x, 40), oid=area)

    manager = {"type": "HostMenuUIManager", "fields": {k: {"object": v} for k, v in ids.items()}}
    panel_entry = t.obj("HostRoomPanel", [manager], [
        t.obj("MapPreview", [{"type": "UITexture", "fields": {"width": 240, "height": 135, "depth": 3}}],
              position=(-460, 220), oid=ids["mapPreview"]),
        t.label("RoomInfoText", "", (-460, 110), 260, oid=ids["roomInfoText"]),
        toggle("BotsToggle", ids["botsToggle"], (-540, 60)),
        plain_button("PublicButton", "Public", ids["publicButton"], (-520, 0), 120),
        plain_button("PrivateButton", "Private", ids["privateButton"], (-390, 0), 120),
        t.input("PasswordInput", "Room password", ids["passwordInput"], (-460, -60), password=True),
        plain_button("SavePasswordButton", "Save", ids["savePasswordButton"], (-460, -120), 120),
        t.label("ChatText", "", (-460, -200), 300, oid=ids["chatText"]),
        t.input("ChatInput", "Message", ids["chatInput"], (-460, -260)),
        team("Team1", ids["team1Area"], ids["team1JoinButton"], -40),
        team("Team2", ids["team2Area"], ids["team2JoinButton"], 280),
        player_row,
        plain_button("ReadyButton", "Ready", ids["readyButton"], (120, -280)),
        plain_button("StartButton", "Start", ids["startButton"], (320, -280)),
        t.label("CountdownText", "", (120, 300), 200, oid=ids["countdownText"]),
        t.obj("InviteFriendArea", children=[t.label("Title", "Invite Friends", (0, 150), 240), invite_row],
              position=(520, 40), oid=ids["inviteFriendArea"]),
    ], active=False, oid=panel)
    return t.obj(HOST_TEMPLATE, [
        UI_ROOT, {"type": "NetworkView", "fields": {"viewID": HOST_VIEW_ID}},
        {"type": "HostMenuManager", "fields": {"hostMenuUIManager": {"object": panel}}}], [panel_entry], oid=root)


def menu_entries():
    return [{"template": FRIENDS_TEMPLATE, "name": FRIENDS_TEMPLATE, "id": FIRST_ID},
            {"template": SEARCH_TEMPLATE, "name": SEARCH_TEMPLATE, "id": FIRST_ID + 1},
            {"template": SOCIAL_TEMPLATE, "name": SOCIAL_TEMPLATE, "id": FIRST_ID + 2},
            {"template": HOST_TEMPLATE, "name": HOST_TEMPLATE, "id": FIRST_ID + 3}]


def text(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def files():
    return {CONTENT / "templates" / (FRIENDS_TEMPLATE + ".json"): text(friends_panel()),
            CONTENT / "templates" / (SEARCH_TEMPLATE + ".json"): text(search_room_manager()),
            CONTENT / "templates" / (SOCIAL_TEMPLATE + ".json"): text(social_screen()),
            CONTENT / "templates" / (HOST_TEMPLATE + ".json"): text(host_menu()),
            CONTENT / "scenes" / "parts" / "Menu.online.json": text(menu_entries()),
            CONTENT / "localization" / "parts" / "online.json": text(localisation_tables(TEXTS))}


def main(argv):
    return write_or_check(files(), ROOT, "scripts/content/online_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
