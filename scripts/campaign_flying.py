"""Levels 76 to 80: tap-type towers with flying enemies. Each enemy hops to a
free block every move and, every few moves, plants a piece from the level's
spawn codes on its cell; a block coming down its column knocks it out.
Imported by make_campaign.py, which writes them with the other tables.

Parameter cells: line 2 cell 28 the goal of enemies to knock out and line 3
cell 28 the enemies placed at random when the level starts; line 3 cell 29
the planting rate (a piece every 1 to rate - 1 hops); the spawn codes (cell
codes: a piece code times ten plus its digit) on line 2 cell 29, line 1 cell
29 and line 1 cell 28. Template cells of code 330 place an enemy there.
"""

GOAL = (2, 28)
AT_RANDOM = (3, 28)
RATE = (3, 29)
CODE_CELLS = ((2, 29), (1, 29), (1, 28))
ENEMY = 330
BUBBLE, BALL, LEGO, MONEY_BOX = 10, 81, 21, 71


def flying(colours, moves, goals, enemies, placed, rate, codes):
    """A level whose `enemies` are the goal: `placed` (row, column) cells hold
    one each, the rest come at random."""
    meta = {GOAL: enemies, RATE: rate}
    if enemies > len(placed):
        meta[AT_RANDOM] = enemies
    for cell, code in zip(CODE_CELLS, codes):
        meta[cell] = code
    return dict(colours=colours, moves=moves, goals=goals, pieces={p: ENEMY for p in placed}, meta=meta)


# Difficulty rises through more enemies, quicker planting, more kinds of
# planted pieces, more colours and larger colour goals.
FLYING = {
    76: flying(4, 7, {0: 14}, 1, [(4, 3)], 5, [BUBBLE]),
    77: flying(4, 8, {1: 16}, 2, [(3, 8)], 4, [BALL]),
    78: flying(5, 16, {0: 14, 2: 14}, 2, [(5, 2), (2, 14)], 3, [BUBBLE, BALL]),
    79: flying(5, 14, {3: 16}, 3, [(4, 6)], 3, [BALL, LEGO]),
    80: flying(5, 15, {1: 16, 4: 14}, 4, [(5, 1), (2, 13)], 2, [BUBBLE, BALL, MONEY_BOX]),
}

# Their wins on seeds 1 to 10 scored 900 to 8100 points: every win earns a
# star, three are rare.
STARS = {level: (800, 3500, 7000) for level in FLYING}
