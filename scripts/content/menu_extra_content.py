#!/usr/bin/env python3
"""Generates two small menu pieces and their placement in the menu scene: the information panel that scrolls
itself (`InfoPanel` on a panel with a scroll view and its scroll bar) and the weapon turntable (the camera and
light that show the shop's weapon scene, whose collider carries `RotateWithFinger`), listed as template instances in
content/scenes/parts/Menu.menu-extra.json (object ids 50000-59999). Rerun menu_content.py after a change so the
menu scene takes the new placements.

    menu_extra_content.py           writes the files under content/
    menu_extra_content.py --check   exits 1 when a checked-in file differs from what would be written
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from generated import write_or_check  # noqa: E402
from menu_texts import INFO_TEXTS  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
ATLAS = "Hud"
INFO_TEMPLATE = "MenuInfoPanel"
TURNTABLE_TEMPLATE = "WeaponTurntable"
FIRST_ID = 50000  # menu extras' ids in shared scenes

# The panel: 360 x 170 at the lower left of the screen; the view shows 150 of the lines' 36 each.
INFO_POSITION = (-440, -230)
VIEW = (320, 150)
LINE_HEIGHT = 36
# The lines: localisation key and English text (the three languages' tables hold them with the menu's texts).
INFO_LINES = [(key, english) for key, english, *_ in INFO_TEXTS]
BAR = (12, 150)
THUMB_HEIGHT = 40

# The turntable stands away from the UI's plane so its camera sees the shop's weapon scene only; that scene
# (economy_content.py) stands 1.85 m right of the turntable, on the right of the screen.
TURNTABLE_POSITION = (0, -100, 0)
CAMERA_DISTANCE = 4
# The post effect on the menu's view, the one the menu's graphics settings name and switch.
POST_EFFECT = "MobilePostProcessing"


def sprite(name, width, height, depth):
    return {"type": "UISprite", "fields": {"atlas": ATLAS, "spriteName": name, "width": width, "height": height,
                                           "depth": depth}}


def info_panel():
    ids = {"root": 1, "panel": 2, "view": 3, "content": 4, "bar": 5, "thumb": 6}
    lines = []
    top = VIEW[1] / 2 - LINE_HEIGHT / 2
    for i, (key, text) in enumerate(INFO_LINES):
        lines.append({"name": "Line%d" % i, "id": 10 + i, "position": [0, top - LINE_HEIGHT * i, 0],
                      "components": [{"type": "UILabel", "fields": {"text": text, "fontSize": 18, "width": VIEW[0],
                                                                    "height": LINE_HEIGHT, "depth": 3}},
                                     {"type": "UILocalize", "fields": {"key": key}}]})
    content = {"name": "InfoContent", "id": ids["content"], "children": lines}
    view = {"name": "InfoScroll", "id": ids["view"], "position": [-10, 0, 0],
            "components": [{"type": "UIScrollView", "fields": {"movement": "Vertical",
                                                                        "viewSize": list(VIEW), "clipping": True}}],
            "children": [content]}
    thumb = {"name": "Thumb", "id": ids["thumb"], "components": [sprite("button", BAR[0], THUMB_HEIGHT, 4)]}
    bar = {"name": "InfoScrollBar", "id": ids["bar"], "position": [VIEW[0] / 2 + 4, 0, 0],
           "components": [sprite("health_back", BAR[0], BAR[1], 3), {"type": "UICollider"},
                          {"type": "UIScrollBar", "fields": {
                              "value": 1, "fillDirection": "TopToBottom", "foreground": {"object": ids["thumb"]},
                              "scrollView": {"object": ids["view"]}}}],
           "children": [thumb]}
    panel = {"name": "InfoPanel", "id": ids["panel"], "position": [INFO_POSITION[0], INFO_POSITION[1], 0],
             "components": [sprite("health_back", VIEW[0] + 40, VIEW[1] + 20, 2),
                            {"type": "InfoPanel", "fields": {
                                "scrollBar": {"object": ids["bar"]}}}],
             "children": [view, bar]}
    return {"name": INFO_TEMPLATE, "id": ids["root"], "components": [{"type": "UIRoot"}], "children": [panel]}


def turntable():
    camera = {"name": "TurntableCamera", "id": 2, "position": [0, 0, -CAMERA_DISTANCE],
              "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "depth": 1, "drawsOverUi": True,
                                                           "backgroundColor": [0, 0, 0, 1]}},
                             {"type": "PostEffect", "fields": {"settings": POST_EFFECT}}]}
    light = {"name": "TurntableLight", "id": 3, "rotation": [30, 20, 0],
             "components": [{"type": "Light", "fields": {"type": 1, "intensity": 1}}]}
    return {"name": TURNTABLE_TEMPLATE, "id": 1, "children": [camera, light]}


def menu_entries():
    return [{"template": INFO_TEMPLATE, "name": INFO_TEMPLATE, "id": FIRST_ID},
            {"template": TURNTABLE_TEMPLATE, "name": TURNTABLE_TEMPLATE, "id": FIRST_ID + 1,
             "position": list(TURNTABLE_POSITION)}]


def text(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def files():
    return {CONTENT / "templates" / (INFO_TEMPLATE + ".json"): text(info_panel()),
            CONTENT / "templates" / (TURNTABLE_TEMPLATE + ".json"): text(turntable()),
            CONTENT / "scenes" / "parts" / "Menu.menu-extra.json": text(menu_entries())}


def main(argv):
    return write_or_check(files(), ROOT, "scripts/content/menu_extra_content.py", argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
