"""The home's interface pictures: the dialogue window's portraits (a bust of
each person in their own colours, one picture per expression the portrait
plays: NPCAnimateUI/<portrait>/<expression>) and the task icons that are not
a prop's picture (NPC/<character number>, CompleteDay, camera,
UnlockNewRoom). Drawn from ellipses, arcs and polygons; nothing is copied.

make_pictures.py calls `pictures()`; sizes are pixels.
"""
import math

from PIL import Image, ImageDraw

import pictures_characters

SCALE = 4  # drawn larger, then reduced: smooth edges
INK = (40, 40, 55, 255)
WHITE = (255, 255, 255, 255)
CARD = (250, 246, 236, 255)  # the task icons' ground, as the prop icons'
FRAME = (90, 80, 70, 255)

# The portraits, by template, and whose figure each shows.
PORTRAITS = {
    "UI_IMG_Davodorid": "Redazerer",
    "UI_IMG_zazor": "Zazor",
    "UI_IMG_Revera": "Revera",
    "UI_IMG_Dizaro": "Dizaro",
    "UI_IMG_Vozov": "Vozov",
}

# Every expression a portrait plays, "Idle" first (the table's names, as the
# portraits' animations are called).
EXPRESSIONS = {
    "UI_IMG_Davodorid": ["Idle", "Alegre", "Aplauso", "Bostezo", "Cansado", "Diva", "Emocion", "Idea", "Leyendo",
                         "Molestia", "Pensar", "Preocupado", "Sorpresa", "Triste", "Saludo", "Alegre2", "Aplauso2",
                         "Idle_2", "Idle_3"],
    "UI_IMG_zazor": ["Idle", "Boztezo", "Cansado", "Preocupado", "Sorpresa", "Idle_02", "Idle_03"],
    "UI_IMG_Revera": ["Idle", "Desagrado", "Diva", "Idle_02", "Idle_03"],
    "UI_IMG_Dizaro": ["Idle", "Cansado", "Entusiasmo", "Pensando", "Sorpresa", "Idle_02", "Idle_03"],
    "UI_IMG_Vozov": ["Idle", "Entusiasmo", "Sorpresa", "Idle_02", "Idle_03"],
}

# An expression's face: eyes, brows, mouth, and what the hands or the air add.
#   eyes: open, shut (a happy curve), sleepy (half lids), wide, side (looking aside), closed (lines)
#   brows: calm, up, down (cross), worried, one (one raised)
#   mouth: smile, grin (open smile), flat, frown, o (surprise), yawn, smirk
#   extra: none, clap, bulb, book, tear, wave, sweat, sparkle, chin (hand to chin), zzz, fists
FACES = {
    "Idle": ("open", "calm", "smile", "none"),
    "Idle_2": ("side", "calm", "smile", "none"),
    "Idle_3": ("open", "one", "smirk", "none"),
    "Idle_02": ("side", "calm", "smile", "none"),
    "Idle_03": ("open", "one", "smirk", "none"),
    "Alegre": ("shut", "up", "grin", "none"),
    "Alegre2": ("shut", "up", "grin", "sparkle"),
    "Aplauso": ("shut", "up", "grin", "clap"),
    "Aplauso2": ("open", "up", "grin", "clap"),
    "Bostezo": ("closed", "worried", "yawn", "none"),
    "Boztezo": ("closed", "worried", "yawn", "none"),
    "Cansado": ("sleepy", "worried", "flat", "sweat"),
    "Diva": ("closed", "one", "smirk", "sparkle"),
    "Emocion": ("wide", "up", "grin", "fists"),
    "Entusiasmo": ("wide", "up", "grin", "fists"),
    "Idea": ("wide", "up", "o", "bulb"),
    "Leyendo": ("sleepy", "calm", "flat", "book"),
    "Molestia": ("open", "down", "frown", "none"),
    "Desagrado": ("sleepy", "down", "frown", "none"),
    "Pensar": ("side", "one", "flat", "chin"),
    "Pensando": ("side", "one", "flat", "chin"),
    "Preocupado": ("open", "worried", "frown", "sweat"),
    "Sorpresa": ("wide", "up", "o", "none"),
    "Triste": ("open", "worried", "frown", "tear"),
    "Saludo": ("shut", "up", "grin", "wave"),
}


