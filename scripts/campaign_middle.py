"""Levels 51 to 60: ring rows, automatic and manual lasers, random boxes, block
generators and block eaters, alone first and then together. Imported by
make_campaign.py, which writes them with the other tables.

`pieces` are template cells (row, column) -> cell code: 260 and 460 a manual
laser of its row or column, 28d and 48d an automatic laser of its row or
column with a starting charge d, 14d a random box with content d (0 drawn when
it opens), 32d a big random box (0 drawn), 38d a cake of colour d - 1, 98 a
block eater's head. `meta` are cells of the parameter lines (line, column) ->
value: the ring rows (bit i for row i) turning left on line 1 column 6 and
right on column 7, and the manual lasers' goal on line 2 column 24.
"""

RING_LEFT = (1, 6)
RING_RIGHT = (1, 7)
LASER_MANUALS = (2, 24)


def rows(*indices):
    """A ring mask of the given rows."""
    mask = 0
    for r in indices:
        mask |= 1 << r
    return mask


def at(code, *places):
    return {place: code for place in places}


MIDDLE = {
    # Rings: one row turns left after every move.
    51: dict(colours=4, moves=8, goals={0: 18, 1: 18}, meta={RING_LEFT: rows(3)}),
    # Automatic lasers clear their rows every third turn end.
    52: dict(colours=5, moves=8, goals={2: 30, 3: 30}, pieces={**at(280, (2, 4)), **at(281, (5, 16))}),
    # Manual lasers fire after three groups beside them.
    53: dict(colours=4, moves=18, goals={}, pieces={**at(260, (2, 6), (5, 18)), **at(460, (3, 12))},
             meta={LASER_MANUALS: 3}),
    # Boxes open into pieces; the big ones may trap balloons.
    54: dict(colours=4, moves=24, goals={}, pieces={**at(140, (1, 3), (3, 11), (5, 19)), **at(320, (2, 7), (4, 15))},
             kinds={"randObjects": (3, 0, 0), "randBObjects": (2, 0, 0)}),
    # Cakes turn the blocks around them into their colour every third hit.
    55: dict(colours=4, moves=20, goals={0: 30, 2: 30}, pieces=at(381, (2, 5), (2, 17)) | at(383, (4, 11))),
    # Eaters wall the tower in, a cell each turn.
    56: dict(colours=4, moves=19, goals={1: 24, 3: 22}, pieces=at(98, (3, 4), (3, 16))),
    # Rings both ways and a column laser.
    57: dict(colours=4, moves=15, goals={0: 32, 2: 32}, pieces=at(480, (2, 8)),
             meta={RING_LEFT: rows(1), RING_RIGHT: rows(4)}),
    # Manual lasers on turning rows.
    58: dict(colours=4, moves=14, goals={1: 22}, pieces=at(260, (3, 2), (3, 14)) | at(460, (5, 8), (5, 20)),
             meta={LASER_MANUALS: 4, RING_RIGHT: rows(3, 5)}),
    # Boxes beside a cake and an eater.
    59: dict(colours=4, moves=22, goals={3: 18}, pieces=at(320, (2, 3), (2, 9), (4, 15), (4, 21)) | at(384, (3, 12))
             | at(98, (5, 0)), kinds={"randBObjects": (4, 0, 0)}),
    # All of them.
    60: dict(colours=5, moves=14, goals={0: 40, 2: 40}, pieces=at(282, (1, 10)) | at(260, (4, 3)) | at(460, (4, 17))
             | at(382, (2, 20)) | at(98, (6, 6)) | at(140, (3, 8), (5, 14)),
             kinds={"randObjects": (2, 0, 0)}, meta={LASER_MANUALS: 2, RING_LEFT: rows(5)}),
}

# Points for one, two and three stars, set from the scripted player's wins on
# seeds 1 to 10 (4000 to 21000 points): every win earns a star, three are rare.
STARS = {level: (2400, 9000, 14000) for level in MIDDLE}
STARS[51] = (2200, 4000, 5400)  # few moves: its wins scored 2400 to 5500
