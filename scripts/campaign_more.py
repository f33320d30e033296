"""Levels 41 to 50 and 85 to 100: tap-type towers that mix the colour goals,
the obstacle and goal pieces, the middle turn's pieces and the power-up goals
of the earlier tables, harder toward each band's end (fewer moves, larger
goals, more kinds at once). Imported by make_campaign.py, which writes them
with the other tables.

Cell codes and keys are those of the other tables: `pieces` are template cells
(row, column) -> cell code, `kinds` per key (goal, random count, spawn period),
`pups` fired power-up goals (1 rockets, 2 bombs, 3 colour rollers), `walls`
static wall cells and `meta` parameter cells (line, column) -> value.
"""

COLUMNS = 24
RING_LEFT = (1, 6)
RING_RIGHT = (1, 7)
LASER_MANUALS = (2, 24)


def at(code, *places):
    return {place: code for place in places}


def spread(code, rows, every, offset=0):
    return {(r, c): code for r in rows for c in range(offset, COLUMNS, every)}


def walls(rows, every, offset=0):
    return {(r, c) for r in rows for c in range(offset, COLUMNS, every)}


def ring(*indices):
    mask = 0
    for r in indices:
        mask |= 1 << r
    return mask


MORE = {
    # Colour goals beside the first obstacles.
    41: dict(colours=4, moves=22, goals={0: 16, 1: 14}, pieces=spread(82, [2], 8),
             kinds={"balls": (3, 0, 0), "bubbles": (0, 4, 0)}),
    42: dict(colours=4, moves=14, goals={2: 24}, kinds={"ices": (6, 6, 0), "legos": (0, 3, 0)}),
    43: dict(colours=4, moves=22, goals={1: 16}, pieces=spread(72, [3], 12, 1),
             kinds={"moneyBoxs": (0, 0, 0), "jails": (3, 4, 0)}),
    44: dict(colours=4, moves=24, goals={0: 14}, pieces=at(60, (2, 2), (2, 14)),
             kinds={"prisoners": (2, 0, 0), "curtains": (4, 5, 0)}),
    45: dict(colours=5, moves=26, goals={3: 15}, kinds={"honeyCombs": (3, 4, 0), "jellys": (0, 3, 0),
                                                        "colorLegos": (2, 3, 0)}),
    46: dict(colours=5, moves=24, goals={0: 14, 4: 12}, pieces=at(115, (2, 6), (2, 18)),
             kinds={"bbombs": (2, 0, 0), "bchameleons": (0, 3, 0)}),
    47: dict(colours=5, moves=27, goals={1: 14}, pieces=at(510, (3, 6), (3, 18)),
             kinds={"clams": (1, 3, 0), "targets": (2, 3, 0), "ices": (3, 4, 0)}),
    48: dict(colours=5, moves=28, goals={2: 14}, pieces=at(240, (4, 9), (4, 15)),
             kinds={"magnets": (1, 2, 0), "toasters": (1, 2, 0), "bubbles": (4, 5, 0)}),
    49: dict(colours=5, moves=22, goals={0: 15, 3: 15}, walls=walls([0], 6),
             kinds={"lightSeries": (3, 3, 0), "ufos": (2, 2, 0), "jails": (0, 3, 0)}),
    50: dict(colours=5, moves=26, goals={1: 16}, pieces=at(310, (3, 13)),
             kinds={"randomSecuencers": (1, 0, 0), "poolColors": (1, 3, 0), "curtains": (3, 4, 0),
                    "legos": (0, 2, 0)}),

    # Power-up goals beside pieces; then the middle turn's pieces with obstacles.
    85: dict(colours=4, moves=24, goals={0: 14}, pups={1: 1}, kinds={"bubbles": (5, 6, 0)}),
    86: dict(colours=4, moves=14, goals={2: 24}, pups={2: 1}, kinds={"ices": (5, 5, 0), "balls": (0, 2, 0)}),
    87: dict(colours=4, moves=22, goals={1: 18}, meta={RING_LEFT: ring(2)}, kinds={"jails": (4, 4, 0)}),
    88: dict(colours=5, moves=11, goals={3: 26}, pieces=at(280, (2, 4)), kinds={"honeyCombs": (3, 4, 0)}),
    89: dict(colours=4, moves=24, goals={0: 16}, pieces=at(260, (2, 6)) | at(460, (3, 12)),
             meta={LASER_MANUALS: 2}, kinds={"curtains": (4, 4, 0)}),
    90: dict(colours=5, moves=28, goals={2: 16}, pieces=at(381, (2, 5)) | at(510, (3, 18)),
             kinds={"clams": (2, 2, 0), "colorLegos": (2, 2, 0)}),
    91: dict(colours=5, moves=24, goals={1: 16}, pieces=at(98, (3, 4)), kinds={"bubbles": (5, 5, 0),
                                                                                "legos": (2, 2, 0)}),
    92: dict(colours=4, moves=26, goals={0: 16}, pups={3: 1}, pieces=at(140, (1, 3), (3, 11)),
             kinds={"ices": (3, 4, 0)}),
    # A lesson plants random boxes on (6, 0) and (6, 23): the jails stand in
    # fixed cells so that no random piece takes those cells first.
    93: dict(colours=4, moves=22, goals={3: 20}, meta={RING_RIGHT: ring(3)},
             pieces=at(115, (2, 8)) | at(41, (2, 14)) | at(42, (3, 4)) | at(43, (4, 18)),
             kinds={"bbombs": (1, 0, 0), "jails": (3, 0, 0)}),
    94: dict(colours=5, moves=22, goals={4: 16}, pieces=at(481, (2, 8)) | at(60, (2, 16)),
             kinds={"prisoners": (1, 0, 0), "lightSeries": (3, 3, 0)}),
    95: dict(colours=5, moves=20, goals={0: 16, 2: 16}, pups={1: 1}, walls=walls([0], 8),
             kinds={"toasters": (2, 2, 0), "bchameleons": (0, 2, 0), "balls": (0, 2, 0)}),
    96: dict(colours=5, moves=24, goals={1: 16}, pieces=at(320, (2, 3), (4, 15)) | at(383, (3, 12)),
             kinds={"randBObjects": (2, 0, 0), "curtains": (4, 4, 0)}),
    97: dict(colours=5, moves=22, goals={3: 16}, pieces=at(240, (4, 9)) | at(260, (3, 2)),
             meta={LASER_MANUALS: 2, RING_LEFT: ring(4)}, kinds={"magnets": (1, 1, 0), "ufos": (2, 2, 0)}),
    98: dict(colours=5, moves=21, goals={0: 16, 4: 14}, pups={2: 1}, pieces=at(98, (5, 20)),
             kinds={"honeyCombs": (3, 3, 0), "ices": (0, 3, 0), "poolColors": (0, 2, 0)}),
    99: dict(colours=5, moves=21, goals={2: 18}, pieces=at(282, (1, 10)) | at(510, (3, 6)),
             meta={RING_RIGHT: ring(5)}, kinds={"clams": (2, 2, 0), "targets": (2, 2, 0), "jails": (3, 3, 0)}),
    100: dict(colours=5, moves=20, goals={0: 18}, pups={1: 1}, pieces=at(460, (4, 17)) | at(382, (2, 20))
              | at(60, (2, 2)), meta={RING_LEFT: ring(3)},
              kinds={"prisoners": (1, 0, 0), "bubbles": (4, 4, 0), "legos": (0, 2, 0), "colorLegos": (0, 2, 0)}),
}

STARS = {level: (2400, 9000, 14000) for level in MORE}
