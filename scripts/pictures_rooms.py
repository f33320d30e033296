"""The flat's pictures: every prop in each of its versions (0 the worn
initial look, 1-3 the three designs, 4 damaged), the icons of the designs
and of the worn look for the editor and the task cards (floors too), the rooms' walls and floors, the decals, the buildings behind the
flat and a cloud. Drawn from rectangles and ellipses; nothing is copied.

make_pictures.py calls `pictures(root)`; sizes are pixels at 100 a world unit.
"""
import math
import os
import random

from PIL import Image, ImageDraw

SCALE = 3  # drawn larger, then reduced: smooth edges
ROOM_SET = "PENTHOUSE/Room1"

# Per version: the main colour, the second colour, the trim.
DESIGNS = {
    0: ((150, 138, 120), (120, 110, 96), (92, 84, 72)),      # worn, faded
    1: ((70, 130, 200), (235, 225, 200), (60, 60, 70)),      # blue and cream
    2: ((200, 70, 80), (250, 210, 120), (80, 50, 40)),       # red and gold
    3: ((80, 170, 110), (240, 240, 235), (50, 70, 60)),      # green and white
}

# Shapes in unit coordinates (0,0 top left, 1,1 bottom right): (kind, x0, y0, x1, y1, role),
# role 0 main, 1 second, 2 trim, 3 glass, 4 dark.
KINDS = {
    "sofa": [("rrect", 0.0, 0.15, 1.0, 0.75, 0), ("rrect", 0.05, 0.45, 0.95, 0.8, 1), ("rrect", 0.0, 0.35, 0.12, 0.85, 0),
             ("rrect", 0.88, 0.35, 1.0, 0.85, 0), ("rect", 0.06, 0.85, 0.12, 1.0, 2), ("rect", 0.88, 0.85, 0.94, 1.0, 2)],
    "armchair": [("rrect", 0.05, 0.1, 0.95, 0.7, 0), ("rrect", 0.12, 0.5, 0.88, 0.82, 1), ("rrect", 0.0, 0.4, 0.18, 0.88, 0),
                 ("rrect", 0.82, 0.4, 1.0, 0.88, 0), ("rect", 0.1, 0.88, 0.18, 1.0, 2), ("rect", 0.82, 0.88, 0.9, 1.0, 2)],
    "lamp": [("tri", 0.1, 0.0, 0.9, 0.32, 1), ("rect", 0.44, 0.32, 0.56, 0.92, 2), ("ellipse", 0.15, 0.88, 0.85, 1.0, 0)],
    "table": [("rect", 0.0, 0.0, 1.0, 0.18, 0), ("rect", 0.06, 0.18, 0.14, 1.0, 2), ("rect", 0.86, 0.18, 0.94, 1.0, 2),
              ("rect", 0.1, 0.18, 0.9, 0.26, 1)],
    "game_table": [("rect", 0.0, 0.0, 1.0, 0.22, 3), ("rect", 0.02, 0.22, 0.98, 0.3, 0), ("rect", 0.08, 0.3, 0.16, 1.0, 2),
                   ("rect", 0.84, 0.3, 0.92, 1.0, 2), ("ellipse", 0.3, 0.03, 0.42, 0.17, 1), ("ellipse", 0.58, 0.03, 0.7, 0.17, 1)],
    "kitchen_table": [("rect", 0.0, 0.0, 1.0, 0.16, 1), ("rect", 0.05, 0.16, 0.95, 0.24, 0), ("rect", 0.1, 0.24, 0.18, 1.0, 2),
                      ("rect", 0.82, 0.24, 0.9, 1.0, 2)],
    "bookshelf": [("rect", 0.0, 0.0, 1.0, 1.0, 0), ("rect", 0.07, 0.05, 0.93, 0.3, 4), ("rect", 0.07, 0.36, 0.93, 0.62, 4),
                  ("rect", 0.07, 0.68, 0.93, 0.95, 4), ("books", 0.1, 0.08, 0.9, 0.3, 1), ("books", 0.1, 0.39, 0.7, 0.62, 1)],
    "rug": [("ellipse", 0.0, 0.0, 1.0, 1.0, 0), ("ellipse", 0.1, 0.15, 0.9, 0.85, 1), ("ellipse", 0.3, 0.3, 0.7, 0.7, 0)],
    "carpet": [("rect", 0.0, 0.0, 1.0, 1.0, 0), ("rect", 0.05, 0.2, 0.95, 0.8, 1), ("rect", 0.2, 0.35, 0.8, 0.65, 0)],
    "window": [("rect", 0.0, 0.0, 1.0, 1.0, 2), ("rect", 0.06, 0.06, 0.48, 0.94, 3), ("rect", 0.52, 0.06, 0.94, 0.94, 3),
               ("rect", 0.0, 0.0, 1.0, 0.1, 0), ("rect", -0.02, 0.9, 1.02, 1.0, 0)],
    "fridge": [("rrect", 0.0, 0.0, 1.0, 1.0, 1), ("rect", 0.0, 0.38, 1.0, 0.41, 2), ("rect", 0.8, 0.1, 0.88, 0.3, 0),
               ("rect", 0.8, 0.5, 0.88, 0.75, 0)],
    "stove": [("rect", 0.0, 0.1, 1.0, 1.0, 1), ("rect", 0.0, 0.0, 1.0, 0.12, 2), ("rect", 0.1, 0.35, 0.9, 0.9, 4),
              ("ellipse", 0.12, 0.15, 0.3, 0.28, 0), ("ellipse", 0.4, 0.15, 0.58, 0.28, 0), ("ellipse", 0.7, 0.15, 0.88, 0.28, 0)],
    "cupboard": [("rect", 0.0, 0.0, 1.0, 1.0, 0), ("rect", 0.05, 0.1, 0.48, 0.9, 1), ("rect", 0.52, 0.1, 0.95, 0.9, 1),
                 ("rect", 0.42, 0.4, 0.45, 0.6, 2), ("rect", 0.55, 0.4, 0.58, 0.6, 2)],
    "plant": [("ellipse", 0.05, 0.0, 0.95, 0.55, 5), ("ellipse", 0.2, 0.15, 0.8, 0.62, 5), ("trap", 0.2, 0.6, 0.8, 1.0, 0)],
    # A bath with its shower: the pipe rises at the right end to the head.
    "shower": [("rect", 0.9, 0.2, 0.96, 0.62, 2), ("ellipse", 0.82, 0.12, 1.0, 0.26, 1),
               ("rrect", 0.0, 0.55, 1.0, 0.92, 0), ("rect", 0.04, 0.55, 0.96, 0.64, 1), ("rect", 0.08, 0.92, 0.16, 1.0, 2),
               ("rect", 0.84, 0.92, 0.92, 1.0, 2)],
    "box": [("rect", 0.0, 0.15, 1.0, 1.0, 0), ("rect", 0.0, 0.0, 1.0, 0.2, 1), ("rect", 0.35, 0.02, 0.65, 0.1, 4),
            ("heart", 0.35, 0.4, 0.65, 0.75, 1)],
    "sink": [("rect", 0.35, 0.45, 0.65, 1.0, 1), ("ellipse", 0.0, 0.3, 1.0, 0.6, 1), ("ellipse", 0.1, 0.33, 0.9, 0.5, 3),
             ("rect", 0.45, 0.12, 0.55, 0.36, 2), ("rect", 0.2, 0.0, 0.8, 0.1, 0)],
}