def person(name):
    body, hair, skin = pictures_characters.PERSONS[name]
    return body + (255,), hair + (255,), skin + (255,)


def _eyes(d, cx, cy, r, kind):
    w = max(1, int(r * 0.7))
    for dx in (-r * 2.6, r * 2.6):
        x = cx + dx
        if kind == "shut":  # a happy upward curve
            d.arc([x - r * 1.2, cy - r * 0.6, x + r * 1.2, cy + r * 1.6], 200, 340, fill=INK, width=w)
        elif kind == "closed":
            d.line([x - r * 1.1, cy + r * 0.3, x + r * 1.1, cy + r * 0.3], fill=INK, width=w)
        elif kind == "sleepy":
            d.chord([x - r, cy - r, x + r, cy + r], 0, 180, fill=INK)
            d.line([x - r * 1.2, cy, x + r * 1.2, cy], fill=INK, width=w)
        elif kind == "wide":
            d.ellipse([x - r * 1.35, cy - r * 1.35, x + r * 1.35, cy + r * 1.35], fill=WHITE, outline=INK, width=w)
            d.ellipse([x - r * 0.7, cy - r * 0.7, x + r * 0.7, cy + r * 0.7], fill=INK)
        elif kind == "side":
            d.ellipse([x - r, cy - r, x + r, cy + r], fill=WHITE, outline=INK, width=w)
            d.ellipse([x + r * 0.05, cy - r * 0.55, x + r * 0.95, cy + r * 0.45], fill=INK)
        else:  # open
            d.ellipse([x - r, cy - r, x + r, cy + r], fill=INK)
            d.ellipse([x - r * 0.2, cy - r * 0.6, x + r * 0.3, cy - r * 0.1], fill=WHITE)


def _brows(d, cx, cy, r, kind):
    w = max(1, int(r * 0.8))
    for side in (-1, 1):
        x = cx + side * r * 2.6
        inner, outer = x - side * r * 1.3, x + side * r * 1.3
        if kind == "up":
            d.arc([x - r * 1.4, cy - r * 1.2, x + r * 1.4, cy + r * 0.8], 200, 340, fill=INK, width=w)
        elif kind == "down":  # the inner ends low: cross
            d.line([inner, cy + r * 0.5, outer, cy - r * 0.5], fill=INK, width=w)
        elif kind == "worried":  # the inner ends high
            d.line([inner, cy - r * 0.5, outer, cy + r * 0.4], fill=INK, width=w)
        elif kind == "one" and side == 1:
            d.arc([x - r * 1.4, cy - r * 1.5, x + r * 1.4, cy + r * 0.5], 200, 340, fill=INK, width=w)
        else:
            d.line([inner, cy, outer, cy], fill=INK, width=w)


def _mouth(d, cx, cy, r, kind):
    w = max(1, int(r * 0.6))
    if kind == "grin":
        d.chord([cx - r * 3, cy - r * 1.4, cx + r * 3, cy + r * 2.6], 0, 180, fill=(150, 40, 50, 255), outline=INK,
                width=w)
        d.chord([cx - r * 2.2, cy - r * 0.8, cx + r * 2.2, cy + r * 0.9], 0, 180, fill=WHITE)
    elif kind == "flat":
        d.line([cx - r * 1.8, cy + r * 0.3, cx + r * 1.8, cy + r * 0.3], fill=INK, width=w)
    elif kind == "frown":
        d.arc([cx - r * 2.2, cy + r * 0.2, cx + r * 2.2, cy + r * 2.6], 200, 340, fill=INK, width=w)
    elif kind == "o":
        d.ellipse([cx - r * 1.1, cy - r * 0.6, cx + r * 1.1, cy + r * 1.8], fill=(150, 40, 50, 255), outline=INK,
                  width=w)
    elif kind == "yawn":
        d.ellipse([cx - r * 1.6, cy - r * 0.8, cx + r * 1.6, cy + r * 2.6], fill=(150, 40, 50, 255), outline=INK,
                  width=w)
    elif kind == "smirk":
        d.arc([cx - r * 2.4, cy - r * 1.4, cx + r * 1.2, cy + r * 1.2], 20, 110, fill=INK, width=w)
    else:  # smile
        d.arc([cx - r * 2.4, cy - r * 1.6, cx + r * 2.4, cy + r * 1.4], 20, 160, fill=INK, width=w)


