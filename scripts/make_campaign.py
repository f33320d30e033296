#!/usr/bin/env python3
"""Writes the starter campaign's tap-type level templates (assets/TowerTemplates/
"td1 - N.csv") and their lines of the star table ("stars.csv", line N - 1: the
points for one, two and three stars) from the tables below. Run it once after
changing a table; the assets are committed. Star lines beyond level 30 are
left as they are.

A template is 16 lines of 30 cells: line 0 the level's parameters and colour
goals, line 2 column 0 the first attempts of a "b" variant, line 4 the
characters' entry columns, lines 7 to 15 the tower rows from the hidden top
row down to row 0 (0 a random colour, 99 a static wall cell).
"""
import os
import sys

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

# Points for one, two and three stars, by bands of levels, set from the
# scripted player's wins (seeds 1 to 10): every win earns a star, three are rare.
STARS = {}
for first, last, points in ((1, 7, (2500, 3800, 5200)), (8, 10, (2400, 3500, 4800)),
                            (11, 19, (2600, 3300, 4300)), (20, 30, (2200, 2800, 3500))):
    for level in range(first, last + 1):
        STARS[level] = points
for level in POWER_UP_LEVELS:
    STARS[level] = (2200, 3000, 4000)

# No characters yet: a tower health that none can reach.
TOWER_HEALTH = 3


def template(colours, moves, goals, minimum=3, walls=frozenset(), attempts=0, pups=None):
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
    write_stars(os.path.join(root, "stars.csv"))
    for level, spec in sorted(CAMPAIGN.items()):
        spec = dict(spec)
        variant = spec.pop("variant", None)
        with open(os.path.join(root, f"td1 - {level}.csv"), "w", newline="\n") as f:
            f.write(template(**spec))
        if variant:
            base = {k: v for k, v in spec.items() if k not in variant}
            with open(os.path.join(root, f"td1 - {level}b.csv"), "w", newline="\n") as f:
                f.write(template(**base, **variant))


if __name__ == "__main__":
    main()
