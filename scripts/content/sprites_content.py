#!/usr/bin/env python3
"""Draws the "Hud" sprite atlas (content/ui/atlases/Hud.json and hud.png): touch controls, buttons and panels,
icons for the HUD's and the shop's objects, a silhouette per weapon and hero, and the flags. Every sprite name
the shipped content and its data assets use is drawn here; scripts/gen-content writes the files.

  scripts/content/sprites_content.py [--check] [--references]

--references fails when a sprite the shipped content names (widgets, canvas images, the data assets' sprite
and hero names) is not in the atlas.

Sections: drawing (an RGBA tile with anti-aliased shapes), icons, weapons, flags, packing, the page.
"""
import json, math, struct, sys, zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(Path(__file__).resolve().parent))
from hud_content import SPRITES as HUD_SPRITES, BOT_FLAGS  # noqa: E402

# ---- drawing: a tile of RGBA floats, shapes covered by 3x3 samples per pixel ----

SS = 3


class Tile:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def shape(self, inside, color, box=None):
        """Paints `color` (r, g, b, a in 0..255) over every pixel by the share of its samples `inside(x, y)`
        holds for (x right, y down, in pixels)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        r, g, b, a = [c / 255.0 for c in color]
        for y in range(y0, y1):
            for x in range(x0, x1):
                n = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            n += 1
                if not n:
                    continue
                cov = a * n / (SS * SS)
                p = self.px[y * self.w + x]
                out_a = cov + p[3] * (1 - cov)
                if out_a <= 0:
                    continue
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * cov + p[i] * p[3] * (1 - cov)) / out_a
                p[3] = out_a

    def gradient(self, top, bottom, inside=lambda x, y: True):
        """Paints a vertical gradient from `top` to `bottom` over the pixels `inside` holds for."""
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = [top[i] + (bottom[i] - top[i]) * t for i in range(4)]
            self.shape(inside, c, (0, y, self.w, y + 1))

    # shapes in pixels
    def disc(self, cx, cy, r, color, inner=0):
        self.shape(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color,
                   (cx - r, cy - r, cx + r, cy + r))

    def rect(self, x0, y0, x1, y1, color, radius=0):
        self.shape(lambda x, y: in_round_rect(x, y, x0, y0, x1, y1, radius), color, (x0, y0, x1, y1))

    def line(self, ax, ay, bx, by, width, color):
        h = width / 2
        self.shape(lambda x, y: seg_dist(x, y, ax, ay, bx, by) <= h, color,
                   (min(ax, bx) - h, min(ay, by) - h, max(ax, bx) + h, max(ay, by) + h))

    def poly(self, pts, color):
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(lambda x, y: in_poly(x, y, pts), color, (min(xs), min(ys), max(xs), max(ys)))

    def arc(self, cx, cy, r, width, a0, a1, color):
        """A ring's stretch from angle a0 to a1 (degrees, clockwise from the top)."""
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > width / 2:
                return False
            ang = math.degrees(math.atan2(x - cx, cy - y)) % 360
            return (a0 <= ang <= a1) if a0 <= a1 else (ang >= a0 or ang <= a1)
        self.shape(inside, color, (cx - r - width, cy - r - width, cx + r + width, cy + r + width))

    def rows(self):
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                p = self.px[y * self.w + x]
                row += [int(round(min(1, max(0, c)) * 255)) for c in p]
            out.append(row)
        return out


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 1e-9


