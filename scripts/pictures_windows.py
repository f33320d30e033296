"""The home windows' pictures: the reward calendar's six tier badges (a
rosette with ribbons, one metal per tier, the tier's number on it) and the
heart that flies to the header's lives bar. Drawn from ellipses and
polygons; nothing is copied.

make_pictures.py calls `pictures()`; sizes are pixels.
"""
import math

from PIL import Image, ImageDraw, ImageFont

SCALE = 4  # drawn larger, then reduced: smooth edges
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# Tier 1 to 6: the rosette's metal and its ribbons.
TIERS = [
    ((196, 128, 72), (150, 60, 50)),     # bronze
    ((200, 205, 215), (60, 90, 170)),    # silver
    ((250, 200, 60), (190, 40, 50)),     # gold
    ((120, 220, 200), (30, 120, 110)),   # jade
    ((170, 140, 240), (90, 50, 160)),    # amethyst
    ((200, 240, 255), (40, 150, 220)),   # diamond
]
HEART = (232, 56, 76)


def shade(c, f):
    """The colour lightened (f > 0) or darkened (f < 0) by a fraction."""
    if f >= 0:
        return tuple(int(v + (255 - v) * f) for v in c)
    return tuple(int(v * (1 + f)) for v in c)


def badge(px, tier):
    s = px * SCALE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    metal, ribbon = TIERS[tier - 1]
    # Two ribbons hang below the rosette, cut in a V.
    for side in (-1, 1):
        x0 = s / 2 + side * s * 0.06
        x1 = s / 2 + side * s * 0.3
        d.polygon([(x0, s * 0.5), (x1, s * 0.5), (x1, s * 0.97), (x1 - side * s * 0.12, s * 0.88),
                   (x0, s * 0.97)], fill=ribbon + (255,))
    # The rosette: a scalloped ring, then the medal.
    cx, cy, r = s / 2, s * 0.42, s * 0.38
    points = []
    for i in range(48):
        a = 2 * math.pi * i / 48
        rr = r * (1.0 if i % 2 == 0 else 0.9)
        points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(points, fill=shade(metal, -0.25) + (255,))
    m = r * 0.78
    d.ellipse([cx - m, cy - m, cx + m, cy + m], fill=metal + (255,))
    h = r * 0.62
    d.ellipse([cx - h, cy - h, cx + h, cy + h], outline=shade(metal, 0.45) + (255,), width=s // 40)
    # A shine on the upper left.
    d.ellipse([cx - m * 0.7, cy - m * 0.75, cx - m * 0.1, cy - m * 0.35], fill=shade(metal, 0.6) + (160,))
    font = ImageFont.truetype(FONT, int(s * 0.34))
    text = str(tier)
    box = d.textbbox((0, 0), text, font=font)
    d.text((cx - (box[0] + box[2]) / 2, cy - (box[1] + box[3]) / 2), text, font=font,
           fill=shade(metal, -0.55) + (255,))
    return img.resize((px, px), Image.LANCZOS)


def heart(px):
    s = px * SCALE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, cy, r = s / 2, s / 2, s * 0.45
    pts = []
    for i in range(96):
        t = 2 * math.pi * i / 96
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * r / 17, cy - y * r / 17 - r * 0.05))
    d.polygon(pts, fill=shade(HEART, -0.3) + (255,))
    inner = [(cx + (x - cx) * 0.86, cy + (y - cy) * 0.86) for x, y in pts]
    d.polygon(inner, fill=HEART + (255,))
    d.ellipse([cx - r * 0.55, cy - r * 0.55, cx - r * 0.2, cy - r * 0.25], fill=shade(HEART, 0.6) + (200,))
    return img.resize((px, px), Image.LANCZOS)


def pictures():
    """path under assets (without .png) -> a function making the image."""
    out = {"GUI/Badges/Badge" + str(t): (lambda t=t: badge(96, t)) for t in range(1, len(TIERS) + 1)}
    out["GUI/PickupHeart"] = lambda: heart(64)
    return out