# id: (kind, width, height) in pixels.
PROPS = {
    1: ("sofa", 220, 110), 2: ("lamp", 60, 170), 3: ("table", 150, 70), 4: ("bookshelf", 120, 200),
    5: ("rug", 260, 40), 6: ("window", 160, 130), 7: ("fridge", 100, 200), 8: ("stove", 110, 100),
    9: ("cupboard", 170, 80), 10: ("kitchen_table", 150, 80), 13: ("plant", 70, 120), 48: ("carpet", 180, 35),
    57: ("shower", 110, 100), 77: ("game_table", 160, 90), 84: ("box", 90, 80), 124: ("armchair", 110, 110),
    251: ("sink", 90, 110),
}

# Walls and floors: id: (room width in pixels, wall colour by version).
FLOORS = {301: 800, 302: 400, 303: 400, 304: 600}
ROOM_HEIGHT = 450
FLOOR_BAND = 80  # pixels of floor at the bottom

GLASS = (180, 215, 240)
DARK = (55, 45, 40)
LEAF = (70, 150, 70)


def colour(role, design):
    main, second, trim = design
    return [main, second, trim, GLASS, DARK, LEAF][role]


def draw_shape(d, shape, w, h, design, rng):
    kind, x0, y0, x1, y1, role = shape
    box = [x0 * w, y0 * h, x1 * w, y1 * h]
    fill = colour(role, design) + (255,)
    edge = tuple(max(0, v - 50) for v in fill[:3]) + (255,)
    lw = max(1, int(min(w, h) * 0.02))
    if kind == "rect":
        d.rectangle(box, fill=fill, outline=edge, width=lw)
    elif kind == "rrect":
        d.rounded_rectangle(box, radius=min(box[2] - box[0], box[3] - box[1]) * 0.25, fill=fill, outline=edge, width=lw)
    elif kind == "ellipse":
        d.ellipse(box, fill=fill, outline=edge, width=lw)
    elif kind == "tri":
        d.polygon([((box[0] + box[2]) / 2, box[1]), (box[2], box[3]), (box[0], box[3])], fill=fill, outline=edge)
    elif kind == "trap":
        inset = (box[2] - box[0]) * 0.15
        d.polygon([(box[0], box[1]), (box[2], box[1]), (box[2] - inset, box[3]), (box[0] + inset, box[3])],
                  fill=fill, outline=edge)
    elif kind == "heart":
        cx, cy, r = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, (box[2] - box[0]) / 2
        pts = [(cx + r * 16 * math.sin(t) ** 3 / 17, cy - r * (13 * math.cos(t) - 5 * math.cos(2 * t)
                - 2 * math.cos(3 * t) - math.cos(4 * t)) / 17) for t in [i * math.pi / 32 for i in range(64)]]
        d.polygon(pts, fill=fill)
    elif kind == "books":
        x = box[0]
        while x < box[2] - 4:
            bw = (box[2] - box[0]) * rng.uniform(0.08, 0.14)
            tone = rng.choice([design[0], design[1], (200, 180, 90), (120, 60, 60)])
            d.rectangle([x, box[1] + rng.uniform(0, 0.25) * (box[3] - box[1]), x + bw, box[3]], fill=tone + (255,),
                        outline=DARK + (255,))
            x += bw + 1