def _hand(d, x, y, r, skin):
    d.ellipse([x - r, y - r, x + r, y + r], fill=skin, outline=INK, width=max(1, int(r * 0.12)))


def _extra(d, w, h, kind, skin, r):
    """What the hands or the air add to a face; r is the eye's radius."""
    if kind == "clap":
        _hand(d, w * 0.44, h * 0.64, w * 0.09, skin)
        _hand(d, w * 0.56, h * 0.64, w * 0.09, skin)
        for a in (-2.0, -1.4, 1.4, 2.0):  # a burst either side of the hands
            x, y = w * 0.5 + math.sin(a) * w * 0.2, h * 0.64 - math.cos(a) * w * 0.2
            d.line([x, y, x + math.sin(a) * w * 0.07, y - math.cos(a) * w * 0.07], fill=(250, 200, 60, 255),
                   width=int(r * 0.6))
    elif kind == "wave":
        _hand(d, w * 0.86, h * 0.3, w * 0.09, skin)
        for k in (1, 2):
            d.arc([w * (0.86 - 0.08 * k), h * 0.3 - w * 0.08 * k, w * (0.86 + 0.08 * k), h * 0.3 + w * 0.08 * k], 300,
                  350, fill=INK, width=int(r * 0.5))
    elif kind == "fists":
        _hand(d, w * 0.14, h * 0.56, w * 0.09, skin)
        _hand(d, w * 0.86, h * 0.56, w * 0.09, skin)
    elif kind == "chin":
        _hand(d, w * 0.62, h * 0.47, w * 0.075, skin)
    elif kind == "book":
        d.polygon([(w * 0.22, h * 0.58), (w * 0.5, h * 0.62), (w * 0.5, h * 0.8), (w * 0.22, h * 0.76)],
                  fill=(60, 110, 190, 255), outline=INK)
        d.polygon([(w * 0.78, h * 0.58), (w * 0.5, h * 0.62), (w * 0.5, h * 0.8), (w * 0.78, h * 0.76)],
                  fill=(80, 130, 210, 255), outline=INK)
    elif kind == "bulb":
        cx, cy, br = w * 0.82, h * 0.1, w * 0.08
        d.ellipse([cx - br, cy - br, cx + br, cy + br], fill=(255, 230, 90, 255), outline=INK, width=int(r * 0.4))
        d.rectangle([cx - br * 0.4, cy + br * 0.9, cx + br * 0.4, cy + br * 1.4], fill=(150, 150, 160, 255))
    elif kind == "tear":
        x, y = w * 0.36, h * 0.3
        d.polygon([(x, y), (x - r * 0.8, y + r * 1.8), (x + r * 0.8, y + r * 1.8)], fill=(110, 180, 240, 255))
        d.ellipse([x - r * 0.8, y + r * 1.2, x + r * 0.8, y + r * 2.6], fill=(110, 180, 240, 255))
    elif kind == "sweat":
        x, y = w * 0.72, h * 0.14
        d.polygon([(x, y), (x - r * 0.9, y + r * 2), (x + r * 0.9, y + r * 2)], fill=(150, 200, 245, 255))
        d.ellipse([x - r * 0.9, y + r * 1.4, x + r * 0.9, y + r * 2.9], fill=(150, 200, 245, 255))
    elif kind == "sparkle":
        for cx, cy, k in ((w * 0.15, h * 0.12, 1.0), (w * 0.86, h * 0.2, 0.7)):
            s = w * 0.05 * k
            d.polygon([(cx, cy - s * 2), (cx + s * 0.5, cy - s * 0.5), (cx + s * 2, cy), (cx + s * 0.5, cy + s * 0.5),
                       (cx, cy + s * 2), (cx - s * 0.5, cy + s * 0.5), (cx - s * 2, cy), (cx - s * 0.5, cy - s * 0.5)],
                      fill=(255, 220, 80, 255))


