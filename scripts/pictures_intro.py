"""The first minute's pictures: the game's mark and the splash behind it, the
opening comic (its page, four panels, the hero's poses and the burst behind
the last one) and the loading screens (two backgrounds, the two spinners and
the shade under them).

The comic's people are the home's people: the same shapes, colours and faces
as pictures_characters.py draws them, here in poses; the flat's rooms and
props come from pictures_rooms.py in their worn look. Drawn from shapes and
DejaVu glyphs only; nothing is copied.

make_pictures.py calls `pictures()`; sizes are pixels of the 540x960
reference screen, the size each picture is shown at.
"""
import math
import random

from PIL import Image, ImageDraw, ImageEnhance, ImageFilter, ImageFont

import pictures_characters
import pictures_rooms

S = 4  # drawn this many times larger, then reduced: smooth edges
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

INK = (40, 40, 55)
WHITE = (255, 255, 255)
PAPER = (252, 248, 236)
# The tower's six block colours, as the level draws them.
BLOCKS = [(255, 214, 40), (228, 52, 52), (45, 110, 240), (150, 60, 205), (60, 200, 85), (255, 140, 30)]
CARDBOARD = (205, 160, 105)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, f):
    """The colour lightened (f > 0) or darkened (f < 0) by a fraction."""
    return mix(c, WHITE, f) if f >= 0 else tuple(int(v * (1 + f)) for v in c[:3])


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


class Art:
    """A picture drawn S times larger in the final picture's pixel units."""

    def __init__(self, w, h, background=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (int(w * S), int(h * S)), background)

    @property
    def d(self):
        return ImageDraw.Draw(self.img)

    @staticmethod
    def pts(points):
        return [(x * S, y * S) for x, y in points]

    @staticmethod
    def box(x0, y0, x1, y1):
        return [min(x0, x1) * S, min(y0, y1) * S, max(x0, x1) * S, max(y0, y1) * S]

    def layer(self):
        return Art(self.w, self.h)

    def rect(self, box, fill, outline=None, width=0, radius=0):
        b = self.box(*box)
        r = radius * S
        if r > 0:
            self.d.rounded_rectangle(b, radius=r, fill=rgba(fill) if fill else None,
                                     outline=rgba(outline) if outline else None, width=int(width * S))
        else:
            self.d.rectangle(b, fill=rgba(fill) if fill else None, outline=rgba(outline) if outline else None,
                             width=int(width * S))

    def ellipse(self, box, fill, outline=None, width=0):
        self.d.ellipse(self.box(*box), fill=rgba(fill) if fill else None, outline=rgba(outline) if outline else None,
                       width=int(width * S))

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def polygon(self, points, fill, outline=None, width=0):
        self.d.polygon(self.pts(points), fill=rgba(fill) if fill else None)
        if outline and width:
            self.line(list(points) + [points[0]], outline, width)

    def line(self, points, colour, width, alpha=255):
        """A polyline with round joints and ends."""
        c = rgba(colour, alpha)
        self.d.line(self.pts(points), fill=c, width=max(1, int(width * S)), joint="curve")
        for x, y in (points[0], points[-1]):
            r = width / 2
            self.d.ellipse(self.box(x - r, y - r, x + r, y + r), fill=c)

    def limb(self, points, colour, width, ink=INK, edge=1.4):
        """A thick stroke with an ink edge, as the figures' arms and legs."""
        self.line(points, ink, width + 2 * edge)
        self.line(points, colour, width)

    def arc(self, box, start, end, colour, width):
        self.d.arc(self.box(*box), start, end, fill=rgba(colour), width=max(1, int(width * S)))

    def text(self, xy, text, size, fill, stroke=0, stroke_fill=INK, anchor="mm"):
        font = ImageFont.truetype(FONT, int(size * S))
        self.d.text((xy[0] * S, xy[1] * S), text, font=font, fill=rgba(fill), anchor=anchor,
                    stroke_width=int(stroke * S), stroke_fill=rgba(stroke_fill))

    def paste(self, picture, x, y, w=None, h=None):
        """A final-size picture put with its top left at (x, y), optionally resized."""
        w = w or picture.size[0]
        h = h or picture.size[1]
        big = picture.resize((max(1, int(w * S)), max(1, int(h * S))), Image.BICUBIC)
        self.img.alpha_composite(big, (int(x * S), int(y * S)))

    def over(self, other, alpha=1.0):
        """Another Art of the same size composited over this one."""
        top = other.img
        if alpha < 1.0:
            top = top.copy()
            top.putalpha(top.split()[3].point(lambda v: int(v * alpha)))
        self.img.alpha_composite(top)

    def shadow_of(self, other, dx, dy, blur, alpha, colour=(0, 0, 0)):
        """A soft shadow of another Art's shape under this one's next drawing."""
        mask = other.img.split()[3].point(lambda v: int(v * alpha))
        if blur:
            mask = mask.filter(ImageFilter.GaussianBlur(blur * S))
        sh = Image.new("RGBA", self.img.size, rgba(colour, 0))
        sh.putalpha(mask)
        self.img.alpha_composite(sh, (int(dx * S), int(dy * S)))

    def clip_to(self, mask_art):
        """Keeps only what lies inside another Art's shape."""
        a = self.img.split()[3]
        m = mask_art.img.split()[3]
        self.img.putalpha(Image.composite(a, Image.new("L", a.size, 0), m))

    def done(self):
        return self.img.resize((int(self.w), int(self.h)), Image.LANCZOS)


def vertical(art, box, top, bottom):
    """A vertical gradient over a box."""
    x0, y0, x1, y1 = box
    steps = max(2, int((y1 - y0) * S))
    d = art.d
    for i in range(steps):
        t = i / (steps - 1)
        y = y0 * S + i
        d.line([(x0 * S, y), (x1 * S, y)], fill=rgba(mix(top, bottom, t)))


def radial(art, cx, cy, r, inner, outer, steps=60):
    """Concentric discs from the outer colour in to the inner one."""
    for i in range(steps):
        t = i / (steps - 1)
        rr = r * (1 - t)
        art.circle(cx, cy, max(rr, 0.5), mix(outer, inner, t))


# ---------------------------------------------------------------- people, posed

PERSONS = pictures_characters.PERSONS
LEGS = (60, 60, 80)

