#!/usr/bin/env python3
"""Writes the starter campaign's tap-type level templates (assets/TowerTemplates/
"td1 - N.csv") and their lines of the star table ("stars.csv", line N - 1: the
points for one, two and three stars) from the tables below. Run it once after
changing a table; the assets are committed. Star lines beyond level 30 are
left as they are.

A template is 16 lines of 30 cells: line 0 the level's parameters and colour
goals, line 2 column 0 the first attempts of a "b" variant, line 4 the
characters' entry columns, lines 7 to 15 the tower rows from the hidden top
row down to row 0 (0 a random colour, 99 a static wall cell, a piece code
times ten plus its digit for a piece). A piece kind's goal sits on line 0 or
2, and the cell below it (line 1 or 3) holds F x 100 + N: a piece every F
refilled blocks, and N more placed at random when the level starts.
"""
import os
import sys

import campaign_characters
from campaign_tutorial import TUTORIAL, minimum, tutorial_cells, tutorial_kinds
from campaign_middle import MIDDLE, STARS as MIDDLE_STARS
from campaign_more import MORE, STARS as MORE_STARS
from campaign_flying import FLYING, STARS as FLYING_STARS
from campaign_swap import SWAP_LEVELS, STARS as SWAP_STARS
import campaign_endless

WIDTH = 30
LINES = 16
COLUMNS = 24  # tower columns read from a row line
TOWER_LINE = {row: 15 - row for row in range(9)}  # tower row -> template line


def walls(rows, every, offset=0):
    """Static wall cells on the given tower rows, one every `every` columns."""
    return {(r, c) for r in rows for c in range(offset, COLUMNS, every)}


# level: colours in play, moves, goals per colour code (0 yellow ... 4 green),
# the minimum group, wall cells, a first-attempts variant.
# Difficulty rises through more colours, larger goals, fewer moves and walls
# that split the groups.
CAMPAIGN = {
    1: dict(colours=3, moves=20, goals={0: 15, 1: 10}),
    2: dict(colours=3, moves=20, goals={0: 20, 2: 15}),
    3: dict(colours=4, moves=22, goals={1: 18, 2: 16},
            variant=dict(attempts=2, moves=30, goals={1: 12, 2: 12})),
    4: dict(colours=4, moves=22, goals={0: 20, 3: 18}),
    5: dict(colours=4, moves=22, goals={0: 18, 1: 18, 2: 12}),
    6: dict(colours=4, moves=20, goals={1: 25, 3: 22}),
    7: dict(colours=4, moves=20, goals={0: 18, 2: 18, 3: 14}),
    8: dict(colours=4, moves=20, goals={0: 20, 2: 20}, walls=walls([0], 6)),
    9: dict(colours=4, moves=20, goals={1: 22, 2: 22, 3: 18}),
    10: dict(colours=4, moves=18, goals={0: 22, 3: 20}, walls=walls([0, 1], 8)),
    11: dict(colours=5, moves=25, goals={0: 16, 1: 16}),
    12: dict(colours=5, moves=25, goals={2: 22, 4: 20}),
    13: dict(colours=5, moves=24, goals={0: 18, 1: 18, 3: 16}),
    14: dict(colours=5, moves=24, goals={1: 20, 2: 20}, walls=walls([0], 6)),
    15: dict(colours=5, moves=23, goals={0: 22, 3: 22, 4: 15}),
    16: dict(colours=5, moves=23, goals={2: 22, 4: 20}, walls=walls([0, 1], 8)),
    17: dict(colours=5, moves=22, goals={0: 17, 1: 17, 2: 17}),
    18: dict(colours=5, moves=22, goals={3: 22, 4: 20}, walls=walls([1], 4)),
    19: dict(colours=5, moves=22, goals={0: 18, 2: 18, 3: 16}, walls=walls([0], 6)),
    20: dict(colours=5, moves=21, goals={1: 22, 4: 20}, walls=walls([0, 2], 6)),
    21: dict(colours=5, moves=22, goals={0: 18, 1: 18, 2: 18, 3: 8}),
    22: dict(colours=5, moves=21, goals={2: 21, 3: 19}, walls=walls([0, 1], 6)),
    23: dict(colours=5, moves=21, goals={0: 19, 1: 19, 4: 18}, walls=walls([1], 4)),
    24: dict(colours=5, moves=20, goals={1: 21, 2: 19}, walls=walls([0, 2], 4)),
    25: dict(colours=5, moves=20, goals={0: 19, 3: 19, 4: 17}, walls=walls([0, 1, 2], 8)),
    26: dict(colours=5, moves=20, goals={0: 16, 1: 16, 2: 16, 3: 14}, walls=walls([0], 4)),
    27: dict(colours=5, moves=19, goals={2: 22, 4: 21}, walls=walls([0, 1], 4)),
    28: dict(colours=5, moves=19, goals={0: 19, 1: 19, 3: 18}, walls=walls([1, 3], 6)),
    29: dict(colours=5, moves=19, goals={1: 18, 2: 18, 4: 18}, walls=walls([0, 2], 4)),
    30: dict(colours=5, moves=17, goals={0: 16, 1: 16, 2: 16, 3: 12}, walls=walls([0, 1, 2], 6)),
}

