"""The tutorial levels' fixed cells: every cell the level tutorial highlights
holds the group or the piece its lesson is about. A group is a set of tower
cells (row, column) of one colour (template code 1 to 5: colour code + 1);
the cells beside a group take a colour of their own, so that the group the
hand points at is exactly the highlighted one when the level starts.
`pieces` are template cells written as they stand (a piece code times ten
plus its colour digit); a piece on a group's cell is an overlay or a piece
of the group's colour, which leaves the group whole. `kinds` are the goals
of the lesson's pieces, as the campaign tables write them (goal, placed at
random, spawn period): a lesson level places none at random, so that no
seed covers a lesson cell with another piece.

Level 1 teaches groups of "2 or more", so its minimum group is 2.
"""

TUTORIAL = {
    1: dict(minimum=2, groups=[(1, [(4, 0), (5, 0)])]),
    2: dict(groups=[(1, [(r, c) for r in (4, 5) for c in (22, 23, 0, 1)])]),
    # A row of 5 for a horizontal rocket, then a column of 5 for a vertical one.
    3: dict(groups=[(1, [(5, c) for c in (22, 23, 0, 1, 2)]), (2, [(r, 0) for r in range(5)])]),
    # The column below a suitcase (a prisoner): cleared, it brings it down to row 0.
    4: dict(groups=[(1, [(r, 0) for r in range(5)])], pieces={(5, 0): 60},
            kinds={"prisoners": (1, 0, 0)}),
    # A square of 9 for a bomb.
    5: dict(groups=[(1, [(r, c) for r in (4, 5, 6) for c in (23, 0, 1)])]),
    # Two light bulbs (light series of one hit) beside the group's ends.
    6: dict(groups=[(1, [(7, 23), (7, 0), (7, 1), (6, 0)])], pieces={(6, 23): 581, (6, 1): 581},
            kinds={"lightSeries": (2, 0, 0)}),
    # 12 for a colour roller.
    7: dict(groups=[(1, [(r, c) for r in (3, 4, 5, 6) for c in (23, 0, 1)])]),
    # Two power-ups side by side to combine: rockets and a bomb.
    9: dict(pieces={(3, 23): 341, (3, 0): 351}),
    # A lone block for the hand driller and the bulldozer.
    10: dict(groups=[(1, [(4, 1)])]),
    # The tied pillows: a bubble over each block of the group.
    12: dict(groups=[(1, [(5, 23), (5, 0), (5, 1), (5, 22)])],
             pieces={cell: 11 for cell in [(5, 23), (5, 0), (5, 1), (5, 22)]},
             kinds={"bubbles": (4, 0, 0)}),
    13: dict(groups=[(1, [(4, 1)])]),
    # The column the vacuum machine takes.
    14: dict(groups=[(1, [(r, 0) for r in range(7)])]),
    # Targets right above the group, which its clearing hits.
    16: dict(groups=[(1, [(5, 0), (5, 23), (5, 22)])], pieces={(6, 23): 530, (6, 0): 530},
             kinds={"targets": (2, 0, 0)}),
    17: dict(groups=[(1, [(4, 23), (4, 0)])]),
    19: dict(groups=[(1, [(5, 23), (5, 0), (5, 1)])]),
    # The group the placed rockets fire with, and the concrete block (a money
    # box) on the rockets' row beside it.
    20: dict(groups=[(1, [(5, 23), (5, 0), (5, 1), (6, 0), (7, 0)])], pieces={(5, 2): 71},
             kinds={"moneyBoxs": (1, 0, 0)}),
    # A row of 4 above two darts; the level's other balls stand away from it.
    31: dict(groups=[(1, [(5, c) for c in (23, 0, 1, 2)])],
             pieces={(4, 0): 82, (4, 1): 82, (3, 9): 82, (3, 15): 82}, kinds={"balls": (3, 0, 0)}),
    # Two locks below the group: jails of its colour, which its clearing opens
    # (a jail keeps its block in play, so they join the group); the level's
    # clams and targets stand away from it.
    37: dict(groups=[(1, [(r, c) for r in (5, 6) for c in (23, 0, 1, 2)] + [(4, 0), (4, 1)])],
             pieces={(4, 0): 41, (4, 1): 41, (2, 8): 520, (4, 12): 520, (2, 16): 520,
                     (4, 7): 530, (2, 12): 530, (4, 17): 530},
             kinds={"clams": (2, 0, 0), "targets": (3, 0, 0), "jails": (2, 0, 0)}),
    # Bubble blocks: a bubble over each block of the group, and the two bubbles
    # above it that the second step shows growing; the level's other pieces
    # stand away from them.
    48: dict(groups=[(1, [(5, 23), (5, 0), (5, 1), (4, 23), (4, 0), (4, 1)])],
             pieces={**{cell: 11 for cell in [(5, 23), (5, 0), (5, 1), (4, 23), (4, 0), (4, 1)]},
                     (6, 0): 12, (7, 0): 13, (2, 6): 230, (2, 18): 230, (3, 11): 150, (3, 13): 150},
             kinds={"magnets": (1, 0, 0), "toasters": (1, 0, 0), "bubbles": (4, 0, 0)}),
    # Blankets (curtains) over the pillows of the group.
    57: dict(groups=[(1, [(r, c) for r in (3, 2) for c in (22, 23, 0, 1)])],
             pieces={cell: 561 for cell in [(r, c) for r in (3, 2) for c in (22, 23, 0, 1)]},
             kinds={"curtains": (8, 0, 0)}),
    # Colour legos (the lesson's buttons) above a group of their colour, and
    # the group the second step taps below it once the first has cleared.
    68: dict(groups=[(1, [(4, 23), (4, 0), (4, 1)]), (2, [(3, 23), (3, 0), (3, 1)])],
             pieces={(5, 23): 31, (5, 0): 31}),
}

ROWS = 9
COLUMNS = 24


def neighbours(cell):
    r, c = cell
    out = [(r, (c + 1) % COLUMNS), (r, (c - 1) % COLUMNS)]
    if r + 1 < ROWS:
        out.append((r + 1, c))
    if r > 0:
        out.append((r - 1, c))
    return out


def tutorial_cells(level, colours):
    """The fixed template cells of a tutorial level: its groups, their borders and its pieces."""
    entry = TUTORIAL.get(level)
    if not entry:
        return {}
    cells = {}
    colour_of = {}
    for code, members in entry.get("groups", []):
        if code > colours:
            raise SystemExit(f"level {level}: group colour {code} is not in play with {colours} colours")
        for cell in members:
            cells[cell] = code
            colour_of[cell] = code
    for cell, code in entry.get("pieces", {}).items():
        cells[cell] = code
    for cell in list(colour_of):
        for n in neighbours(cell):
            if n in cells:
                continue
            beside = {colour_of[m] for m in neighbours(n) if m in colour_of}
            free = [k for k in range(1, colours + 1) if k not in beside]
            cells[n] = free[0]
    return cells


def minimum(level, default=3):
    return TUTORIAL.get(level, {}).get("minimum", default)


def tutorial_kinds(level, kinds):
    """A level's piece kinds with its lesson's kinds over them."""
    return {**(kinds or {}), **TUTORIAL.get(level, {}).get("kinds", {})}