# A pose: elbow and hand of each arm in the person's units (x across the
# person's width, 0..1; y down their height, 0..1), the feet, the face and
# what the hands hold. The body, head and hair stand where the home's
# standing figure has them.
POSES = {
    "stand": dict(arms=[((0.12, 0.55), (0.14, 0.68)), ((0.88, 0.55), (0.86, 0.68))], feet=(0.38, 0.62),
                  eyes="open", mouth="smile"),
    "surprised": dict(arms=[((0.02, 0.5), (0.2, 0.3)), ((1.0, 0.47), (1.08, 0.3))], feet=(0.36, 0.64),
                      eyes="wide", mouth="o", holds="key", mark="!"),
    "carry": dict(arms=[((0.12, 0.56), (0.14, 0.62)), ((0.88, 0.56), (0.86, 0.62))], feet=(0.26, 0.74),
                  eyes="open", mouth="smile", holds="box"),
    "look": dict(arms=[((-0.02, 0.56), (0.18, 0.66)), ((1.02, 0.3), (0.66, 0.15))], feet=(0.34, 0.66),
                 eyes="side", mouth="small"),
    "phone": dict(arms=[((-0.04, 0.5), (-0.12, 0.36)), ((1.0, 0.44), (0.8, 0.24))], feet=(0.36, 0.64),
                  eyes="happy", mouth="talk", holds="phone"),
    "cheer": dict(arms=[((0.0, 0.58), (0.16, 0.66)), ((1.02, 0.24), (0.92, 0.02))], feet=(0.24, 0.76),
                  eyes="bold", mouth="grin", holds="hammer"),
    "wave": dict(arms=[((0.0, 0.44), (0.2, 0.24)), ((1.0, 0.36), (1.06, 0.14))], feet=(0.38, 0.62),
                 eyes="happy", mouth="talk", holds="phone_left"),
}

FIGURE_BOX = (0.9, 1.18)  # the figures' canvas, in the person's height


def person_units(height):
    """The pixel canvas of a posed figure `height` tall and its mapping."""
    cw, ch = FIGURE_BOX[0] * height, FIGURE_BOX[1] * height
    pw = height / 2  # the person's width, as the home's figures
    ox, oy = (cw - pw) / 2, ch - height

    def u(x, y):
        return (ox + x * pw, oy + y * height)

    return cw, ch, pw, u


def _cardboard_box(art, u, pw, x0, y0, x1, y1):
    a, b = u(x0, y0), u(x1, y1)
    art.rect((a[0], a[1], b[0], b[1]), CARDBOARD, INK, 1.5, radius=pw * 0.03)
    art.rect((a[0], a[1], b[0], a[1] + (b[1] - a[1]) * 0.22), shade(CARDBOARD, 0.2), INK, 1.2, radius=pw * 0.03)
    mid = (a[0] + b[0]) / 2
    art.rect((mid - pw * 0.07, a[1], mid + pw * 0.07, b[1] - (b[1] - a[1]) * 0.45), (235, 215, 150))
    art.line([(a[0] + pw * 0.08, b[1] - pw * 0.12), (a[0] + pw * 0.3, b[1] - pw * 0.12)], shade(CARDBOARD, -0.3), 1.2)


def _face(art, u, pw, height, kind_eyes, kind_mouth):
    ex = [u(0.5 - 0.077, 0.21), u(0.5 + 0.077, 0.21)]
    r = pw * 0.035
    for i, (x, y) in enumerate(ex):
        if kind_eyes == "wide":
            art.circle(x, y, r * 1.9, WHITE, INK, 1.1)
            art.circle(x, y, r * 0.9, INK)
        elif kind_eyes == "happy":
            art.arc((x - r * 1.4, y - r * 0.6, x + r * 1.4, y + r * 2.0), 200, 340, INK, max(1.2, r * 0.7))
        elif kind_eyes == "side":
            art.circle(x - r * 0.5, y, r, INK)
            art.circle(x - r * 0.8, y - r * 0.4, r * 0.35, WHITE)
        elif kind_eyes == "bold":
            art.circle(x, y + r * 0.2, r, INK)
            sign = 1 if i == 0 else -1
            art.line([(x - r * 1.6, y - r * (1.6 + 0.8 * sign)), (x + r * 1.6, y - r * (1.6 - 0.8 * sign))], INK,
                     max(1.2, r * 0.7))
        else:
            art.circle(x, y, r, INK)
            art.circle(x - r * 0.3, y - r * 0.4, r * 0.35, WHITE)
    m0, m1 = u(0.4, 0.22), u(0.6, 0.32)
    cx = (m0[0] + m1[0]) / 2
    mw = max(1.2, pw * 0.03)
    lips = (150, 50, 60)
    if kind_mouth == "o":
        art.ellipse((cx - pw * 0.04, m0[1] + pw * 0.09, cx + pw * 0.04, m0[1] + pw * 0.18), lips, INK, 1)
    elif kind_mouth == "small":
        art.circle(cx - pw * 0.02, m0[1] + pw * 0.13, pw * 0.025, lips)
    elif kind_mouth in ("talk", "grin"):
        top = m0[1] + pw * 0.08
        depth = 0.12 if kind_mouth == "talk" else 0.14
        art.d.chord(art.box(cx - pw * 0.1, top - pw * 0.08, cx + pw * 0.1, top + pw * depth), 0, 180,
                    fill=rgba(lips), outline=rgba(INK), width=S)
        if kind_mouth == "grin":
            art.rect((cx - pw * 0.07, top, cx + pw * 0.07, top + pw * 0.025), WHITE)
    else:
        art.arc((m0[0], m0[1], m1[0], m1[1]), 20, 160, INK, mw)
    # Cheeks, and brows as the home's portraits draw them.
    for x, y in (u(0.32, 0.275), u(0.68, 0.275)):
        art.ellipse((x - pw * 0.05, y - pw * 0.028, x + pw * 0.05, y + pw * 0.028), (238, 168, 168))
    if kind_eyes != "bold":
        lift = 0.035 if kind_eyes in ("wide", "happy") else 0.0
        for x, y in ex:
            by = y - r * 2.4 - pw * lift
            if lift:
                art.arc((x - r * 1.5, by, x + r * 1.5, by + r * 2.2), 200, 340, INK, max(1.1, r * 0.6))
            else:
                art.line([(x - r * 1.3, by + r * 0.6), (x + r * 1.3, by + r * 0.6)], INK, max(1.1, r * 0.6))


