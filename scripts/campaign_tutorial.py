"""The tutorial levels' fixed cells: every cell the level tutorial highlights
holds the group or the piece its lesson is about. A group is a set of tower
cells (row, column) of one colour (template code 1 to 5: colour code + 1);
the cells beside a group take a colour of their own, so that the group the
hand points at is exactly the highlighted one when the level starts.
`pieces` are template cells written as they stand (a piece code times ten
plus its colour digit).

Level 1 teaches groups of "2 or more", so its minimum group is 2.
"""

TUTORIAL = {
    1: dict(minimum=2, groups=[(1, [(4, 0), (5, 0)])]),
    2: dict(groups=[(1, [(r, c) for r in (4, 5) for c in (22, 23, 0, 1)])]),
    # A row of 5 for a horizontal rocket, then a column of 5 for a vertical one.
    3: dict(groups=[(1, [(5, c) for c in (22, 23, 0, 1, 2)]), (2, [(r, 0) for r in range(5)])]),
    4: dict(groups=[(1, [(r, 0) for r in range(5)])]),
    # A square of 9 for a bomb.
    5: dict(groups=[(1, [(r, c) for r in (4, 5, 6) for c in (23, 0, 1)])]),
    6: dict(groups=[(1, [(7, 23), (7, 0), (7, 1), (6, 0)])]),
    # 12 for a colour roller.
    7: dict(groups=[(1, [(r, c) for r in (3, 4, 5, 6) for c in (23, 0, 1)])]),
    # Two power-ups side by side to combine: rockets and a bomb.
    9: dict(pieces={(3, 23): 341, (3, 0): 351}),
    # A lone block for the hand driller and the bulldozer.
    10: dict(groups=[(1, [(4, 1)])]),
    12: dict(groups=[(1, [(5, 23), (5, 0), (5, 1), (5, 22)])]),
    13: dict(groups=[(1, [(4, 1)])]),
    # The column the vacuum machine takes.
    14: dict(groups=[(1, [(r, 0) for r in range(7)])]),
    16: dict(groups=[(1, [(5, 0), (5, 23), (5, 22)])]),
    17: dict(groups=[(1, [(4, 23), (4, 0)])]),
    19: dict(groups=[(1, [(5, 23), (5, 0), (5, 1)])]),
    # The group the placed rockets fire with.
    20: dict(groups=[(1, [(5, 23), (5, 0), (5, 1), (6, 0), (7, 0)])]),
    # A row of 4 above two darts.
    31: dict(groups=[(1, [(5, c) for c in (23, 0, 1, 2)])], pieces={(4, 0): 82, (4, 1): 82}),
    37: dict(groups=[(1, [(r, c) for r in (5, 6) for c in (23, 0, 1, 2)])]),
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