# Power-up levels, from 81 on: goals that count fired pieces ("pup1" rockets,
# "pup2" bombs, "pup3" colour rollers, keyed 1 to 3 in `pups`) and colour
# goals whose move budgets leave no room without the pieces' shots.
POWER_UP_LEVELS = {
    81: dict(colours=4, moves=25, goals={0: 15}, pups={2: 1}),
    82: dict(colours=4, moves=25, goals={1: 15}, pups={1: 1, 3: 1}),
    83: dict(colours=4, moves=28, goals={}, pups={2: 2}),
    84: dict(colours=3, moves=12, goals={0: 45, 2: 45}),
}
CAMPAIGN.update(POWER_UP_LEVELS)

# Goal cells of the piece kinds: key -> (line, column); the count line is the next one.
PIECE_GOALS = {
    "prisoners": (0, 13), "moneyBoxs": (0, 14), "balls": (0, 15), "ices": (0, 16), "bubbles": (0, 17),
    "legos": (0, 18), "colorLegos": (0, 19), "jails": (0, 20), "rewards": (0, 25), "moles": (0, 26),
    "clams": (2, 1), "targets": (2, 2), "jellys": (2, 3), "ufos": (2, 4), "curtains": (2, 5),
    "honeyCombs": (2, 6), "lightSeries": (2, 7), "bbombs": (2, 10), "bchameleons": (2, 11),
    "randBlocks": (2, 12), "randObjects": (2, 13), "toasters": (2, 14), "poolColors": (2, 15),
    "pool8s": (2, 16), "voodieJails": (2, 17), "sewingMachines": (2, 18), "sandClocks": (2, 19),
    "secuencers": (2, 20), "magnets": (2, 21), "matchers": (2, 22), "ballons": (2, 23),
    "randomSecuencers": (2, 26), "randBObjects": (2, 27),
}


def cells(code, *places):
    """The same cell code on each (row, column)."""
    return {place: code for place in places}


def spread(code, rows, every, offset=0):
    """A cell code on the given rows, one every `every` columns."""
    return {(r, c): code for r in rows for c in range(offset, COLUMNS, every)}


# The obstacle levels: `pieces` are template cells (row, column) -> cell code;
# `kinds` give per key (goal, random count, spawn period): a goal of 0 is no
# goal, the kind is only on the tower.
OBSTACLES = {
    31: dict(colours=4, moves=6, goals={0: 10}, pieces=spread(82, [2], 6),
             kinds={"balls": (3, 2, 0)}),
    32: dict(colours=4, moves=30, goals={},
             pieces={**cells(270, (1, 10)), **cells(92, (4, 4)), **cells(290, (1, 16)), **cells(300, (0, 21))},
             kinds={"bubbles": (7, 8, 0), "ices": (5, 5, 0), "voodieJails": (0, 2, 0), "randBObjects": (0, 2, 0)}),
    33: dict(colours=4, moves=30, goals={}, pieces=spread(22, [1], 6, 3),
             kinds={"legos": (3, 0, 0), "colorLegos": (2, 4, 0), "jails": (0, 3, 0)}),
    34: dict(colours=4, moves=30, goals={}, pieces=spread(72, [3], 8, 1),
             kinds={"moneyBoxs": (0, 0, 0), "jails": (3, 5, 0), "honeyCombs": (2, 3, 0)}),
    35: dict(colours=4, moves=30, goals={1: 10}, pieces={**cells(60, (2, 2), (2, 10), (2, 18)), **cells(170, (1, 6))},
             kinds={"prisoners": (2, 0, 0), "lightSeries": (3, 3, 0), "bchameleons": (0, 2, 0), "ufos": (2, 2, 0)}),
    36: dict(colours=4, moves=30, goals={}, pieces={**cells(115, (2, 4), (2, 12), (2, 20)), **cells(91, (5, 8))},
             kinds={"bbombs": (2, 0, 0), "randBlocks": (3, 3, 0)}),
    37: dict(colours=4, moves=30, goals={}, pieces={**cells(510, (3, 6), (3, 18)), **cells(250, (5, 10), (5, 14))},
             kinds={"clams": (2, 3, 0), "targets": (3, 3, 0), "ballons": (2, 0, 0)}),
    38: dict(colours=4, moves=30, goals={}, pieces={**cells(221, (2, 3)), **cells(222, (2, 11)), **cells(223, (2, 19))},
             kinds={"curtains": (5, 6, 0), "secuencers": (3, 0, 0), "jellys": (0, 2, 0)}),
    39: dict(colours=4, moves=10, goals={}, pieces={**cells(200, (2, 5)), **cells(240, (4, 9), (4, 15))},
             kinds={"sewingMachines": (3, 0, 0), "sandClocks": (0, 2, 0), "magnets": (3, 3, 0),
                    "toasters": (3, 3, 0)}),
    40: dict(colours=4, moves=15, goals={}, pieces=cells(310, (3, 13), (3, 21)),
             kinds={"randomSecuencers": (1, 0, 0), "rewards": (1, 2, 0), "poolColors": (2, 3, 0),
                    "randObjects": (1, 2, 0)}),
}