def portrait(name, expression, w=200, h=400):
    """A bust on a clear ground: shoulders at the bottom, the face above."""
    body, hair, skin = person(name)
    eyes, brows, mouth, extra = FACES[expression]
    w, h = w * SCALE, h * SCALE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    line = SCALE * 2
    # Shoulders and chest, the neck, then the head with its hair.
    d.rounded_rectangle([w * 0.04, h * 0.56, w * 0.96, h * 1.2], radius=w * 0.3, fill=body, outline=INK, width=line)
    d.chord([w * 0.36, h * 0.5, w * 0.64, h * 0.62], 0, 180, fill=skin)
    d.rectangle([w * 0.4, h * 0.44, w * 0.6, h * 0.56], fill=skin)
    d.ellipse([w * 0.16, h * 0.08, w * 0.84, h * 0.5], fill=skin, outline=INK, width=line)
    d.chord([w * 0.13, h * 0.04, w * 0.87, h * 0.36], 170, 370, fill=hair)
    # Ears, then the face.
    for x in (w * 0.16, w * 0.84):
        d.ellipse([x - w * 0.04, h * 0.27, x + w * 0.04, h * 0.33], fill=skin, outline=INK, width=line // 2)
    r = w * 0.042
    cx = w * 0.5
    _brows(d, cx, h * 0.24, r, brows)
    _eyes(d, cx, h * 0.29, r, eyes)
    d.ellipse([cx - r * 4.4, h * 0.335, cx - r * 2.4, h * 0.355], fill=(240, 150, 140, 150))  # cheeks
    d.ellipse([cx + r * 2.4, h * 0.335, cx + r * 4.4, h * 0.355], fill=(240, 150, 140, 150))
    _mouth(d, cx, h * 0.38, r, mouth)
    _extra(d, w, h, extra, skin, r)
    return img.resize((w // SCALE, h // SCALE), Image.LANCZOS)


def _card(px):
    """The ground of a task icon: a rounded card as the prop icons have."""
    s = px * SCALE
    img = Image.new("RGBA", (s, s), CARD)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([SCALE, SCALE, s - 2 * SCALE, s - 2 * SCALE], radius=s // 8, outline=FRAME, width=3 * SCALE)
    return img, d, s


def character_icon(number, px=96):
    """A task about a character: that character's head on the card."""
    img, d, s = _card(px)
    if number == 6:  # the cat
        cat = pictures_characters.cat(s // 2, s // 2 * 80 // 96, False)
        cat = cat.resize((int(s * 0.8), int(s * 0.67)), Image.LANCZOS)
        img.alpha_composite(cat, ((s - cat.size[0]) // 2, (s - cat.size[1]) // 2))
        return img.resize((px, px), Image.LANCZOS)
    name = {2: "Zazor", 3: "Revera", 4: "Dizaro", 5: "Vozov"}.get(number, "Redazerer")
    body, hair, skin = person(name)
    line = SCALE * 3
    d.chord([s * 0.18, s * 0.66, s * 0.82, s * 1.2], 180, 360, fill=body, outline=INK, width=line)
    d.ellipse([s * 0.24, s * 0.14, s * 0.76, s * 0.72], fill=skin, outline=INK, width=line)
    d.chord([s * 0.22, s * 0.1, s * 0.78, s * 0.5], 170, 370, fill=hair)
    r = s * 0.035
    _eyes(d, s * 0.5, s * 0.44, r * 0.8, "open")
    _mouth(d, s * 0.5, s * 0.55, r * 0.8, "smile")
    return img.resize((px, px), Image.LANCZOS)


def complete_day_icon(px=96):
    """The day's end: a calendar leaf with a tick."""
    img, d, s = _card(px)
    line = SCALE * 3
    d.rounded_rectangle([s * 0.2, s * 0.22, s * 0.8, s * 0.82], radius=s * 0.06, fill=WHITE, outline=INK, width=line)
    d.rectangle([s * 0.2 + line, s * 0.22 + line, s * 0.8 - line, s * 0.36], fill=(220, 70, 70, 255))
    for x in (0.34, 0.66):
        d.rounded_rectangle([s * (x - 0.025), s * 0.14, s * (x + 0.025), s * 0.3], radius=s * 0.02, fill=INK)
    d.line([(s * 0.34, s * 0.58), (s * 0.46, s * 0.7), (s * 0.68, s * 0.45)], fill=(60, 170, 80, 255),
           width=int(s * 0.07), joint="curve")
    return img.resize((px, px), Image.LANCZOS)


def camera_icon(px=96):
    """A photo to share: a camera."""
    img, d, s = _card(px)
    line = SCALE * 3
    d.rounded_rectangle([s * 0.36, s * 0.26, s * 0.56, s * 0.36], radius=s * 0.03, fill=(70, 70, 85, 255))
    d.rounded_rectangle([s * 0.16, s * 0.32, s * 0.84, s * 0.76], radius=s * 0.08, fill=(70, 70, 85, 255),
                        outline=INK, width=line)
    d.ellipse([s * 0.34, s * 0.38, s * 0.66, s * 0.7], fill=(180, 215, 240, 255), outline=INK, width=line)
    d.ellipse([s * 0.43, s * 0.47, s * 0.57, s * 0.61], fill=(40, 60, 110, 255))
    d.ellipse([s * 0.7, s * 0.37, s * 0.78, s * 0.43], fill=(250, 200, 60, 255))
    return img.resize((px, px), Image.LANCZOS)


def unlock_room_icon(px=96):
    """A new room: an open door with an open padlock beside it."""
    img, d, s = _card(px)
    line = SCALE * 3
    d.rectangle([s * 0.18, s * 0.2, s * 0.56, s * 0.82], fill=(250, 235, 180, 255), outline=INK, width=line)
    d.polygon([(s * 0.18, s * 0.2), (s * 0.4, s * 0.26), (s * 0.4, s * 0.86), (s * 0.18, s * 0.82)],
              fill=(160, 100, 60, 255), outline=INK)
    d.ellipse([s * 0.33, s * 0.52, s * 0.37, s * 0.56], fill=(250, 200, 60, 255))
    d.arc([s * 0.62, s * 0.3, s * 0.82, s * 0.56], 180, 330, fill=INK, width=int(s * 0.045))
    d.rounded_rectangle([s * 0.6, s * 0.46, s * 0.86, s * 0.72], radius=s * 0.03, fill=(250, 200, 60, 255),
                        outline=INK, width=line)
    return img.resize((px, px), Image.LANCZOS)


def pictures():
    """path under assets (without .png) -> a function making the image."""
    out = {}
    for template, name in PORTRAITS.items():
        for expression in EXPRESSIONS[template]:
            out[f"NPCAnimateUI/{template}/{expression}"] = lambda n=name, e=expression: portrait(n, e)
    for number in range(7):
        out[f"NPC/{number}"] = lambda k=number: character_icon(k)
    out["CompleteDay"] = complete_day_icon
    out["camera"] = camera_icon
    out["UnlockNewRoom"] = unlock_room_icon
    return out
