"""The room characters' figures (assets/Characters/<name>.png, eyes open, and
<name>_blink.png, eyes shut) and their tools (assets/Characters/Tools/).
Each person is a rounded body in their own colour with a head, hair and a
face; the cat is a small grey body with ears and a tail. Drawn from shapes
only; make_pictures.py calls `add(pictures, draw)` and saves them."""
from PIL import Image, ImageDraw

SCALE = 4

# name: (body colour, hair colour, skin colour)
PERSONS = {
    "Redazerer": ((240, 120, 60), (120, 60, 30), (250, 214, 180)),
    "Revera": ((215, 95, 135), (60, 35, 25), (240, 200, 170)),
    "Zazor": ((80, 130, 215), (230, 200, 90), (245, 210, 180)),
    "Vozov": ((205, 155, 70), (90, 90, 95), (225, 180, 145)),
    "Dizaro": ((100, 175, 95), (30, 30, 35), (200, 150, 115)),
}
TOOLS = {
    "ToolBox": ((200, 50, 50), "box"),
    "Hammer": ((130, 90, 60), "hammer"),
    "Bath_props": ((90, 180, 220), "tub"),
    "Sponge": ((250, 220, 60), "box"),
    "Duster": ((170, 110, 200), "hammer"),
    "Bowl": ((210, 90, 60), "bowl"),
    "CatFood": ((150, 100, 60), "food"),
}
INK = (40, 40, 55, 255)


def _eyes(d, cx, cy, r, shut):
    for dx in (-r * 2.2, r * 2.2):
        if shut:
            d.line([cx + dx - r, cy, cx + dx + r, cy], fill=INK, width=max(1, int(r * 0.6)))
        else:
            d.ellipse([cx + dx - r, cy - r, cx + dx + r, cy + r], fill=INK)


def person(w, h, body, hair, skin, shut):
    """A standing figure filling a w x h canvas (feet at the bottom)."""
    w, h = w * SCALE, h * SCALE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Legs, body, arms.
    d.rounded_rectangle([w * 0.3, h * 0.72, w * 0.46, h * 0.99], radius=w * 0.05, fill=(60, 60, 80, 255))
    d.rounded_rectangle([w * 0.54, h * 0.72, w * 0.7, h * 0.99], radius=w * 0.05, fill=(60, 60, 80, 255))
    d.rounded_rectangle([w * 0.2, h * 0.36, w * 0.8, h * 0.78], radius=w * 0.16, fill=body + (255,), outline=INK,
                        width=SCALE * 2)
    d.rounded_rectangle([w * 0.08, h * 0.4, w * 0.22, h * 0.68], radius=w * 0.06, fill=skin + (255,))
    d.rounded_rectangle([w * 0.78, h * 0.4, w * 0.92, h * 0.68], radius=w * 0.06, fill=skin + (255,))
    # Head with hair and a face.
    d.ellipse([w * 0.24, h * 0.04, w * 0.76, h * 0.38], fill=skin + (255,), outline=INK, width=SCALE * 2)
    d.chord([w * 0.22, h * 0.0, w * 0.78, h * 0.3], 180, 360, fill=hair + (255,))
    _eyes(d, w * 0.5, h * 0.21, w * 0.035, shut)
    d.arc([w * 0.4, h * 0.22, w * 0.6, h * 0.32], 20, 160, fill=INK, width=SCALE * 2)
    return img.resize((w // SCALE, h // SCALE), Image.LANCZOS)


def cat(w, h, shut):
    w, h = w * SCALE, h * SCALE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    grey, light = (130, 130, 145, 255), (200, 200, 210, 255)
    d.line([w * 0.8, h * 0.75, w * 0.95, h * 0.3], fill=grey, width=SCALE * 5)  # tail
    d.ellipse([w * 0.25, h * 0.45, w * 0.85, h * 0.98], fill=grey, outline=INK, width=SCALE * 2)
    d.ellipse([w * 0.05, h * 0.2, w * 0.55, h * 0.7], fill=grey, outline=INK, width=SCALE * 2)
    d.polygon([(w * 0.08, h * 0.3), (w * 0.12, h * 0.02), (w * 0.26, h * 0.22)], fill=grey)
    d.polygon([(w * 0.52, h * 0.3), (w * 0.48, h * 0.02), (w * 0.34, h * 0.22)], fill=grey)
    d.ellipse([w * 0.2, h * 0.45, w * 0.4, h * 0.62], fill=light)
    _eyes(d, w * 0.3, h * 0.4, w * 0.035, shut)
    return img.resize((w // SCALE, h // SCALE), Image.LANCZOS)


def tool(px, colour, kind):
    s = px * SCALE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = colour + (255,)
    if kind == "box":
        d.rounded_rectangle([s * 0.1, s * 0.35, s * 0.9, s * 0.9], radius=s * 0.08, fill=c, outline=INK, width=SCALE * 2)
        d.rectangle([s * 0.4, s * 0.2, s * 0.6, s * 0.35], outline=INK, width=SCALE * 2)
    elif kind == "hammer":
        d.rectangle([s * 0.45, s * 0.3, s * 0.55, s * 0.95], fill=(120, 80, 50, 255))
        d.rounded_rectangle([s * 0.2, s * 0.1, s * 0.8, s * 0.32], radius=s * 0.05, fill=c, outline=INK, width=SCALE * 2)
    elif kind == "tub":
        d.chord([s * 0.05, s * 0.1, s * 0.95, s * 0.95], 0, 180, fill=c, outline=INK, width=SCALE * 2)
    elif kind == "bowl":
        d.chord([s * 0.1, s * 0.3, s * 0.9, s * 0.9], 0, 180, fill=c, outline=INK, width=SCALE * 2)
    else:
        d.ellipse([s * 0.25, s * 0.45, s * 0.75, s * 0.7], fill=c)
    return img.resize((px, px), Image.LANCZOS)


def pictures():
    """path under assets (without .png) -> a function making the image."""
    out = {}
    for name, (body, hair, skin) in PERSONS.items():
        out["Characters/" + name] = lambda b=body, h=hair, k=skin: person(96, 192, b, h, k, False)
        out["Characters/" + name + "_blink"] = lambda b=body, h=hair, k=skin: person(96, 192, b, h, k, True)
    out["Characters/Ravav"] = lambda: cat(96, 80, False)
    out["Characters/Ravav_blink"] = lambda: cat(96, 80, True)
    for name, (colour, kind) in TOOLS.items():
        out["Characters/Tools/" + name] = lambda c=colour, k=kind: tool(48, c, k)
    return out