def prop_picture(kind, w, h, version, seed):
    s = SCALE
    rng = random.Random(seed)
    img = Image.new("RGBA", (w * s, h * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    design = DESIGNS[1 if version == 4 else version]
    for shape in KINDS[kind]:
        draw_shape(d, shape, w * s, h * s, design, rng)
    if version == 0:
        # Worn: stains over the faded colours, only on the prop itself.
        stains = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ds = ImageDraw.Draw(stains)
        for _ in range(6):
            x, y = rng.uniform(0.1, 0.9) * w * s, rng.uniform(0.1, 0.9) * h * s
            r = rng.uniform(0.04, 0.09) * min(w, h) * s
            ds.ellipse([x - r, y - r, x + r, y + r], fill=(90, 75, 55, 110))
        mask = img.split()[3]
        img = Image.composite(Image.alpha_composite(img, stains), img, mask)
    if version == 4:
        # Damaged: darker, cracked and leaning.
        dark = Image.new("RGBA", img.size, (30, 20, 10, 0))
        alpha = img.split()[3].point(lambda v: int(v * 0.45))
        img = Image.composite(Image.alpha_composite(img, Image.new("RGBA", img.size, (30, 20, 10, 120))), dark, alpha.point(lambda v: 255 if v else 0))
        d = ImageDraw.Draw(img)
        for _ in range(3):
            x, y = rng.uniform(0.2, 0.8) * w * s, rng.uniform(0.1, 0.4) * h * s
            pts = [(x, y)]
            for _ in range(4):
                x += rng.uniform(-0.12, 0.12) * w * s
                y += rng.uniform(0.08, 0.18) * h * s
                pts.append((x, y))
            d.line(pts, fill=(20, 15, 10, 255), width=max(2, s * 2))
        img = img.rotate(-6, resample=Image.BICUBIC, center=(img.size[0] / 2, img.size[1]))
    return img.resize((w, h), Image.LANCZOS)


def icon(picture, px=96):
    img = Image.new("RGBA", (px, px), (250, 246, 236, 255))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 1, px - 2, px - 2], radius=px // 8, outline=(90, 80, 70, 255), width=3)
    p = picture.copy()
    p.thumbnail((px - 16, px - 16), Image.LANCZOS)
    img.alpha_composite(p, ((px - p.size[0]) // 2, (px - p.size[1]) // 2))
    return img


def walls(width, version, seed):
    h = ROOM_HEIGHT
    rng = random.Random(seed)
    wall = {0: (180, 170, 150), 1: (225, 215, 190), 2: (205, 225, 215), 3: (235, 205, 200)}[version]
    floor = {0: (120, 100, 80), 1: (170, 120, 75), 2: (150, 150, 160), 3: (190, 150, 110)}[version]
    img = Image.new("RGBA", (width, h), wall + (255,))
    d = ImageDraw.Draw(img)
    if version != 0:
        for x in range(0, width, 40):  # wallpaper stripes
            d.rectangle([x, 0, x + 18, h - FLOOR_BAND], fill=tuple(max(0, c - 12) for c in wall) + (255,))
    else:
        for _ in range(8):  # damp patches on the old walls
            x, y, r = rng.uniform(0, width), rng.uniform(0, h - FLOOR_BAND), rng.uniform(15, 40)
            d.ellipse([x - r, y - r, x + r, y + r], fill=(150, 140, 115, 255))
    d.rectangle([0, h - FLOOR_BAND, width, h], fill=floor + (255,))
    for x in range(0, width, 50):  # floorboards
        d.line([x, h - FLOOR_BAND, x - 20, h], fill=tuple(max(0, c - 30) for c in floor) + (255,), width=2)
    d.rectangle([0, h - FLOOR_BAND - 8, width, h - FLOOR_BAND], fill=(240, 240, 235, 255))  # skirting
    d.rectangle([0, 0, 6, h], fill=(90, 80, 70, 255))
    d.rectangle([width - 6, 0, width, h], fill=(90, 80, 70, 255))
    return img


def floor_corner(room):
    """A room's corner, wall above floor, square: the floor's icon."""
    h = room.size[1]
    return room.crop((0, 0, min(room.size[0], h), h))


def buildings():
    w, h = 3000, 1200
    img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    for y in range(h):  # sky, light at the horizon
        t = y / h
        d.line([0, y, w, y], fill=(int(110 + 110 * t), int(170 + 60 * t), int(230 + 15 * t), 255))
    rng = random.Random(7)
    x = 0
    while x < w:
        bw, bh = rng.randint(120, 260), rng.randint(300, 800)
        tone = rng.randint(120, 170)
        d.rectangle([x, h - bh, x + bw, h], fill=(tone - 20, tone - 10, tone + 10, 255))
        for wy in range(h - bh + 30, h - 20, 50):
            for wx in range(x + 15, x + bw - 25, 40):
                d.rectangle([wx, wy, wx + 18, wy + 26], fill=(250, 230, 150, 255) if rng.random() < 0.3 else (90, 110, 140, 255))
        x += bw + rng.randint(10, 40)
    return img


def cloud():
    s = SCALE
    img = Image.new("RGBA", (260 * s, 110 * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for cx, cy, r in [(70, 70, 40), (130, 50, 50), (190, 70, 40), (130, 80, 35)]:
        d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=(255, 255, 255, 235))
    return img.resize((260, 110), Image.LANCZOS)


def decal(kind):
    s = SCALE
    rng = random.Random(kind)
    img = Image.new("RGBA", (100 * s, 100 * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if kind == "Dust":
        for _ in range(40):
            x, y, r = rng.uniform(5, 95) * s, rng.uniform(5, 95) * s, rng.uniform(1, 4) * s
            d.ellipse([x - r, y - r, x + r, y + r], fill=(110, 100, 80, 150))
        d.line([(0, 0), (25 * s, 18 * s), (40 * s, 0)], fill=(230, 230, 230, 180), width=s)  # a cobweb corner
    else:
        for _ in range(4):
            x, y = rng.uniform(20, 80) * s, rng.uniform(5, 30) * s
            pts = [(x, y)]
            for _ in range(5):
                x += rng.uniform(-12, 12) * s
                y += rng.uniform(8, 16) * s
                pts.append((x, y))
            d.line(pts, fill=(25, 20, 15, 230), width=2 * s)
    return img.resize((100, 100), Image.LANCZOS)


def effect(kind):
    """The story's particles, drawn light so that each template tints its own."""
    s = SCALE
    rng = random.Random(kind)
    size = {"Dust": (120, 100), "ShowerWater": (50, 160), "Splash": (80, 45)}[kind]
    img = Image.new("RGBA", (size[0] * s, size[1] * s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    w, h = size
    if kind == "Dust":  # a cloud of puffs, thicker in the middle
        for _ in range(14):
            r = rng.uniform(14, 26)
            x, y = rng.uniform(r, w - r), rng.uniform(r, h - r)
            d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=(235, 235, 235, 170))
    elif kind == "ShowerWater":  # streaks of drops falling from the head at the centre
        for _ in range(18):
            x, y = rng.uniform(6, w - 6), rng.uniform(h / 2, h - 12)
            d.ellipse([(x - 2.5) * s, y * s, (x + 2.5) * s, (y + 10) * s], fill=(245, 250, 255, 210))
    else:  # a splash: a puddle and drops thrown up around it
        d.ellipse([4 * s, (h - 16) * s, (w - 4) * s, (h - 2) * s], fill=(240, 248, 255, 200))
        for _ in range(9):
            x, y, r = rng.uniform(8, w - 8), rng.uniform(4, h - 20), rng.uniform(2, 4)
            d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=(245, 250, 255, 220))
    return img.resize(size, Image.LANCZOS)


def pictures():
    """path: picture, for every picture of the flat."""
    out = {}
    for pid, (kind, w, h) in PROPS.items():
        for v in range(5):
            pic = prop_picture(kind, w, h, v, pid * 10 + v)
            out[f"{ROOM_SET}/Version_{v}/{pid}"] = pic
            if v <= 3:  # the worn look too: a task card shows it
                out[f"{ROOM_SET}/Iconos/Version_{v}/{pid}"] = icon(pic)
    for fid, width in FLOORS.items():
        for v in range(4):
            pic = walls(width, v, fid + v)
            out[f"{ROOM_SET}/Version_{v}/{fid}"] = pic
            out[f"{ROOM_SET}/Iconos/Version_{v}/{fid}"] = icon(floor_corner(pic))
    out["PENTHOUSE/Decals/Dust"] = decal("Dust")
    out["PENTHOUSE/Decals/Cracks"] = decal("Cracks")
    out["PENTHOUSE/Buildings"] = buildings()
    out["PENTHOUSE/Cloud"] = cloud()
    for kind in ("Dust", "ShowerWater", "Splash"):
        out[f"PENTHOUSE/FX/{kind}"] = effect(kind)
    return out


def write(root, check):
    """Writes every picture under root (or, with check, lists the missing ones)."""
    missing = []
    pics = pictures() if not check else None
    paths = sorted((pics or pictures()).keys())
    for path in paths:
        out = os.path.join(root, path + ".png")
        if check:
            if not os.path.exists(out):
                missing.append(path)
            continue
        os.makedirs(os.path.dirname(out), exist_ok=True)
        pics[path].save(out, optimize=True)
    return paths, missing
