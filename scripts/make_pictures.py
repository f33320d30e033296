#!/usr/bin/python3
"""Draws the game's sprites (assets/<path>.png) from shapes, gradients and
glyphs: goal icons, power-up and booster buttons, reward icons, the
mascot, the win logo and the effects' spark; the other scripts beside it
draw the characters, the flat, the home windows and the first minute (the
game's mark, the comic and the loading screens). Nothing is copied
from anywhere; the glyphs come from the DejaVu fonts Debian ships
(fonts-dejavu-core).

Run it after changing the table below; the pictures are committed. Needs
python3-pil (scripts/setup.sh installs it). `--check` lists the pictures the
table names that are missing, and exits 1 if any.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

import pictures_characters
import pictures_home
import pictures_intro
import pictures_rooms
import pictures_windows

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SCALE = 4  # drawn this many times larger, then reduced: smooth edges

# Colours, RGB.
YELLOW = (255, 214, 40)
RED = (228, 52, 52)
BLUE = (45, 110, 240)
PURPLE = (150, 60, 205)
GREEN = (60, 200, 85)
ORANGE = (255, 140, 30)
GREY = (140, 145, 160)
BROWN = (150, 95, 55)
PINK = (235, 110, 170)
CYAN = (60, 195, 225)
GOLD = (255, 200, 60)
WHITE = (255, 255, 255)
DARK = (40, 44, 60)


def shade(c, f):
    """The colour lightened (f > 0) or darkened (f < 0) by a fraction."""
    if f >= 0:
        return tuple(int(v + (255 - v) * f) for v in c[:3])
    return tuple(int(v * (1 + f)) for v in c[:3])


def polygon(shape, s):
    """The outline points of a shape filling a square of side s."""
    m = s * 0.06
    cx = cy = s / 2
    r = s / 2 - m
    if shape == "star":
        return [(cx + (r if i % 2 == 0 else r * 0.45) * math.sin(i * math.pi / 5),
                 cy - (r if i % 2 == 0 else r * 0.45) * math.cos(i * math.pi / 5)) for i in range(10)]
    if shape == "diamond":
        return [(cx, m), (s - m, cy), (cx, s - m), (m, cy)]
    if shape == "hexagon":
        return [(cx + r * math.cos(math.pi / 6 + i * math.pi / 3), cy + r * math.sin(math.pi / 6 + i * math.pi / 3))
                for i in range(6)]
    if shape == "heart":
        pts = []
        for i in range(64):
            t = 2 * math.pi * i / 64
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            pts.append((cx + x * r / 17, cy - y * r / 17 - r * 0.05))
        return pts
    return None


def mask_of(shape, s):
    """A white-on-black mask of the shape."""
    mask = Image.new("L", (s, s), 0)
    d = ImageDraw.Draw(mask)
    m = int(s * 0.06)
    if shape == "circle":
        d.ellipse([m, m, s - m, s - m], fill=255)
    elif shape == "square":
        d.rounded_rectangle([m, m, s - m, s - m], radius=s // 5, fill=255)
    elif shape == "panel":
        d.rounded_rectangle([m, int(s * 0.2), s - m, int(s * 0.8)], radius=s // 8, fill=255)
    else:
        d.polygon(polygon(shape, s), fill=255)
    return mask


def gradient(colour, s):
    """A vertical gradient from a light to a dark tone of the colour."""
    top, bottom = shade(colour, 0.45), shade(colour, -0.3)
    g = Image.new("RGBA", (s, s))
    px = g.load()
    for y in range(s):
        t = y / (s - 1)
        row = tuple(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3)) + (255,)
        for x in range(s):
            px[x, y] = row
    return g


def glyph(img, text, colour, s, size=0.5, dy=0.0):
    """A centred glyph with a dark outline."""
    if not text:
        return
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(FONT, int(s * size))
    box = d.textbbox((0, 0), text, font=font, stroke_width=int(s * 0.03))
    x = (s - (box[2] - box[0])) / 2 - box[0]
    y = (s - (box[3] - box[1])) / 2 - box[1] + dy * s
    d.text((x, y), text, font=font, fill=colour + (255,), stroke_width=int(s * 0.03), stroke_fill=DARK + (255,))


def face(img, s, mood):
    """Two eyes and a mouth: happy, surprised or sleepy."""
    d = ImageDraw.Draw(img)
    e = s * 0.08
    for ex in (s * 0.35, s * 0.65):
        if mood == "sleepy":
            d.arc([ex - e, s * 0.4 - e, ex + e, s * 0.4 + e], 0, 180, fill=DARK + (255,), width=int(s * 0.04))
        else:
            d.ellipse([ex - e, s * 0.4 - e, ex + e, s * 0.4 + e], fill=DARK + (255,))
            d.ellipse([ex - e * 0.4, s * 0.4 - e * 0.8, ex + e * 0.1, s * 0.4 - e * 0.3], fill=WHITE + (255,))
    if mood == "surprised":
        d.ellipse([s * 0.44, s * 0.58, s * 0.56, s * 0.72], fill=DARK + (255,))
    else:
        d.arc([s * 0.32, s * 0.45, s * 0.68, s * 0.72], 20, 160, fill=DARK + (255,), width=int(s * 0.045))


def mascot(s):
    """The level mascot: a round orange cat face with stripes, ears and whiskers."""
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for ex in (0.22, 0.78):
        d.polygon([(s * (ex - 0.16), s * 0.35), (s * ex, s * 0.06), (s * (ex + 0.16), s * 0.35)],
                  fill=ORANGE + (255,), outline=DARK + (255,), width=int(s * 0.02))
    head = mask_of("circle", s)
    img.paste(gradient(ORANGE, s), (0, 0), head)
    d.ellipse([s * 0.3, s * 0.5, s * 0.7, s * 0.88], fill=(255, 236, 210, 255))
    for x in (0.42, 0.5, 0.58):
        d.line([(s * x, s * 0.08), (s * x, s * 0.22)], fill=DARK + (255,), width=int(s * 0.03))
    face(img, s, "happy")
    d.polygon([(s * 0.45, s * 0.55), (s * 0.55, s * 0.55), (s * 0.5, s * 0.61)], fill=PINK + (255,))
    for y in (0.6, 0.66):
        d.line([(s * 0.12, s * y), (s * 0.34, s * (y + 0.01))], fill=DARK + (255,), width=int(s * 0.012))
        d.line([(s * 0.66, s * (y + 0.01)), (s * 0.88, s * y)], fill=DARK + (255,), width=int(s * 0.012))
    return img


def draw(drawing, px):
    s = px * SCALE
    kind = drawing[0]
    if kind == "pixel":
        # One pixel of a colour, which a sprite's tint and its object's scale stretch over an area.
        return Image.new("RGBA", (px, px), drawing[1] + (255,))
    if kind == "mascot":
        img = mascot(s)
    elif kind == "logo":
        img = Image.new("RGBA", (s, s // 2), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.rounded_rectangle([s * 0.02, s * 0.04, s * 0.98, s * 0.46], radius=s // 10, fill=BLUE + (255,),
                            outline=GOLD + (255,), width=int(s * 0.02))
        font = ImageFont.truetype(FONT, int(s * 0.17))
        box = d.textbbox((0, 0), drawing[1], font=font)
        d.text(((s - (box[2] - box[0])) / 2 - box[0], (s / 2 - (box[3] - box[1])) / 2 - box[1]), drawing[1],
               font=font, fill=GOLD + (255,), stroke_width=int(s * 0.012), stroke_fill=DARK + (255,))
        return img.resize((px, px // 2), Image.LANCZOS)
    else:
        shape, colour, text = drawing[0], drawing[1], drawing[2] if len(drawing) > 2 else ""
        img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        m = mask_of(shape, s)
        outline = m.resize((s, s)).point(lambda v: 255 if v else 0)
        back = Image.new("RGBA", (s, s), DARK + (255,))
        img.paste(back, (0, 0), outline)
        inner = mask_of(shape, s).resize((int(s * 0.9), int(s * 0.9)))
        body = Image.new("L", (s, s), 0)
        body.paste(inner, (int(s * 0.05), int(s * 0.05)))
        img.paste(gradient(colour, s), (0, 0), body)
        # A soft shine over the upper left.
        shine = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        ImageDraw.Draw(shine).ellipse([s * 0.2, s * 0.14, s * 0.5, s * 0.32], fill=(255, 255, 255, 90))
        img.alpha_composite(Image.composite(shine, Image.new("RGBA", (s, s), (0, 0, 0, 0)), body))
        glyph(img, text, WHITE, s, drawing[3] if len(drawing) > 3 else 0.5)
    return img.resize((px, px), Image.LANCZOS)


# path: (drawing, size in pixels). Shapes: circle, square, panel, star, heart, diamond, hexagon.
PICTURES = {
    # Goal icons, by what the goal counts.
    "GUI_Hints/UI_gameblock_01": (("square", YELLOW), 64),
    "GUI_Hints/UI_gameblock_02": (("square", RED), 64),
    "GUI_Hints/UI_gameblock_03": (("square", BLUE), 64),
    "GUI_Hints/UI_gameblock_04": (("square", PURPLE), 64),
    "GUI_Hints/UI_gameblock_05": (("square", GREEN), 64),
    "GUI_Hints/UI_gameblock_06": (("square", ORANGE), 64),
    "GUI_Hints/UI_minion_01": (("circle", ORANGE, "☺", 0.6), 64),
    "GUI_Hints/UI_sun_01": (("star", YELLOW), 64),
    "GUI_Hints/UI_metalbox_01": (("square", GREY, "▦", 0.55), 64),
    "GUI_Hints/UI_ball_01": (("circle", PINK, "●", 0.35), 64),
    "GUI_Hints/UI_relleno_01": (("panel", PINK, "~", 0.5), 64),
    "GUI_Hints/UI_rope_01": (("circle", BROWN, "§", 0.5), 64),
    "GUI_Hints/UI_alfiletero_01": (("circle", RED, "✚", 0.45), 64),
    "GUI_Hints/UI_seguro_01": (("square", GREY, "⚓", 0.5), 64),
    "GUI_Hints/UI_bomba_01": (("circle", DARK, "✹", 0.5), 64),
    "GUI_Hints/UI_flechas_01": (("square", CYAN, "⇄", 0.55), 64),
    "GUI_Hints/UI_quinque_01": (("hexagon", GOLD, "☼", 0.55), 64),
    "GUI_Hints/UI_fuegos_01": (("star", ORANGE, "✦", 0.3), 64),
    "GUI_Hints/UI_relogbomba_01": (("circle", RED, "◷", 0.55), 64),
    "GUI_Hints/UI_gema_01": (("diamond", CYAN), 64),
    "GUI_Hints/UI_randBlock": (("square", PURPLE, "?", 0.55), 64),
    "GUI_Hints/UI_randObject": (("circle", PURPLE, "?", 0.55), 64),
    "GUI_Hints/UI_randBObject": (("hexagon", PURPLE, "?", 0.55), 64),
    "GUI_Hints/UI_maquinaCocer": (("square", BROWN, "✂", 0.5), 64),
    "GUI_Hints/UI_BolasBillar": (("circle", GREEN, "8", 0.5), 64),
    "GUI_Hints/UI_jaula": (("square", GREY, "▥", 0.55), 64),
    "GUI_Hints/UI_RelojArena": (("hexagon", YELLOW, "◴", 0.5), 64),
    "GUI_Hints/UI_Secuencia": (("square", BLUE, "123", 0.3), 64),
    "GUI_Hints/UI_Iman": (("circle", RED, "U", 0.5), 64),
    "GUI_Hints/UI_Ruleta": (("circle", GOLD, "✲", 0.55), 64),
    "GUI_Hints/UI_globo": (("circle", RED), 64),
    "GUI_Hints/UI_Mosca": (("hexagon", GREEN, "※", 0.5), 64),
    "GUI_Hints/UI2_Coin_01": (("circle", GOLD, "$", 0.5), 64),
    "GUI_Hints/UI_tortuga": (("hexagon", GREEN), 64),
    "GUI_Hints/UI_pollo": (("circle", YELLOW, "◒", 0.5), 64),
    "GUI_Hints/Quenlor_PowerupCandado_01": (("square", GREY, "⊕", 0.55), 64),
    "GUI_Hints/moves": (("circle", BLUE, "↻", 0.55), 64),
    # The power-up bar, block to colour.
    "GUI/BlockPowerUp": (("circle", PINK, "▣", 0.5), 96),
    "GUI/RowPowerUp": (("circle", CYAN, "↔", 0.55), 96),
    "GUI/ColPowerUp": (("circle", GREY, "↕", 0.55), 96),
    "GUI/AreaPowerUp": (("circle", RED, "✹", 0.55), 96),
    "GUI/ColorPowerUp": (("circle", PURPLE, "❖", 0.55), 96),
    # Pre-level boosters.
    "GUI/BoosterArrows": (("square", CYAN, "⇅", 0.55), 96),
    "GUI/BoosterMoves": (("square", GREEN, "+5", 0.42), 96),
    "GUI/BoosterShield": (("square", BLUE, "◈", 0.55), 96),
    # The reward circle: the five power-ups, the three boosters, coins, lives.
    "GUI/Rewards/Reward0": (("circle", PINK, "▣", 0.5), 64),
    "GUI/Rewards/Reward1": (("circle", CYAN, "↔", 0.55), 64),
    "GUI/Rewards/Reward2": (("circle", GREY, "↕", 0.55), 64),
    "GUI/Rewards/Reward3": (("circle", RED, "✹", 0.55), 64),
    "GUI/Rewards/Reward4": (("circle", PURPLE, "❖", 0.55), 64),
    "GUI/Rewards/Reward5": (("square", CYAN, "⇅", 0.55), 64),
    "GUI/Rewards/Reward6": (("square", GREEN, "+5", 0.42), 64),
    "GUI/Rewards/Reward7": (("square", BLUE, "◈", 0.55), 64),
    "GUI/Rewards/Reward8": (("circle", GOLD, "$", 0.5), 64),
    "GUI/Rewards/Reward9": (("heart", RED, "∞", 0.4), 64),
    # Level interface pieces.
    "GUI/Coin": (("circle", GOLD, "$", 0.5), 48),
    "GUI/Star": (("star", GOLD), 48),
    "GUI/Tick": (("circle", GREEN, "✓", 0.6), 48),
    "GUI/Tiger": (("mascot",), 128),
    # The level tutorial's pointing hand and the paw prints of its hints.
    "GUI/HandLeft": (("circle", ORANGE, "☚", 0.62), 64),
    "GUI/HandRight": (("circle", ORANGE, "☛", 0.62), 64),
    "GUI/Paw": (("circle", BROWN, "●", 0.4), 32),
    "GUI/GameLogo": (("logo", "CORVALIN"), 256),
    # Particles.
    "FX/Spark": (("star", WHITE), 32),
    # Backdrops sized to a camera.
    "Backdrops/Pixel": (("pixel", WHITE), 1),
}


def main(argv):
    check = "--check" in argv
    bad = []
    for path, (drawing, px) in sorted(PICTURES.items()):
        out = os.path.join(ROOT, path + ".png")
        if check:
            if not os.path.exists(out):
                bad.append(path)
            continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        draw(drawing, px).save(out, optimize=True)
    drawn = {**pictures_characters.pictures(), **pictures_windows.pictures(), **pictures_home.pictures(), **pictures_intro.pictures()}
    for path, make in sorted(drawn.items()):
        out = os.path.join(ROOT, path + ".png")
        if check:
            if not os.path.exists(out):
                bad.append(path)
            continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        make().save(out, optimize=True)
    rooms, missing = pictures_rooms.write(ROOT, check)
    bad += missing
    for p in bad:
        print("missing:", p)
    if not check:
        print(f"{len(PICTURES) + len(rooms)} pictures under {os.path.normpath(ROOT)}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