def figure(name, pose, height):
    """A home person (pictures_characters' colours and shapes) in a pose, on
    a canvas FIGURE_BOX times `height`, feet at the bottom middle."""
    body, hair, skin = PERSONS[name]
    p = POSES[pose]
    cw, ch, pw, u = person_units(height)
    art = Art(cw, ch)
    ow = max(1.6, height * 0.011)  # the ink line
    armw = pw * 0.13
    # Legs, one a little forward when walking.
    lf, rf = p["feet"]
    for hip, foot in (((0.4, 0.74), lf), ((0.6, 0.74), rf)):
        art.limb([u(*hip), u(foot, 0.955)], LEGS, pw * 0.16, edge=0.8)
        fx, fy = u(foot, 0.985)
        art.ellipse((fx - pw * 0.1, fy - pw * 0.06, fx + pw * 0.11, fy + pw * 0.03), (45, 40, 50))
    # The body, as the standing figure's, with a collar.
    b0, b1 = u(0.2, 0.36), u(0.8, 0.78)
    art.rect((b0[0], b0[1], b1[0], b1[1]), body, INK, ow, radius=pw * 0.16)
    art.rect((b0[0] + pw * 0.06, b0[1] + pw * 0.04, b0[0] + pw * 0.2, b1[1] - pw * 0.1), shade(body, 0.18),
             radius=pw * 0.06)
    c0 = u(0.5, 0.37)
    art.polygon([(c0[0] - pw * 0.12, c0[1]), (c0[0] + pw * 0.12, c0[1]), (c0[0], c0[1] + pw * 0.12)], skin)
    holds = p.get("holds")
    shoulders = [u(0.27, 0.43), u(0.73, 0.43)]

    def arms():
        for (elbow, hand), sh in zip(p["arms"], shoulders):
            art.limb([sh, u(*elbow), u(*hand)], skin, armw, edge=0.9)
            # A short sleeve down the upper arm.
            ex, ey = u(*elbow)
            cuff = (sh[0] + (ex - sh[0]) * 0.4, sh[1] + (ey - sh[1]) * 0.4)
            art.limb([sh, cuff], body, armw * 1.35, edge=0.9)
            hx, hy = u(*hand)
            art.circle(hx, hy, pw * 0.08, skin, INK, 0.9)

    if holds == "box":  # the arms go behind the box it carries
        arms()
    # Head, hair and face, as the standing figure's.
    h0, h1 = u(0.24, 0.04), u(0.76, 0.38)
    art.ellipse((h0[0], h0[1], h1[0], h1[1]), skin, INK, ow)
    for ex in (u(0.235, 0.22), u(0.765, 0.22)):
        art.circle(ex[0], ex[1], pw * 0.05, skin, INK, 0.9)
    g0, g1 = u(0.22, 0.0), u(0.78, 0.3)
    art.d.chord(art.box(g0[0], g0[1], g1[0], g1[1]), 180, 360, fill=rgba(hair))
    art.d.chord(art.box(g0[0], g0[1], g1[0], g1[1]), 180, 360, outline=rgba(INK), width=int(ow * S * 0.6))
    art.ellipse((u(0.34, 0.03)[0], u(0.34, 0.03)[1], u(0.5, 0.09)[0], u(0.5, 0.09)[1]), shade(hair, 0.3))
    _face(art, u, pw, height, p["eyes"], p["mouth"])
    if holds == "box":
        _cardboard_box(art, u, pw, 0.04, 0.42, 0.96, 0.72)
        for hand in (p["arms"][0][1], p["arms"][1][1]):
            hx, hy = u(*hand)
            art.circle(hx, hy, pw * 0.08, skin, INK, 0.9)
    else:
        arms()
    if holds == "key":
        hx, hy = u(*p["arms"][1][1])
        art.circle(hx + pw * 0.02, hy - pw * 0.16, pw * 0.07, (250, 200, 60), INK, 1)
        art.circle(hx + pw * 0.02, hy - pw * 0.16, pw * 0.025, (0, 0, 0, 0))
        art.line([(hx + pw * 0.02, hy - pw * 0.1), (hx + pw * 0.02, hy + pw * 0.12)], INK, pw * 0.05)
        art.line([(hx + pw * 0.02, hy - pw * 0.1), (hx + pw * 0.02, hy + pw * 0.12)], (250, 200, 60), pw * 0.03)
        art.circle(hx, hy, pw * 0.08, skin, INK, 0.9)
    elif holds in ("phone", "phone_left"):
        hx, hy = u(*p["arms"][1 if holds == "phone" else 0][1])
        art.rect((hx - pw * 0.05, hy - pw * 0.2, hx + pw * 0.06, hy + pw * 0.02), (60, 70, 90), INK, 1,
                 radius=pw * 0.02)
        art.rect((hx - pw * 0.03, hy - pw * 0.18, hx + pw * 0.04, hy - pw * 0.05), (140, 210, 250))
        art.circle(hx, hy, pw * 0.08, skin, INK, 0.9)
    elif holds == "hammer":
        hx, hy = u(*p["arms"][1][1])
        art.line([(hx, hy + pw * 0.1), (hx + pw * 0.04, hy - pw * 0.36)], INK, pw * 0.09)
        art.line([(hx, hy + pw * 0.1), (hx + pw * 0.04, hy - pw * 0.36)], (150, 100, 60), pw * 0.06)
        head = [(hx - pw * 0.16, hy - pw * 0.46), (hx + pw * 0.22, hy - pw * 0.42), (hx + pw * 0.21, hy - pw * 0.3),
                (hx - pw * 0.17, hy - pw * 0.34)]
        art.polygon(head, (150, 155, 170), INK, 1.2)
        art.circle(hx, hy, pw * 0.08, skin, INK, 0.9)
    if p.get("mark"):
        mx, my = u(0.95, -0.02)
        art.text((mx, my), p["mark"], pw * 0.36, (255, 220, 60), stroke=1.3)
    return art.done()


def cat_picture(w, h):
    """The home's cat, as pictures_characters draws it."""
    return pictures_characters.cat(w, h, False)


def prop(kind, w, h, seed, version=0):
    """A prop of the flat as the home draws it, drawn large for our canvas."""
    return pictures_rooms.prop_picture(kind, int(w), int(h), version, seed)



# ---------------------------------------------------------------- comic panels

# Each panel's size on the page, and where its hero's feet stand in it (fractions, y up).
PANELS = {1: (500, 279), 2: (245, 284), 3: (245, 284), 4: (500, 302)}
BORDER = 5


def framed(scene, w, h):
    """The scene inside a comic panel's frame: a white border with an ink line."""
    art = Art(w, h)
    mask = Art(w, h)
    mask.rect((BORDER, BORDER, w - BORDER, h - BORDER), WHITE, radius=4)
    scene.clip_to(mask)
    art.rect((0, 0, w, h), PAPER, INK, 2.2, radius=6)
    art.over(scene)
    art.rect((BORDER, BORDER, w - BORDER, h - BORDER), None, INK, 1.6, radius=4)
    return art.done()


def worn_room(w, h, seed, floor=0.2):
    """A worn wall over a worn floor, as the flat's rooms look before any work."""
    # As wide as the room's shape asks, so the wall's patches stay round.
    room = pictures_rooms.walls(int(w * pictures_rooms.ROOM_HEIGHT / (h * (1 - floor) + 1e-6) * (1 - 0.18)), 0, seed)
    floor_band = pictures_rooms.FLOOR_BAND / pictures_rooms.ROOM_HEIGHT
    # Keep the floor's share of the height as asked.
    wall_h = int(room.size[1] * (1 - floor_band))
    wall = room.crop((0, 0, room.size[0], wall_h)).resize((int(w), int(h * (1 - floor))), Image.LANCZOS)
    ground = room.crop((0, wall_h - 8, room.size[0], room.size[1])).resize((int(w), int(h * floor) + 8),
                                                                          Image.LANCZOS)
    out = Image.new("RGBA", (int(w), int(h)), (0, 0, 0, 0))
    out.alpha_composite(wall, (0, 0))
    out.alpha_composite(ground, (0, int(h * (1 - floor)) - 8))
    return out


def cobweb(art, x, y, r, corner, alpha=170):
    """A cobweb in a corner: threads out from it and sagging rings between them."""
    sx, sy = corner  # +1/-1: which way the web opens
    angles = [i * (math.pi / 2) / 5 for i in range(6)]
    ends = [(x + sx * r * math.cos(a), y + sy * r * math.sin(a)) for a in angles]
    for e in ends:
        art.line([(x, y), e], (235, 235, 240), 0.7, alpha)
    for k in (0.35, 0.6, 0.85):
        pts = []
        for i, a in enumerate(angles):
            rr = r * k * (0.92 if i % 2 else 1.0)
            pts.append((x + sx * rr * math.cos(a), y + sy * rr * math.sin(a)))
        art.line(pts, (235, 235, 240), 0.6, alpha)