# Points for one, two and three stars, by bands of levels, set from the
# scripted player's wins (seeds 1 to 10): every win earns a star, three are rare.
STARS = {}
for first, last, points in ((1, 7, (2500, 3800, 5200)), (8, 10, (2400, 3500, 4800)),
                            (11, 19, (2600, 3300, 4300)), (20, 30, (2200, 2800, 3500))):
    for level in range(first, last + 1):
        STARS[level] = points
for level in POWER_UP_LEVELS:
    STARS[level] = (2200, 3000, 4000)

# Obstacle levels: their wins (seeds 1 to 10) scored 5700 to 23000 points;
# levels 31 and 39, with few moves, 2200 to 9300.
for level in OBSTACLES:
    STARS[level] = (2400, 10000, 16000)
STARS[31] = (2000, 3500, 4200)
STARS[39] = (2400, 6000, 9000)

STARS.update(MIDDLE_STARS)
STARS.update(MORE_STARS)
STARS.update(FLYING_STARS)
STARS.update(SWAP_STARS)

# No characters yet: a tower health that none can reach.
TOWER_HEALTH = 3


def template(colours, moves, goals, minimum=3, walls=frozenset(), attempts=0, pups=None, pieces=None,
             kinds=None, meta=None):
    grid = [[""] * WIDTH for _ in range(LINES)]
    for line in range(7, LINES):
        grid[line] = ["0"] * WIDTH
    row0 = grid[0]
    row0[0] = str(minimum)
    row0[1] = str(colours)
    row0[6] = str(TOWER_HEALTH)
    row0[7] = str(moves)
    for code, count in goals.items():
        if code >= colours:
            sys.exit(f"goal colour {code} is not in play with {colours} colours")
        if code < 5:
            row0[8 + code] = str(count)
        else:
            grid[2][8 + code - 5] = str(count)
    for kind, count in (pups or {}).items():
        row0[21 + kind] = str(count)
    if attempts:
        grid[2][0] = str(attempts)
    for (row, col) in walls:
        grid[TOWER_LINE[row]][col] = "99"
    for (row, col), code in (pieces or {}).items():
        grid[TOWER_LINE[row]][col] = str(code)
    for key, (goal, count, period) in (kinds or {}).items():
        line, col = PIECE_GOALS[key]
        if goal:
            grid[line][col] = str(goal)
        if count or period:
            grid[line + 1][col] = str(period * 100 + count)
    for (line, col), value in (meta or {}).items():
        grid[line][col] = str(value)
    return "".join(",".join(line) + "\n" for line in grid)


def write_stars(path):
    with open(path) as f:
        lines = f.read().split("\n")
    final_break = lines and lines[-1] == ""
    if final_break:
        lines.pop()
    for level, points in sorted(STARS.items()):
        # Levels past the table's end get lines; any between keep the last band's.
        while level > len(lines):
            lines.append(lines[-1] if lines else "0,0,0")
        lines[level - 1] = ",".join(str(p) for p in points)
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + ("\n" if final_break else ""))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "TowerTemplates")
    STARS.update(campaign_characters.STARS)
    write_stars(os.path.join(root, "stars.csv"))
    campaign_characters.write(root)
    for level, spec in sorted({**CAMPAIGN, **OBSTACLES, **MIDDLE, **MORE, **FLYING, **SWAP_LEVELS}.items()):
        spec = dict(spec)
        if level in TUTORIAL:
            spec["pieces"] = {**spec.get("pieces", {}), **tutorial_cells(level, spec["colours"])}
            spec["minimum"] = minimum(level)
            spec["kinds"] = tutorial_kinds(level, spec.get("kinds"))
        variant = spec.pop("variant", None)
        with open(os.path.join(root, f"td1 - {level}.csv"), "w", newline="\n") as f:
            f.write(template(**spec))
        if variant:
            base = {k: v for k, v in spec.items() if k not in variant}
            with open(os.path.join(root, f"td1 - {level}b.csv"), "w", newline="\n") as f:
                f.write(template(**base, **variant))
    # The endless level's stars come from its points alone: no line in the star table.
    for letter, spec in campaign_endless.VARIANTS.items():
        with open(os.path.join(root, f"td1 - {campaign_endless.LEVEL}{letter}.csv"), "w", newline="\n") as f:
            f.write(template(**spec))


if __name__ == "__main__":
    main()