def seg_dist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    L = dx * dx + dy * dy
    t = 0 if L == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / L))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def in_poly(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star_points(cx, cy, r_out, r_in, n=5, turn=0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return pts


WHITE = (255, 255, 255, 255)
DARK = (20, 26, 36, 255)
GOLD = (245, 196, 60, 255)

# ---- icons: (width, height, draw, border) per sprite name ----


def touch_disc(t, fill, edge):
    s = t.w
    t.disc(s / 2, s / 2, s / 2 - 0.5, edge)
    t.disc(s / 2, s / 2, s / 2 - 3, fill)


def draw_fire(t):
    touch_disc(t, (200, 40, 36, 225), (255, 210, 200, 240))
    s = t.w / 2
    # a cartridge: case, neck and bullet
    t.rect(s - 5, s - 2, s + 5, s + 16, GOLD, 1.5)
    t.poly([(s - 5, s - 2), (s + 5, s - 2), (s + 3.5, s - 8), (s - 3.5, s - 8)], (200, 150, 50, 255))
    t.shape(lambda x, y: in_round_rect(x, y, s - 3.5, s - 18, s + 3.5, s - 6, 3.4), (190, 120, 70, 255),
            (s - 4, s - 19, s + 4, s - 6))


def draw_aim(t):
    touch_disc(t, (30, 40, 56, 215), (200, 215, 235, 240))
    c = t.w / 2
    t.disc(c, c, 15, WHITE, 12.5)
    for ax, ay, bx, by in ((c, c - 21, c, c - 5), (c, c + 5, c, c + 21), (c - 21, c, c - 5, c), (c + 5, c, c + 21, c)):
        t.line(ax, ay, bx, by, 2.5, WHITE)
    t.disc(c, c, 2.2, (255, 80, 60, 255))


def draw_reload(t):
    touch_disc(t, (30, 40, 56, 215), (200, 215, 235, 240))
    c = t.w / 2
    t.arc(c, c, 13, 4.5, 40, 320, WHITE)
    a = math.radians(40)
    tx, ty = c + 13 * math.sin(a), c - 13 * math.cos(a)
    t.poly([(tx - 9, ty - 3), (tx + 4, ty - 8), (tx + 2, ty + 6)], WHITE)


def draw_jump(t):
    touch_disc(t, (30, 40, 56, 215), (200, 215, 235, 240))
    c = t.w / 2
    t.poly([(c, c - 18), (c + 15, c - 2), (c + 6, c - 2), (c + 6, c + 16), (c - 6, c + 16), (c - 6, c - 2),
            (c - 15, c - 2)], WHITE)


def draw_health(t):
    touch_disc(t, (40, 150, 70, 225), (210, 245, 215, 240))
    c = t.w / 2
    t.rect(c - 5, c - 16, c + 5, c + 16, WHITE, 2)
    t.rect(c - 16, c - 5, c + 16, c + 5, WHITE, 2)


def draw_headshot(t):
    c = t.w / 2
    t.disc(c, c - 2, 11, (235, 235, 235, 255))
    t.rect(c - 7, c + 5, c + 7, c + 14, (235, 235, 235, 255), 2)
    t.disc(c - 4.5, c - 2, 3.2, DARK)
    t.disc(c + 4.5, c - 2, 3.2, DARK)
    t.disc(c, c, 14.5, (230, 50, 40, 255), 12.5)
    t.line(c, 0.5, c, 7, 2.2, (230, 50, 40, 255))
    t.line(c, t.h - 7, c, t.h - 0.5, 2.2, (230, 50, 40, 255))


def draw_button(t):
    t.rect(0.5, 0.5, t.w - 0.5, t.h - 0.5, (170, 190, 220, 255), 6)
    t.shape(lambda x, y: in_round_rect(x, y, 2.5, 2.5, t.w - 2.5, t.h - 2.5, 4.5), (52, 78, 118, 245))
    t.shape(lambda x, y: in_round_rect(x, y, 2.5, 2.5, t.w - 2.5, t.h / 2, 4.5), (70, 102, 148, 245))


def draw_panel(t):
    t.rect(0.5, 0.5, t.w - 0.5, t.h - 0.5, (120, 140, 170, 235), 7)
    t.rect(2, 2, t.w - 2, t.h - 2, (16, 22, 34, 225), 6)


def draw_bar(t):
    t.rect(0, 0, t.w, t.h, WHITE, 3)


def draw_fade(t):
    # a soft red glow: the hit indicator that fades at the screen's edge
    c = t.w / 2
    for y in range(t.h):
        for x in range(t.w):
            d = min(1, math.hypot(x + 0.5 - c, y + 0.5 - c) / c)
            a = (1 - d) ** 1.5
            t.px[y * t.w + x] = [0.9, 0.1, 0.08, a * 0.85]


def draw_star(t):
    c = t.w / 2
    t.poly(star_points(c, c + 1, c - 1, c * 0.42), (150, 100, 10, 255))
    t.poly(star_points(c, c + 1, c - 3, c * 0.32), GOLD)


def draw_icon(t):
    # a round badge for objects whose picture is set as they show
    c = t.w / 2
    t.disc(c, c, c - 0.5, (200, 210, 225, 255))
    t.disc(c, c, c - 2.5, (40, 56, 80, 255))
    t.poly(star_points(c, c + 1, c * 0.5, c * 0.22, 4, 45), (200, 210, 225, 255))


def draw_lock(t):
    c = t.w / 2
    t.arc(c, c - 3, 7, 3.5, 270, 90, (210, 210, 220, 255))
    t.line(c - 7, c - 3, c - 7, c + 2, 3.5, (210, 210, 220, 255))
    t.line(c + 7, c - 3, c + 7, c + 2, 3.5, (210, 210, 220, 255))
    t.rect(c - 11, c + 1, c + 11, c + 15, GOLD, 2.5)
    t.disc(c, c + 7, 2.5, DARK)
    t.line(c, c + 8, c, c + 12, 2, DARK)


def draw_checkmark(t):
    t.disc(t.w / 2, t.h / 2, t.w / 2 - 0.5, (50, 170, 80, 255))
    t.line(t.w * 0.27, t.h * 0.52, t.w * 0.43, t.h * 0.7, 4, WHITE)
    t.line(t.w * 0.43, t.h * 0.7, t.w * 0.74, t.h * 0.32, 4, WHITE)


def draw_arrow(t):
    c = t.w / 2
    t.poly([(c, 2), (t.w - 4, c), (c + 6, c), (c + 6, t.h - 3), (c - 6, t.h - 3), (c - 6, c), (4, c)],
           (240, 80, 60, 255))


def draw_plus(t):
    c = t.w / 2
    t.disc(c, c, c - 0.5, (60, 80, 110, 235))
    t.rect(c - 3, c - 11, c + 3, c + 11, WHITE, 1.5)
    t.rect(c - 11, c - 3, c + 11, c + 3, WHITE, 1.5)


def draw_coin(t):
    c = t.w / 2
    t.disc(c, c, c - 0.5, (180, 120, 20, 255))
    t.disc(c, c, c - 3, GOLD)
    t.rect(c - 2, c - 8, c + 2, c + 8, (180, 120, 20, 255), 1)


def draw_joystick_base(t):
    c = t.w / 2
    t.disc(c, c, c - 0.5, (255, 255, 255, 70))
    t.disc(c, c, c - 1, (255, 255, 255, 150), c - 4)
    for a in (0, 90, 180, 270):
        r = math.radians(a)
        px, py = c + (c - 12) * math.sin(r), c - (c - 12) * math.cos(r)
        q = [(px + 6 * math.sin(r), py - 6 * math.cos(r)),
             (px + 6 * math.cos(r), py + 6 * math.sin(r)), (px - 6 * math.cos(r), py - 6 * math.sin(r))]
        t.poly(q, (255, 255, 255, 170))


def draw_joystick_knob(t):
    c = t.w / 2
    t.disc(c, c, c - 0.5, (255, 255, 255, 150))
    t.disc(c, c, c - 4, (235, 240, 250, 215))


def draw_crosshair(t):
    c = t.w / 2
    for ax, ay, bx, by in ((c, 1, c, c - 3), (c, c + 3, c, t.h - 1), (1, c, c - 3, c), (c + 3, c, t.w - 1, c)):
        t.line(ax, ay, bx, by, 1.6, WHITE)


def draw_ammo(t):
    t.rect(2, 6, t.w - 2, t.h - 1, GOLD, 1.5)
    t.shape(lambda x, y: in_round_rect(x, y, 2.5, 0, t.w - 2.5, 10, 2.8), (190, 120, 70, 255), (2, 0, t.w - 2, 10))


def draw_health_back(t):
    t.rect(0, 0, t.w, t.h, (24, 28, 36, 210), 2)


def draw_health_fill(t):
    t.gradient((120, 235, 120, 255), (40, 170, 60, 255), lambda x, y: in_round_rect(x, y, 0, 0, t.w, t.h, 2))


def draw_finger(t):
    c = t.w / 2
    skin = (250, 225, 200, 255)
    t.rect(c - 4, 3, c + 4, c + 6, skin, 4)
    t.rect(c - 11, c - 2, c + 11, t.h - 3, skin, 6)
    t.disc(c, 6, 2.5, (255, 255, 255, 255))


def draw_wheel(t):
    c = t.w / 2
    colours = [(230, 70, 60, 255), (245, 196, 60, 255), (70, 160, 230, 255), (90, 200, 100, 255)]
    for i in range(8):
        t.shape(lambda x, y, i=i: math.hypot(x - c, y - c) <= c - 2 and
                int((math.degrees(math.atan2(x - c, c - y)) % 360) // 45) == i, colours[i % 4])
    t.disc(c, c, c - 0.5, WHITE, c - 2.5)
    t.disc(c, c, 4, WHITE)


def draw_rank(t):
    c = t.w / 2
    t.poly([(4, 4), (t.w - 4, 4), (t.w - 4, t.h * 0.55), (c, t.h - 3), (4, t.h * 0.55)], (60, 90, 140, 255))
    for k in range(2):
        y = 10 + k * 8
        t.poly([(8, y), (c, y + 6), (t.w - 8, y), (t.w - 8, y + 4), (c, y + 10), (8, y + 4)], GOLD)


def draw_perk(colour, glyph):
    def draw(t):
        c = t.w / 2
        t.disc(c, c, c - 0.5, colour)
        t.disc(c, c, c - 2.5, (24, 30, 44, 255))
        glyph(t, c)
    return draw


def glyph_bolt(t, c):
    t.poly([(c + 2, 5), (c - 7, c + 2), (c - 1, c + 2), (c - 3, t.h - 5), (c + 7, c - 3), (c + 1, c - 3)], GOLD)


def glyph_heart(t, c):
    red = (230, 60, 70, 255)
    t.disc(c - 4.5, c - 2, 5, red)
    t.disc(c + 4.5, c - 2, 5, red)
    t.poly([(c - 9.5, c - 0.5), (c + 9.5, c - 0.5), (c, c + 10)], red)


def glyph_shield(t, c):
    t.poly([(c, 6), (c + 9, 9), (c + 8, c + 4), (c, t.h - 5), (c - 8, c + 4), (c - 9, 9)], (120, 180, 240, 255))


def glyph_drop(t, c):
    t.disc(c, c + 3, 6.5, (220, 40, 50, 255))
    t.poly([(c, 5), (c + 6, c + 1), (c - 6, c + 1)], (220, 40, 50, 255))


def glyph_scope(t, c):
    t.disc(c, c, 9, WHITE, 7)
    t.line(c, c - 11, c, c + 11, 1.6, WHITE)
    t.line(c - 11, c, c + 11, c, 1.6, WHITE)


def glyph_boot(t, c):
    t.poly([(c - 5, 6), (c + 2, 6), (c + 2, c + 2), (c + 10, c + 5), (c + 10, c + 9), (c - 5, c + 9)], WHITE)


def glyph_cross(t, c):
    t.rect(c - 2.5, c - 9, c + 2.5, c + 9, (90, 210, 110, 255), 1)
    t.rect(c - 9, c - 2.5, c + 9, c + 2.5, (90, 210, 110, 255), 1)


def glyph_target(t, c):
    t.disc(c, c, 9, (240, 80, 60, 255), 6.5)
    t.disc(c, c, 3, (240, 80, 60, 255))


def glyph_bullet(t, c):
    t.rect(c - 3.5, c - 2, c + 3.5, c + 10, GOLD, 1)
    t.shape(lambda x, y: in_round_rect(x, y, c - 3.5, c - 11, c + 3.5, c, 3.4), (240, 80, 60, 255))


# ---- the icons of the HUD's top row: white glyphs on a clear ground, drawn over the sliced button ----

INK = (40, 56, 80, 255)


def bubble(t, x0, y0, x1, y1, color, tail_left=True):
    t.rect(x0, y0, x1, y1, color, 4)
    tx = x0 + 5 if tail_left else x1 - 5
    t.poly([(tx, y1 - 1), (tx + (-1 if tail_left else 1) * 1, y1 + 6), (tx + (6 if tail_left else -6), y1 - 1)], color)


def draw_chat(t):
    bubble(t, 3, 5, 29, 23, WHITE)
    for x in (10, 16, 22):
        t.disc(x, 14, 2, INK)


def draw_team_chat(t):
    bubble(t, 10, 3, 30, 17, (170, 200, 235, 255), tail_left=False)
    bubble(t, 2, 11, 22, 25, WHITE)
    for x in (7, 12, 17):
        t.disc(x, 18, 1.6, INK)


def draw_scoreboard(t):
    for i, y in enumerate((6, 14, 22)):
        t.rect(4, y, 8, y + 5, GOLD if i == 0 else WHITE, 1)
        t.rect(11, y, 28, y + 5, WHITE, 1.5)


def draw_options(t):
    for y, knob in ((8, 20), (16, 10), (24, 16)):
        t.line(4, y, 28, y, 2.5, WHITE)
        t.disc(knob, y, 3.5, WHITE)
        t.disc(knob, y, 1.6, INK)


def draw_settings(t):
    c = t.w / 2
    for i in range(8):
        a = math.radians(45 * i)
        t.line(c + 7 * math.cos(a), c + 7 * math.sin(a), c + 13 * math.cos(a), c + 13 * math.sin(a), 5, WHITE)
    t.disc(c, c, 10, WHITE, 4)


def draw_quests(t):
    t.rect(6, 3, 26, 29, WHITE, 2)
    for y in (10, 16, 22):
        t.line(10, y, 12, y + 2, 1.6, (60, 160, 80, 255))
        t.line(12, y + 2, 15, y - 2, 1.6, (60, 160, 80, 255))
        t.line(17, y, 23, y, 1.8, INK)


def draw_picture(t):
    t.rect(0.5, 0.5, t.w - 0.5, t.h - 0.5, (200, 210, 225, 255), 3)
    t.rect(2.5, 2.5, t.w - 2.5, t.h - 2.5, (70, 120, 170, 255), 2)
    t.disc(t.w * 0.72, t.h * 0.3, 4, GOLD)
    t.poly([(3, t.h - 3), (t.w * 0.38, t.h * 0.42), (t.w * 0.6, t.h * 0.7), (t.w * 0.75, t.h * 0.55),
            (t.w - 3, t.h - 3)], (60, 150, 80, 255))


def draw_mascot(t):
    c = t.w / 2
    t.disc(c, c, c - 1, (250, 205, 90, 255))
    t.disc(c - 6, c - 4, 3, DARK)
    t.disc(c + 6, c - 4, 3, DARK)
    t.arc(c, c + 1, 8, 2.5, 110, 250, DARK)


# ---- weapons: a silhouette per class, varied by the weapon's name ----

CLASS_OF = {"Secondary": "pistol", "Primary": "smg", "Rifle": "rifle", "Shotgun": "shotgun", "Sniper": "sniper",
            "MachineGun": "mg"}


def name_seed(name):
    h = 2166136261
    for ch in name.encode():
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h


def draw_weapon(kind, seed):
    """A side view facing right, in dark metal with a lighter edge, on a clear tile of 96x40."""
    v = [((seed >> (4 * i)) & 15) / 15.0 for i in range(8)]

    def draw(t):
        metal = (40, 44, 52, 255)
        wood = (120, 80, 45, 255) if v[0] > 0.55 and kind in ("rifle", "sniper", "shotgun") else metal
        edge = (190, 200, 215, 255)
        parts = []
        H = t.h
        if kind == "pistol":
            parts = [("r", 30, 9, 72 + 8 * v[1], 18, 2), ("p", [(34, 16), (48, 16), (46, 36), (34, 36)]),
                     ("r", 46, 18, 54, 24, 1)]
        else:
            length = {"smg": 62, "rifle": 84, "shotgun": 86, "sniper": 92, "mg": 88}[kind]
            body0 = {"smg": 22, "rifle": 26, "shotgun": 28, "sniper": 30, "mg": 24}[kind]
            barrel_w = 3.5 if kind != "shotgun" else 5
            parts.append(("r", body0, 13, body0 + 34 + 6 * v[1], 22, 2))            # receiver
            parts.append(("r", body0 + 30, 15.5, length + 2, 15.5 + barrel_w, 1))  # barrel
            # stock: solid (rifles, snipers), skeleton (smg)
            if kind == "smg":
                parts.append(("l", body0, 16, 6, 14 + 4 * v[2], 3))
                parts.append(("l", 6, 14 + 4 * v[2], 6, 24, 3))
            else:
                parts.append(("p", [(body0, 13), (body0, 22), (4, 27 + 3 * v[2]), (4, 15 + 2 * v[2])]))
            parts.append(("p", [(body0 + 10, 22), (body0 + 17, 22), (body0 + 13, 34), (body0 + 7, 34)]))  # grip
            if kind in ("smg", "rifle", "mg"):
                mag_x = body0 + 20
                parts.append(("p", [(mag_x, 22), (mag_x + 7, 22), (mag_x + 9 + 3 * v[3], 34),
                                    (mag_x + 3 + 3 * v[3], 35)]))
            if kind == "mg":
                parts.append(("r", body0 + 18, 22, body0 + 34, 31, 2))   # box magazine
                parts.append(("l", length - 12, 20, length - 18, 32, 2))  # bipod
                parts.append(("l", length - 12, 20, length - 6, 32, 2))
            if kind == "shotgun":
                parts.append(("r", body0 + 36, 21, length - 14, 25, 2))  # pump
            if kind in ("sniper", "rifle") and (kind == "sniper" or v[4] > 0.6):
                parts.append(("r", body0 + 8, 6, body0 + 32, 11, 2.5))    # scope
                parts.append(("r", body0 + 14, 10, body0 + 18, 13, 0))
            elif kind != "shotgun":
                parts.append(("r", body0 + 4, 10, body0 + 10, 13, 1))     # sight
        for outline in (True, False):
            grow = 1.2 if outline else 0
            col = edge if outline else metal
            for p in parts:
                if p[0] == "r":
                    _, x0, y0, x1, y1, rad = p
                    c = wood if (not outline and x1 < 40 and kind != "pistol") else col
                    t.rect(x0 - grow, y0 - grow, x1 + grow, y1 + grow, c, rad + grow)
                elif p[0] == "l":
                    _, ax, ay, bx, by, w = p
                    t.line(ax, ay, bx, by, w + 2 * grow, col)
                else:
                    pts = p[1]
                    if outline:
                        cx = sum(q[0] for q in pts) / len(pts)
                        cy = sum(q[1] for q in pts) / len(pts)
                        pts = [(cx + (q[0] - cx) * 1.0 + (grow if q[0] > cx else -grow),
                                cy + (q[1] - cy) * 1.0 + (grow if q[1] > cy else -grow)) for q in pts]
                        t.poly(pts, col)
                    else:
                        c = wood if pts[0][0] < 40 and len(pts) == 4 and pts[2][0] < 10 else col
                        t.poly(pts, c)
        del H
    return draw


def weapon_sprites():
    """Every weapon's sprite name and its hero's (a hero is named after the weapon it carries) to a drawing."""
    out = {}
    for path in sorted((ROOT / "content" / "assets" / "Weapons").glob("*.json")):
        fields = json.loads(path.read_text())["fields"]
        cls = path.stem.rstrip("0123456789")
        name = fields.get("spriteName")
        if name:
            out[name] = (96, 40, draw_weapon(CLASS_OF.get(cls, "rifle"), name_seed(name)), None)
    for path in sorted((ROOT / "content" / "assets" / "Heroes").glob("*.json")):
        hero = json.loads(path.read_text())["fields"].get("characterName")
        if hero and hero not in out:
            gun = out.get("gun_" + hero)
            draw = gun[2] if gun else draw_weapon("smg", name_seed(hero))
            out[hero] = (96, 40, hero_portrait(draw, name_seed(hero)), None)
    return out


def hero_portrait(gun_draw, seed):
    def draw(t):
        hue = seed % 3
        back = [(70, 40, 40, 255), (40, 60, 80, 255), (50, 70, 45, 255)][hue]
        t.rect(0.5, 0.5, t.w - 0.5, t.h - 0.5, back, 5)
        t.disc(16, 14, 7, (230, 200, 170, 255))
        t.rect(8, 22, 24, 39, (90, 100, 80, 255), 4)
        gun_draw(t)
    return draw


# ---- flags: the sixteen countries by number, the bots' flags by their sprite id ----


def stripes(t, colours, vertical):
    n = len(colours)
    for i, c in enumerate(colours):
        if vertical:
            t.rect(t.w * i / n, 0, t.w * (i + 1) / n, t.h, c)
        else:
            t.rect(0, t.h * i / n, t.w, t.h * (i + 1) / n, c)


RED, BLUE, GREEN, YELLOW, BLACK, W = ((206, 17, 38, 255), (0, 57, 166, 255), (0, 140, 69, 255),
                                      (255, 205, 0, 255), (0, 0, 0, 255), WHITE)


def flag(number):
    def draw(t):
        w, h = t.w, t.h
        if number == 0:    # red, white crescent and star
            t.rect(0, 0, w, h, (227, 10, 23, 255))
            t.shape(lambda x, y: (x - 17) ** 2 + (y - h / 2) ** 2 <= 64 and (x - 19.5) ** 2 + (y - h / 2) ** 2 > 42,
                    W)
            t.poly(star_points(28, h / 2, 4.5, 1.9, 5, 90), W)
        elif number == 1:  # stripes and a blue canton
            for i in range(13):
                t.rect(0, h * i / 13, w, h * (i + 1) / 13, RED if i % 2 == 0 else W)
            t.rect(0, 0, w * 0.42, h * 7 / 13, (60, 59, 110, 255))
            for i in range(3):
                for j in range(4):
                    t.disc(3 + j * 4.3, 2.6 + i * 4.3, 0.9, W)
        elif number == 2:
            stripes(t, [W, BLUE, (213, 43, 30, 255)], False)
        elif number == 3:
            stripes(t, [BLACK, (221, 0, 0, 255), YELLOW], False)
        elif number == 4:  # blue field, white and red crosses
            t.rect(0, 0, w, h, (1, 33, 105, 255))
            t.line(0, 0, w, h, 5, W)
            t.line(0, h, w, 0, 5, W)
            t.line(0, 0, w, h, 1.8, RED)
            t.line(0, h, w, 0, 1.8, RED)
            t.rect(w / 2 - 4, 0, w / 2 + 4, h, W)
            t.rect(0, h / 2 - 4, w, h / 2 + 4, W)
            t.rect(w / 2 - 2.2, 0, w / 2 + 2.2, h, RED)
            t.rect(0, h / 2 - 2.2, w, h / 2 + 2.2, RED)
        elif number == 5:
            stripes(t, [BLUE, W, RED], True)
        elif number == 6:  # green, yellow diamond, blue disc
            t.rect(0, 0, w, h, (0, 151, 57, 255))
            t.poly([(w / 2, 2.5), (w - 3, h / 2), (w / 2, h - 2.5), (3, h / 2)], (254, 221, 0, 255))
            t.disc(w / 2, h / 2, h * 0.24, (1, 33, 105, 255))
        elif number == 7:
            t.rect(0, 0, w, h, (198, 11, 30, 255))
            t.rect(0, h / 4, w, h * 3 / 4, (255, 196, 0, 255))
        elif number == 8:
            stripes(t, [GREEN, W, RED], True)
        elif number == 9:
            t.rect(0, 0, w, h, W)
            t.disc(w / 2, h / 2, h * 0.3, (188, 0, 45, 255))
        elif number == 10:
            t.rect(0, 0, w, h, (238, 28, 37, 255))
            t.poly(star_points(8, 7, 4.5, 1.8), YELLOW)
            for k, (sx, sy) in enumerate(((15, 3), (18, 6), (18, 10), (15, 13))):
                t.poly(star_points(sx, sy, 1.6, 0.7, 5, k * 20), YELLOW)
        elif number == 11:
            stripes(t, [(255, 153, 51, 255), W, (19, 136, 8, 255)], False)
            t.disc(w / 2, h / 2, h * 0.15, (0, 0, 128, 255), h * 0.15 - 1.2)
        elif number == 12:  # red, white, red; a red leaf
            stripes(t, [RED, W, W, RED], True)
            t.poly(star_points(w / 2, h / 2, 6, 2.6, 5), RED)
            t.rect(w / 2 - 0.6, h / 2 + 2, w / 2 + 0.6, h / 2 + 7, RED)
        elif number == 13:
            stripes(t, [(0, 104, 71, 255), W, (206, 17, 38, 255)], True)
            t.disc(w / 2, h / 2, 3.2, (150, 100, 40, 255))
        elif number == 14:
            stripes(t, [(116, 172, 223, 255), W, (116, 172, 223, 255)], False)
            t.disc(w / 2, h / 2, 3, (246, 180, 14, 255))
        elif number == 15:
            stripes(t, [(174, 28, 40, 255), W, (33, 70, 139, 255)], False)
        else:              # a bot's flag: a tricolour of its own from the id
            palette = [RED, BLUE, GREEN, YELLOW, BLACK, W, (255, 130, 0, 255), (90, 40, 140, 255)]
            s = name_seed(str(number))
            cols = [palette[(s >> (3 * i)) % len(palette)] for i in range(3)]
            if cols[1] == cols[0]:
                cols[1] = W if cols[0] != W else BLACK
            if cols[2] == cols[1]:
                cols[2] = palette[(palette.index(cols[1]) + 3) % len(palette)]
            stripes(t, cols, bool(s & 1 << 20))
            if s & 1 << 21:
                t.poly(star_points(w / 2, h / 2, 4.5, 1.9), W if cols[1] != W else RED)
        t.rect(0, 0, w, 0.6, (0, 0, 0, 90))
    return draw


# ---- the sprite table ----

PERKS = {
    "perk_speed": ((120, 180, 240, 255), glyph_boot), "perk_health_kit": ((90, 210, 110, 255), glyph_cross),
    "perk_vampire": ((220, 40, 50, 255), glyph_drop), "perk_regeneration": ((230, 60, 70, 255), glyph_heart),
    "perk_armor": ((120, 180, 240, 255), glyph_shield), "perk_critical": ((245, 196, 60, 255), glyph_bolt),
    "perk_critical_bullet": ((245, 196, 60, 255), glyph_bullet), "perk_scope": ((200, 210, 225, 255), glyph_scope),
    "perk_head_hunter": ((240, 80, 60, 255), glyph_target),
}


def sprite_table():
    """name -> (width, height, draw, border or None)."""
    s = {
        "joystick_base": (96, 96, draw_joystick_base, None), "joystick_knob": (48, 48, draw_joystick_knob, None),
        "fire": (56, 56, draw_fire, None), "aim": (56, 56, draw_aim, None), "reload": (56, 56, draw_reload, None),
        "jump": (56, 56, draw_jump, None), "health": (56, 56, draw_health, None),
        "HeadShot": (36, 36, draw_headshot, None),
        "button": (48, 24, draw_button, [7, 7, 7, 7]), "panel": (32, 32, draw_panel, [9, 9, 9, 9]),
        "bar": (16, 8, draw_bar, [3, 3, 3, 3]), "fade": (48, 48, draw_fade, None),
        "star": (32, 32, draw_star, None), "icon": (32, 32, draw_icon, None), "lock": (32, 32, draw_lock, None),
        "checkmark": (28, 28, draw_checkmark, None), "arrow": (28, 28, draw_arrow, None),
        "Plus": (32, 32, draw_plus, None), "coin": (28, 28, draw_coin, None), "finger": (28, 40, draw_finger, None),
        "wheel": (64, 64, draw_wheel, None), "rank": (32, 36, draw_rank, None), "picture": (40, 32, draw_picture, None),
        "mascot": (40, 40, draw_mascot, None),
        "crosshair": (24, 24, draw_crosshair, None), "ammo": (12, 24, draw_ammo, None),
        "chat": (32, 32, draw_chat, None), "team_chat": (32, 32, draw_team_chat, None),
        "scoreboard": (32, 32, draw_scoreboard, None), "options": (32, 32, draw_options, None),
        "settings": (32, 32, draw_settings, None), "quests": (32, 32, draw_quests, None),
        "health_back": (16, 8, draw_health_back, [3, 3, 3, 3]), "health_fill": (16, 8, draw_health_fill, [3, 3, 3, 3]),
    }
    for name, (colour, glyph) in PERKS.items():
        s[name] = (32, 32, draw_perk(colour, glyph), None)
    for i in range(16):
        s[str(i)] = (32, 20, flag(i), None)
    for bot in BOT_FLAGS:
        s.setdefault(bot, (32, 20, flag(int(bot)), None))
    s.update(weapon_sprites())
    missing = [n for n in HUD_SPRITES if n not in s]
    if missing:
        raise SystemExit("sprites_content: no drawing for " + ", ".join(missing))
    return s


# ---- packing: rows of tiles, each with a 2-pixel margin copied from its edge so filtering never bleeds ----

PAD = 2


def pack(table, width=512):
    order = sorted(table, key=lambda n: (-table[n][1], n))
    x = y = row_h = 0
    places = {}
    for name in order:
        w, h = table[name][0] + 2 * PAD, table[name][1] + 2 * PAD
        if x + w > width:
            x, y, row_h = 0, y + row_h, 0
        places[name] = (x + PAD, y + PAD)
        x += w
        row_h = max(row_h, h)
    height = y + row_h
    return places, 1 << max(0, (height - 1).bit_length())


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hud_atlas():
    """(atlas JSON text, PNG bytes)."""
    table = sprite_table()
    places, H = pack(table)
    W = 512
    page = [[0] * (4 * W) for _ in range(H)]
    sprites = {}
    for name, (w, h, draw, border) in table.items():
        tile = Tile(w, h)
        draw(tile)
        rows = tile.rows()
        x0, y0 = places[name]
        for yy in range(-PAD, h + PAD):
            src = rows[min(h - 1, max(0, yy))]
            for xx in range(-PAD, w + PAD):
                sx = min(w - 1, max(0, xx))
                px = src[4 * sx:4 * sx + 4]
                if not (0 <= xx < w and 0 <= yy < h):
                    px = px[:3] + [0] if px[3] < 128 else px  # margins keep colour; clear stays clear
                page[y0 + yy][4 * (x0 + xx):4 * (x0 + xx) + 4] = px
        sprites[name] = {"rect": [x0, y0, w, h], "border": border} if border else [x0, y0, w, h]
    atlas = json.dumps({"texture": "hud.png", "sprites": dict(sorted(sprites.items()))}, indent=2) + "\n"
    return atlas, png(W, H, page)


def outputs():
    atlas, page = hud_atlas()
    return {"ui/atlases/Hud.json": atlas.encode(), "ui/atlases/hud.png": page}


def unresolved_references(content=ROOT / "content"):
    """(file, sprite name) of every "Hud" sprite the content names that the checked-in atlas lacks."""
    atlas = set(json.loads((content / "ui/atlases/Hud.json").read_text())["sprites"])
    missing = []

    def walk(o, rel, in_asset):
        if isinstance(o, dict):
            fields = o.get("fields") if isinstance(o.get("fields"), dict) else {}
            if o.get("type") == "UISprite" and fields.get("atlas") == "Hud":
                name = fields.get("spriteName", "")
                if name and name not in atlas:
                    missing.append((rel, name))
            if o.get("type") in ("Image", "SpriteRenderer", "RoomUI"):  # "atlas/sprite" names
                for v in fields.values():
                    if isinstance(v, str) and v.startswith("Hud/") and v[4:] not in atlas:
                        missing.append((rel, v))
            for key, v in o.items():
                if in_asset and key in ("spriteName", "characterName"):
                    for name in v if isinstance(v, list) else [v]:
                        if isinstance(name, str) and name and name not in atlas:
                            missing.append((rel, name))
                walk(v, rel, in_asset)
        elif isinstance(o, list):
            for v in o:
                walk(v, rel, in_asset)

    for path in sorted(content.rglob("*.json")):
        rel = str(path.relative_to(content))
        if rel.startswith(("ui/atlases/", "render/", "localization/", "navmesh/")):
            continue
        walk(json.loads(path.read_text()), rel, rel.startswith("assets/"))
    return missing


if __name__ == "__main__":
    if "--references" in sys.argv[1:]:
        missing = unresolved_references()
        for rel, name in missing:
            print("sprites_content: %s names the sprite \"%s\", which the Hud atlas lacks" % (rel, name),
                  file=sys.stderr)
        sys.exit(1 if missing else 0)
    check = "--check" in sys.argv[1:]
    stale = []
    for rel, data in outputs().items():
        path = ROOT / "content" / rel
        if check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(rel)
        else:
            path.write_bytes(data)
            print("wrote", path)
    if stale:
        print("sprites_content: out of date: " + ", ".join(stale), file=sys.stderr)
        sys.exit(1)