def crack(art, x, y, rng, length, colour=(70, 60, 50)):
    pts = [(x, y)]
    for _ in range(5):
        x += rng.uniform(-0.35, 0.35) * length / 5
        y += length / 5
        pts.append((x, y))
        if rng.random() < 0.4:
            art.line([(x, y), (x + rng.uniform(-8, 8), y + rng.uniform(3, 8))], colour, 0.8)
    art.line(pts, colour, 1.1)


def dust(art, box, rng, count, colour=(255, 244, 210), alpha=150):
    x0, y0, x1, y1 = box
    for _ in range(count):
        r = rng.uniform(0.6, 2.0)
        art.circle(rng.uniform(x0, x1), rng.uniform(y0, y1), r, colour)
    return art


def beam(w, h, points, colour, alpha):
    """A soft shaft of light through the given outline."""
    light = Art(w, h)
    light.polygon(points, colour)
    light.img = light.img.filter(ImageFilter.GaussianBlur(3 * S))
    light.img.putalpha(light.img.split()[3].point(lambda v: int(v * alpha)))
    return light


def panel1():
    """The flat found worn: the door opens on a dusty, cracked living room."""
    w, h = PANELS[1]
    rng = random.Random(101)
    sc = Art(w, h)
    sc.paste(worn_room(w, h, 11, floor=0.2), 0, 0)
    floor_y = h * 0.8
    # The doorway at the left, daylight beyond.
    sc.rect((34, 58, 122, floor_y + 2), (88, 70, 58), INK, 1.6)
    vertical(sc, (40, 64, 116, floor_y), (255, 246, 214), (255, 220, 150))
    sc.polygon([(40, 64), (16, 52), (16, floor_y + 16), (40, floor_y)], (150, 104, 70), INK, 1.4)
    sc.circle(22, floor_y * 0.6, 2.4, (250, 200, 60), INK, 0.8)
    # Its light across the floor and the dust in it.
    sc.over(beam(w, h, [(40, 64), (116, 64), (300, h), (40, h)], (255, 236, 170), 0.38))
    dust(sc, (60, 80, 240, h - 10), rng, 40)
    # The window at the back, grimy and cracked.
    win = prop("window", 124, 100, 61)
    sc.paste(win, 186, 40)
    crack(sc, 214, 48, rng, 70, (90, 90, 100))
    # The sofa, stained, a spring out of a cushion, and its lamp.
    sc.paste(prop("lamp", 46, 132, 21), 440, floor_y - 120)
    sofa = prop("sofa", 196, 98, 11)
    sc.paste(sofa, 262, floor_y - 78)
    sx, sy = 342, floor_y - 42
    sc.line([(sx + i * 3.5, sy - 4 * math.sin(i * 1.6) - i * 2.2) for i in range(8)], (170, 170, 180), 1.6)
    # Cracks, peeling paper and webs.
    for x in (150, 330, 450):
        crack(sc, x, 10 + rng.uniform(0, 20), rng, rng.uniform(40, 70))
    sc.polygon([(420, 16), (462, 16), (456, 52), (440, 36), (424, 48)], (210, 200, 175), (120, 110, 95), 1)
    cobweb(sc, BORDER, BORDER, 46, (1, 1))
    cobweb(sc, w - BORDER, BORDER, 40, (-1, 1))
    cobweb(sc, 186, 40, 20, (1, 1))
    cobweb(sc, 462, floor_y - 120, 16, (-1, 1))
    # Ravav has come in first and sniffs at the dust.
    sc.paste(cat_picture(60, 50), 164, floor_y + 14 - 50 + 22)
    # The caption's box; its text is the game's.
    sc.rect((12, 11, 112, 40), (255, 224, 92), INK, 1.6, radius=3)
    return framed(sc, w, h)


def van(art, x, y, w, h):
    body = (235, 240, 246)
    art.rect((x, y + h * 0.1, x + w * 0.72, y + h * 0.86), body, INK, 1.4, radius=5)
    art.rect((x + w * 0.06, y + h * 0.2, x + w * 0.66, y + h * 0.36), (90, 160, 220))
    art.polygon([(x + w * 0.72, y + h * 0.32), (x + w * 0.9, y + h * 0.32), (x + w, y + h * 0.55),
                 (x + w, y + h * 0.86), (x + w * 0.72, y + h * 0.86)], body, INK, 1.4)
    art.polygon([(x + w * 0.76, y + h * 0.37), (x + w * 0.88, y + h * 0.37), (x + w * 0.95, y + h * 0.54),
                 (x + w * 0.76, y + h * 0.54)], (150, 200, 235), INK, 1)
    for cx in (x + w * 0.22, x + w * 0.82):
        art.circle(cx, y + h * 0.86, h * 0.14, (45, 45, 55), INK, 1)
        art.circle(cx, y + h * 0.86, h * 0.06, (170, 170, 180))


def panel2():
    """The move in: the van at the kerb, boxes up the steps, Ravav on top of them."""
    w, h = PANELS[2]
    sc = Art(w, h)
    vertical(sc, (0, 0, w, h * 0.62), (110, 180, 240), (200, 228, 248))
    glow = Art(w, h)
    radial(glow, w - 34, 34, 40, (255, 250, 210), (200, 228, 248))
    sc.over(glow, 0.8)
    sc.circle(w - 34, 34, 16, (255, 226, 100))
    for cx, cy, k in ((60, 40, 1.0), (150, 22, 0.7)):
        for dx, dy, r in ((-16, 4, 11), (0, -2, 15), (17, 4, 11), (0, 7, 10)):
            sc.circle(cx + dx * k, cy + dy * k, r * k, (255, 255, 255))
    # The building: cream walls, the flat's window up top, the door open.
    bx = 108
    sc.rect((bx, 48, w + 4, h * 0.8), (238, 222, 192), INK, 1.4)
    for yy in range(60, int(h * 0.8), 14):
        off = 0 if (yy // 14) % 2 else 10
        for xx in range(bx + off, w, 22):
            sc.rect((xx, yy, xx + 18, yy + 10), (228, 208, 176))
    sc.rect((bx + 40, 62, bx + 100, 112), (120, 100, 80), INK, 1.2)
    sc.rect((bx + 44, 66, bx + 96, 108), (190, 214, 236))
    sc.line([(bx + 70, 66), (bx + 70, 108)], (120, 100, 80), 2)
    sc.rect((bx + 36, 110, bx + 104, 116), (200, 185, 160), INK, 1)
    door = (bx + 50, 138, bx + 102, h * 0.8)
    sc.rect(door, (70, 55, 50), INK, 1.4)
    sc.rect((door[0] + 4, door[1] + 4, door[2] - 4, door[3]), (255, 232, 170))
    sc.polygon([(door[0] + 4, door[1] + 4), (door[0] - 10, door[1] - 2), (door[0] - 10, door[3] + 6),
                (door[0] + 4, door[3])], (120, 150, 90), INK, 1.2)
    sc.rect((door[0] - 8, door[3], door[2] + 8, door[3] + 6), (190, 190, 196), INK, 1)
    # The pavement and the kerb.
    sc.rect((0, h * 0.8, w, h), (186, 186, 192))
    for xx in range(0, w, 26):
        sc.line([(xx, h * 0.8), (xx - 10, h)], (160, 160, 168), 1)
    sc.rect((0, h * 0.8 - 2, bx, h * 0.8 + 3), (150, 150, 158))
    van(sc, -6, 126, 118, 96)
    # Boxes beside the door, Ravav on top.
    for bx0, by0, bw, bh in ((186, h * 0.8 - 34, 44, 34), (194, h * 0.8 - 62, 34, 28)):
        sc.rect((bx0, by0, bx0 + bw, by0 + bh), CARDBOARD, INK, 1.2, radius=2)
        sc.rect((bx0 + bw / 2 - 4, by0, bx0 + bw / 2 + 4, by0 + bh * 0.45), (235, 215, 150))
    sc.paste(cat_picture(44, 37), 190, h * 0.8 - 62 - 33)
    sc.text((214, h * 0.8 - 108), "♥", 14, (235, 90, 120), stroke=1)
    return framed(sc, w, h)


def small_room(kind, w, h, seed):
    """One room of the flat's cut-away, worn, with its props."""
    room = Art(w, h)
    room.paste(worn_room(w, h, seed, floor=0.22), 0, 0)
    fy = h * 0.78
    rng = random.Random(seed)
    if kind == "living":
        room.paste(prop("sofa", w * 0.56, w * 0.28, 11), w * 0.36, fy - w * 0.22)
        room.paste(prop("lamp", w * 0.14, w * 0.4, 21), w * 0.14, fy - w * 0.37)
    elif kind == "kitchen":
        room.paste(prop("fridge", w * 0.22, w * 0.44, 71), w * 0.1, fy - w * 0.42)
        room.paste(prop("stove", w * 0.26, w * 0.24, 81), w * 0.4, fy - w * 0.22)
        room.paste(prop("cupboard", w * 0.3, w * 0.15, 91), w * 0.62, h * 0.12)
    elif kind == "bath":
        room.paste(prop("shower", w * 0.46, w * 0.42, 571), w * 0.08, fy - w * 0.38)
        room.paste(prop("sink", w * 0.22, w * 0.27, 2511), w * 0.66, fy - w * 0.26)
    else:
        room.paste(prop("bookshelf", w * 0.26, w * 0.44, 41), w * 0.62, fy - w * 0.42)
        for i, (bx, bh) in enumerate(((0.12, 0.16), (0.3, 0.12), (0.18, 0.1))):
            y1 = fy + 2 - (0 if i < 2 else w * 0.16)
            room.rect((w * bx, y1 - w * bh, w * bx + w * 0.17, y1), CARDBOARD, INK, 1)
    cobweb(room, 0, 0, w * 0.22, (1, 1), 150)
    # The ceiling's bare bulb and the light it gives.
    light = Art(w, h)
    radial(light, w * 0.5, 0, h * 0.9, (255, 240, 190), (0, 0, 0), 30)
    light.img.putalpha(light.img.convert("L").point(lambda v: int(v * 0.5)))
    room.over(light)
    room.line([(w * 0.5, 0), (w * 0.5, h * 0.12)], INK, 0.8)
    room.circle(w * 0.5, h * 0.15, 3, (255, 236, 150), INK, 0.7)
    dust(room, (4, 4, w - 4, h * 0.7), rng, 4, (235, 230, 215))
    # Lit from inside, against the dark of the cut-away.
    return ImageEnhance.Brightness(room.done()).enhance(1.18)


def panel3():
    """The first look at the rooms: the flat cut open, every room worn."""
    w, h = PANELS[3]
    sc = Art(w, h)
    vertical(sc, (0, 0, w, h), (96, 84, 120), (60, 52, 80))
    x0, y0, x1, y1 = 14, 16, w - 14, h * 0.72
    sc.rect((x0 - 6, y0 - 6, x1 + 6, y1 + 6), (110, 92, 80), INK, 1.6, radius=3)
    midx, midy = (x0 + x1) / 2, (y0 + y1) / 2
    rooms = [("living", x0, y0, midx - 3, midy - 3), ("kitchen", midx + 3, y0, x1, midy - 3),
             ("bath", x0, midy + 3, midx - 3, y1), ("hall", midx + 3, midy + 3, x1, y1)]
    for i, (kind, a, b, c, d) in enumerate(rooms):
        sc.paste(small_room(kind, c - a, d - b, 400 + i), a, b)
        sc.rect((a, b, c, d), None, INK, 1.2)
    # The floor of the hall in front, where Redazerer stands.
    sc.rect((0, y1 + 6, w, h), (132, 108, 84))
    for yy in range(int(y1 + 12), h, 12):
        sc.line([(0, yy), (w, yy)], (112, 90, 70), 1)
    # What they see: question marks over the rooms.
    for x, y, size in ((64, 38, 18), (186, 44, 15), (150, 128, 13)):
        sc.text((x, y), "?", size, (255, 236, 120), stroke=1.4)
    sc.paste(cat_picture(52, 44), 168, h - 56)
    return framed(sc, w, h)


def speech(art, box, tail, fill=WHITE):
    """A speech bubble with its tail pointing at `tail`."""
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    base = [(cx - (x1 - x0) * 0.12, cy + (y1 - y0) * 0.3), (cx + (x1 - x0) * 0.05, cy + (y1 - y0) * 0.35)]
    art.polygon([base[0], tail, base[1]], INK)
    art.ellipse(box, INK)
    inner = (x0 + 2, y0 + 2, x1 - 2, y1 - 2)
    art.polygon([(base[0][0] + 2, base[0][1] - 2), (tail[0] + (1 if tail[0] > cx else -1), tail[1] - 3),
                 (base[1][0] - 2, base[1][1] - 2)], fill)
    art.ellipse(inner, fill)


def brush(art, x0, y0, x1, y1):
    """A paint brush from its handle's end (x0, y0) to its bristles' tip."""
    dx, dy = x1 - x0, y1 - y0
    at = lambda t: (x0 + dx * t, y0 + dy * t)
    art.line([at(0), at(0.5)], INK, 5.2)
    art.line([at(0), at(0.5)], (190, 120, 70), 3.6)
    art.line([at(0.5), at(0.62)], INK, 6.4)
    art.line([at(0.5), at(0.62)], (200, 205, 215), 4.8)
    nx, ny = -dy / math.hypot(dx, dy), dx / math.hypot(dx, dy)
    base, tip = at(0.62), at(1.0)
    art.polygon([(base[0] + nx * 3.6, base[1] + ny * 3.6), (tip[0] + nx * 2.6, tip[1] + ny * 2.6),
                 (tip[0] - nx * 2.6, tip[1] - ny * 2.6), (base[0] - nx * 3.6, base[1] - ny * 3.6)],
                (60, 150, 220), INK, 1)
    art.polygon([at(0.9), (tip[0] + nx * 2.6, tip[1] + ny * 2.6), (tip[0] - nx * 2.6, tip[1] - ny * 2.6)],
                (120, 200, 245))


def panel4():
    """The call to get to work: Redazerer phones Revera, tools at the ready."""
    w, h = PANELS[4]
    sc = Art(w, h)
    sc.paste(worn_room(w, h, 14, floor=0.2), 0, 0)
    floor_y = h * 0.8
    # Boxes opened, the tool box out.
    for bx0, by0, bw, bh in ((18, floor_y - 40, 56, 44), (30, floor_y - 70, 40, 30)):
        sc.rect((bx0, by0, bx0 + bw, by0 + bh), CARDBOARD, INK, 1.2, radius=2)
        sc.polygon([(bx0, by0), (bx0 - 10, by0 - 8), (bx0 + 6, by0 - 6)], shade(CARDBOARD, 0.15), INK, 1)
    sc.paste(pictures_characters.tool(44, (200, 50, 50), "box"), 190, floor_y - 26)
    sc.paste(pictures_characters.tool(40, (130, 90, 60), "hammer"), 226, floor_y - 18)
    # A paint tin and its brush.
    sc.rect((258, floor_y - 18, 284, floor_y + 10), (90, 170, 210), INK, 1.2, radius=2)
    sc.ellipse((258, floor_y - 22, 284, floor_y - 14), (120, 200, 235), INK, 1)
    sc.line([(280, floor_y - 20), (296, floor_y - 44)], (150, 100, 60), 3)
    cobweb(sc, BORDER, BORDER, 34, (1, 1))
    # Revera answers, in the round inset.
    cx, cy, r = 400, 118, 84
    ring = Art(w, h)
    ring.circle(cx, cy, r, WHITE)
    inset = Art(w, h)
    radial(inset, cx, cy - 20, r * 1.2, (255, 236, 244), (236, 170, 196))
    rev = figure("Revera", "wave", 176)
    inset.paste(rev, cx - rev.size[0] / 2, cy - 62)
    inset.clip_to(ring)
    sc.circle(cx + 3, cy + 4, r + 4, (0, 0, 0))  # its shadow
    sc.circle(cx, cy, r + 3.5, INK)
    sc.over(inset)
    # The call between them: the phones ring out to each other.
    for k in range(3):
        rr = 8 + k * 7
        sc.arc((176 - rr, 150 - rr, 176 + rr, 150 + rr), 300, 40, (255, 214, 60), 2.4)
        sc.arc((cx - r - 4 - rr, cy - 12 - rr, cx - r - 4 + rr, cy - 12 + rr), 140, 220, (255, 214, 60), 2.4)
    # Redazerer's bubble: hammer, brush and a will.
    speech(sc, (150, 14, 292, 86), (168, 112))
    hammer = pictures_characters.tool(40, (130, 90, 60), "hammer")
    sc.paste(hammer, 164, 28)
    brush(sc, 214, 76, 236, 30)
    sc.text((266, 50), "!", 30, (228, 52, 52), stroke=1.6)
    return framed(sc, w, h)


def burst(px=180):
    """The star that bursts out behind the hero's cheer."""
    art = Art(px, px)
    c = px / 2
    pts = []
    for i in range(32):
        a = i * math.pi / 16
        r = c * (0.98 if i % 2 == 0 else 0.62)
        pts.append((c + r * math.cos(a), c + r * math.sin(a)))
    art.polygon(pts, (255, 206, 70))
    inner = [(c + (x - c) * 0.74, c + (y - c) * 0.74) for x, y in pts]
    art.polygon(inner, (255, 236, 140))
    radial(art, c, c, c * 0.42, (255, 252, 230), (255, 236, 140), 30)
    out = art.done()
    out.putalpha(out.split()[3].point(lambda v: int(v * 0.85)))
    return out


def page():
    """The comic's page: deep blue with a dot screen, darker at the corners."""
    w, h = 540, 960
    art = Art(w, h)
    vertical(art, (0, 0, w, h), (46, 52, 96), (28, 30, 60))
    dots = Art(w, h)
    step = 14
    for j, y in enumerate(range(0, h + step, step)):
        for x in range(0 if j % 2 else step // 2, w + step, step):
            d = math.hypot((x - w / 2) / w, (y - h / 2) / h)
            r = 0.6 + 2.6 * d
            dots.circle(x, y, r, (70, 80, 140))
    art.over(dots, 0.8)
    return art.done()



# ---------------------------------------------------------------- the mark and its screens

MARK = (420, 340)  # the game's mark as the splash and the loading screens show it
WORD = "CORVALIN"
WORD_FILL = ((255, 232, 96), (255, 150, 30))
WORD_INK = (70, 30, 100)


def tower(art, cx, top, radius, rows, row_h):
    """The game's tower of blocks seen from the front, a cylinder of rounded
    blocks with a crown on its top."""
    cols = 7
    palette = [BLOCKS[i % 6] for i in (0, 1, 2, 4, 3, 5, 0, 2, 1, 5, 4, 3, 1, 0, 2, 5, 4, 3, 0, 1, 4)]
    squash = 0.28  # the ellipse of the cylinder's rim
    for r in range(rows):
        y0 = top + r * row_h
        for c in range(cols):
            a0 = math.pi * c / cols
            a1 = math.pi * (c + 1) / cols
            x0 = cx - radius * math.cos(a0)
            x1 = cx - radius * math.cos(a1)
            mid = (a0 + a1) / 2
            light = math.sin(mid)  # blocks facing us are lit
            colour = palette[(r * cols + c) % len(palette)]
            gap = 1.6
            pts = []
            for k in range(9):  # the block's top edge follows the rim
                a = a0 + (a1 - a0) * k / 8
                pts.append((cx - radius * math.cos(a), y0 + gap + radius * squash * math.sin(a)))
            for k in range(8, -1, -1):
                a = a0 + (a1 - a0) * k / 8
                pts.append((cx - radius * math.cos(a), y0 + row_h - gap + radius * squash * math.sin(a)))
            # A hair's gap between neighbours.
            pts = [(x + gap * 0.5 * (1 if x < (x0 + x1) / 2 else -1), y) for x, y in pts]
            art.polygon(pts, shade(colour, -0.35 * (1 - light)), INK, 1.2)
            # A shine on the upper half of the lit blocks.
            if light > 0.5:
                sx = (x0 + x1) / 2
                sy = y0 + row_h * 0.32 + radius * squash * math.sin(mid)
                art.ellipse((sx - (x1 - x0) * 0.26, sy - row_h * 0.12, sx + (x1 - x0) * 0.12, sy + row_h * 0.08),
                            shade(colour, 0.55))
    # The top face and the crown on it.
    art.ellipse((cx - radius, top - radius * squash, cx + radius, top + radius * squash), (250, 236, 200), INK, 1.4)
    crown = []
    cw = radius * 0.62
    base = top - radius * squash * 0.1
    for i in range(7):
        x = cx - cw + i * cw / 3
        y = base - (radius * 0.62 if i % 2 == 0 else radius * 0.3)
        crown.append((x, y))
    art.polygon([(cx - cw, base)] + crown + [(cx + cw, base)], (255, 204, 50), INK, 1.8)
    art.rect((cx - cw, base - radius * 0.16, cx + cw, base + radius * 0.05), (240, 170, 40), INK, 1.6,
             radius=radius * 0.04)
    for i in (0, 2, 4, 6):
        x = cx - cw + i * cw / 3
        art.circle(x, base - (radius * 0.62), radius * 0.07, (255, 250, 220), INK, 1)
    art.circle(cx, base - radius * 0.06, radius * 0.07, (228, 52, 52), INK, 1)


def word(text, size, arc):
    """The game's name in fat gold letters with a dark edge, along an arc."""
    font = ImageFont.truetype(FONT, int(size * S))
    edge = int(size * S * 0.13)
    widths = [font.getlength(ch) for ch in text]
    spacing = -size * S * 0.02
    total = sum(widths) + spacing * (len(text) - 1)
    letters = []
    for ch in text:
        box = font.getbbox(ch, stroke_width=edge)
        lw, lh = box[2] - box[0] + edge * 2, int(size * S * 1.5)
        mask = Image.new("L", (lw, lh), 0)
        ImageDraw.Draw(mask).text((edge - box[0], edge), ch, font=font, fill=255)
        outline = Image.new("L", (lw, lh), 0)
        ImageDraw.Draw(outline).text((edge - box[0], edge), ch, font=font, fill=255, stroke_width=edge,
                                     stroke_fill=255)
        letter = Image.new("RGBA", (lw, lh), (0, 0, 0, 0))
        letter.paste(Image.new("RGBA", (lw, lh), rgba(WORD_INK)), (0, 0), outline)
        grad = Image.new("RGBA", (lw, lh))
        gd = ImageDraw.Draw(grad)
        top, bottom = edge + size * S * 0.2, edge + size * S * 1.0
        for y in range(lh):
            t = min(1, max(0, (y - top) / (bottom - top)))
            gd.line([(0, y), (lw, y)], fill=rgba(mix(WORD_FILL[0], WORD_FILL[1], t)))
        letter.paste(grad, (0, 0), mask)
        # A light stroke along the top of each letter.
        hl = Image.new("L", (lw, lh), 0)
        hl.paste(mask.crop((0, 0, lw, int(top + size * S * 0.18))), (0, 0))
        hl = Image.composite(hl, Image.new("L", (lw, lh), 0), mask.transform(mask.size, Image.AFFINE,
                                                                             (1, 0, 0, 0, 1, size * S * 0.08)))
        letter.paste(Image.new("RGBA", (lw, lh), (255, 255, 235, 255)), (0, 0), hl.point(lambda v: v * 0.7))
        letters.append(letter)
    # Along an arc: the middle letters higher.
    W = int(total + edge * 4)
    H = int(size * S * 1.5 + abs(arc) * S * 1.2 + edge * 2)
    out = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    x = edge * 2
    for ch, lw0, letter in zip(text, widths, letters):
        centre = x + lw0 / 2
        t = (centre - W / 2) / (W / 2)
        lift = arc * S * (1 - t * t)
        angle = -t * arc * 0.55
        rot = letter.rotate(angle, resample=Image.BICUBIC, expand=True)
        out.alpha_composite(rot, (int(centre - rot.size[0] / 2), int(H - rot.size[1] - lift - edge)))
        x += lw0 + spacing
    return out


def game_mark():
    """The game's mark: the tower with its crown over the name."""
    w, h = MARK
    art = Art(w, h)
    cx = w / 2
    glow = Art(w, h)
    glow.circle(cx, h * 0.38, h * 0.22, (255, 255, 240))
    glow.img = glow.img.filter(ImageFilter.GaussianBlur(16 * S))
    art.over(glow, 0.7)
    body = Art(w, h)
    tower(body, cx, h * 0.2, w * 0.2, 3, h * 0.13)
    art.shadow_of(body, 3, 5, 4, 0.35)
    art.over(body)
    name = word(WORD, 62, 14)
    nw, nh = name.size
    shadow = Image.new("RGBA", name.size, (0, 0, 0, 0))
    shadow.putalpha(name.split()[3].point(lambda v: int(v * 0.4)).filter(ImageFilter.GaussianBlur(4 * S)))
    x, y = int((w * S - nw) / 2), int(h * S - nh - 4 * S)
    art.img.alpha_composite(shadow, (x + 3 * S, y + 6 * S))
    art.img.alpha_composite(name, (x, y))
    # Sparkles about the crown.
    for sx, sy, r in ((cx - 74, h * 0.1, 7), (cx + 80, h * 0.16, 9), (cx + 58, h * 0.03, 5)):
        art.polygon([(sx, sy - r), (sx + r * 0.25, sy - r * 0.25), (sx + r, sy), (sx + r * 0.25, sy + r * 0.25),
                     (sx, sy + r), (sx - r * 0.25, sy + r * 0.25), (sx - r, sy), (sx - r * 0.25, sy - r * 0.25)],
                    (255, 255, 230))
    return art.done()


def floating_blocks(art, w, h, rng, count, keep_clear, alpha, blur_of=None, size=(14, 34)):
    """Coloured blocks drifting about the screen, none over the clear boxes."""
    placed = 0
    tries = 0
    while placed < count and tries < count * 40:
        tries += 1
        x, y = rng.uniform(-10, w + 10), rng.uniform(-10, h + 10)
        if any(x0 < x < x1 and y0 < y < y1 for x0, y0, x1, y1 in keep_clear):
            continue
        r = rng.uniform(*size)
        colour = rng.choice(BLOCKS)
        block = Art(r * 2.2, r * 2.2)
        block.rect((r * 0.1, r * 0.1, r * 2.1, r * 2.1), colour, shade(colour, -0.4), max(1, r * 0.08), radius=r * 0.45)
        block.ellipse((r * 0.45, r * 0.35, r * 1.25, r * 0.85), shade(colour, 0.55))
        pic = block.done().rotate(rng.uniform(-40, 40), resample=Image.BICUBIC, expand=True)
        if blur_of and r < blur_of:
            pic = pic.filter(ImageFilter.GaussianBlur(1.6))
        pic.putalpha(pic.split()[3].point(lambda v: int(v * alpha)))
        art.paste(pic, x - pic.size[0] / 2, y - pic.size[1] / 2)
        placed += 1


def splash_background():
    """Warm light around the mark, rays from it and blocks drifting by."""
    w, h = 540, 960
    art = Art(w, h)
    radial(art, w / 2, h * 0.5, h * 0.62, (255, 222, 150), (232, 96, 64), 90)
    rays = Art(w, h)
    for i in range(18):
        a0 = i * 2 * math.pi / 18
        a1 = a0 + math.pi / 18
        rays.polygon([(w / 2, h / 2), (w / 2 + 900 * math.cos(a0), h / 2 + 900 * math.sin(a0)),
                      (w / 2 + 900 * math.cos(a1), h / 2 + 900 * math.sin(a1))], (255, 244, 210))
    art.over(rays, 0.16)
    rng = random.Random(42)
    floating_blocks(art, w, h, rng, 16, [(90, 300, 450, 660)], 0.55, blur_of=22)
    vignette = Art(w, h)
    radial(vignette, w / 2, h / 2, h * 0.75, (0, 0, 0), (90, 20, 40), 40)
    vignette.img.putalpha(vignette.img.split()[0].point(lambda v: min(255, int(v * 0.9))))
    art.over(vignette, 0.45)
    return art.done()


def city(art, w, h, ground, rng, rows):
    """Rows of houses against the sky, the nearest warmest, windows lit."""
    for row, (tone, height, lit) in enumerate(rows):
        x = -rng.uniform(0, 30)
        while x < w:
            bw = rng.uniform(54, 96)
            bh = height * rng.uniform(0.75, 1.2)
            colour = mix(tone, rng.choice([(250, 200, 170), (200, 220, 240), (240, 230, 190)]), 0.25)
            art.rect((x, ground - bh, x + bw, ground + 4), colour, shade(colour, -0.35), 1.2)
            if rng.random() < 0.5:  # a roof
                art.polygon([(x - 3, ground - bh), (x + bw / 2, ground - bh - bw * 0.32), (x + bw + 3, ground - bh)],
                            shade(colour, -0.2), shade(colour, -0.45), 1)
            for wy in range(int(ground - bh + 12), int(ground - 14), 22):
                for wx in range(int(x + 9), int(x + bw - 16), 18):
                    on = rng.random() < lit
                    art.rect((wx, wy, wx + 10, wy + 13), (255, 228, 140) if on else shade(colour, -0.25),
                             radius=1.5)
            x += bw + rng.uniform(2, 10)


def loading_first():
    """The first arrival: morning over the town where the flat is."""
    w, h = 540, 960
    art = Art(w, h)
    vertical(art, (0, 0, w, h * 0.72), (98, 168, 236), (255, 214, 170))
    vertical(art, (0, h * 0.72, w, h), (255, 214, 170), (250, 190, 150))
    sun = Art(w, h)
    radial(sun, w * 0.5, h * 0.66, 220, (255, 250, 220), (255, 214, 170), 50)
    art.over(sun, 0.8)
    rng = random.Random(77)
    for cx, cy, k in ((90, 140, 1.3), (420, 90, 1.0), (330, 250, 0.8), (70, 330, 0.7)):
        for dx, dy, r in ((-24, 6, 17), (0, -4, 23), (26, 6, 17), (2, 10, 15)):
            art.circle(cx + dx * k, cy + dy * k, r * k, (255, 255, 255))
    city(art, w, h, h * 0.86, rng, [((170, 180, 220), 250, 0.15), ((230, 170, 150), 170, 0.3),
                                    ((240, 140, 110), 110, 0.45)])
    art.rect((0, h * 0.86, w, h), (120, 90, 100))
    return art.done()


def loading_level():
    """On the way to a level or back home: blocks tumbling through the evening."""
    w, h = 540, 960
    art = Art(w, h)
    vertical(art, (0, 0, w, h), (58, 44, 130), (36, 90, 170))
    glow = Art(w, h)
    radial(glow, w / 2, h * 0.42, 330, (150, 140, 240), (58, 60, 150), 60)
    art.over(glow, 0.7)
    rng = random.Random(9)
    for _ in range(60):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h * 0.8), rng.uniform(0.8, 2.2)
        art.circle(x, y, r, (255, 255, 230))
    # None over the mark, the spinners or the caption.
    floating_blocks(art, w, h, rng, 22, [(80, 240, 460, 700), (130, 680, 410, 900)], 0.9, blur_of=20,
                    size=(12, 36))
    return art.done()


def spinner_ring(px=90):
    """The slow spinner: eight blocks in a ring, the tower's colours."""
    art = Art(px, px)
    c = px / 2
    plate = Image.new("RGBA", art.img.size, (0, 0, 0, 0))
    ImageDraw.Draw(plate).ellipse(art.box(c * 0.36, c * 0.36, c * 1.64, c * 1.64), fill=(20, 16, 40, 120))
    art.img = plate
    for i in range(8):
        a = i * math.pi / 4
        x, y = c + c * 0.74 * math.cos(a), c + c * 0.74 * math.sin(a)
        r = px * 0.11
        colour = BLOCKS[i % 6]
        block = Art(r * 2.4, r * 2.4)
        block.rect((r * 0.2, r * 0.2, r * 2.2, r * 2.2), colour, INK, 1.2, radius=r * 0.5)
        block.ellipse((r * 0.55, r * 0.45, r * 1.35, r * 0.95), shade(colour, 0.55))
        pic = block.done().rotate(-math.degrees(a), resample=Image.BICUBIC, expand=True)
        art.paste(pic, x - pic.size[0] / 2, y - pic.size[1] / 2)
    return art.done()


def spinner_arc(px=54):
    """The fast spinner: a bright arc that thins and fades to its tail."""
    art = Art(px, px)
    c = px / 2
    r = c * 0.72
    for k in range(90):
        t = k / 89
        a = math.radians(-90 + 290 * t)
        art.d.ellipse(art.box(c + r * math.cos(a) - (1 + 3 * t), c + r * math.sin(a) - (1 + 3 * t),
                              c + r * math.cos(a) + (1 + 3 * t), c + r * math.sin(a) + (1 + 3 * t)),
                      fill=(255, 255, 255, int(40 + 215 * t)))
    return art.done()


def shade_band(w=540, h=336):
    """A shade that darkens towards the bottom, under the spinners and the caption."""
    art = Art(w, h)
    steps = int(h * S)
    d = art.d
    for i in range(steps):
        t = i / (steps - 1)
        d.line([(0, i), (w * S, i)], fill=(24, 20, 48, int(200 * t ** 1.4)))
    return art.done()


# The comic's hero is the story's first speaker; each pose is drawn at the
# height its panel shows it.
HERO = "Redazerer"
HERO_POSES = {"HeroSurprised": ("surprised", 160), "HeroCarry": ("carry", 150), "HeroLook": ("look", 150),
              "HeroPhone": ("phone", 165), "HeroCheer": ("cheer", 165)}


def pictures():
    """path under assets (without .png) -> a function making the picture."""
    out = {
        "Intro/GameMark": game_mark,
        "Intro/SplashBackground": splash_background,
        "Intro/LoadingFirst": loading_first,
        "Intro/LoadingLevel": loading_level,
        "Intro/SpinnerRing": spinner_ring,
        "Intro/SpinnerArc": spinner_arc,
        "Intro/Shade": shade_band,
        "Comic/Page": page,
        "Comic/Panel1": panel1,
        "Comic/Panel2": panel2,
        "Comic/Panel3": panel3,
        "Comic/Panel4": panel4,
        "Comic/Burst": burst,
    }
    for name, (pose, height) in HERO_POSES.items():
        out["Comic/" + name] = lambda p=pose, h=height: figure(HERO, p, h)
    return out
