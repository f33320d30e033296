"""Levels 61 to 75: tap-type towers with invaders ("td1 - N", 61 to 68) and
swipe-type towers with climbers ("tc1 - N", 69 to 75).

Invader levels: line 0 cells 4, 5 and 6 give the characters in all, the
waves and the tower's health (characters at the top that lose the level);
line 1 cell 4 the goal of characters to kill, line 1 cell 5 the armour
period. Climber levels: line 0 the minimum chain, the colours, the climbers
in all (cell 4) and one wave (cell 5); a climber at the top wins.
"""
import os

from campaign_tutorial import TUTORIAL, minimum, tutorial_cells

WIDTH = 30
LINES = 16

# level: colours, moves, characters, waves, tower health, kill goal, armour period.
DEFEND = {
    61: dict(colours=3, moves=6, chars=4, waves=2, health=3, kills=4, ironclad=0),
    62: dict(colours=3, moves=9, chars=6, waves=3, health=3, kills=4, ironclad=0),
    63: dict(colours=4, moves=32, chars=6, waves=2, health=3, kills=4, ironclad=0),
    64: dict(colours=4, moves=32, chars=6, waves=3, health=3, kills=5, ironclad=3),
    65: dict(colours=4, moves=15, chars=8, waves=4, health=4, kills=6, ironclad=0),
    66: dict(colours=4, moves=34, chars=8, waves=2, health=4, kills=6, ironclad=4),
    67: dict(colours=5, moves=35, chars=8, waves=4, health=4, kills=6, ironclad=3),
    68: dict(colours=5, moves=40, chars=10, waves=5, health=5, kills=6, ironclad=4),
}

# level: minimum chain, colours, climbers, spawner columns (line 4).
CONQUER = {
    69: dict(minimum=3, colours=2, chars=12, spawners=tuple(range(0, 24, 2))),
    70: dict(minimum=3, colours=2, chars=10, spawners=()),
    71: dict(minimum=3, colours=2, chars=10, spawners=tuple(range(0, 24, 2))),
    72: dict(minimum=3, colours=4, chars=6, spawners=()),
    73: dict(minimum=3, colours=3, chars=12, spawners=tuple(range(1, 24, 2))),
    74: dict(minimum=3, colours=4, chars=12, spawners=tuple(range(0, 24, 2))),
    75: dict(minimum=3, colours=4, chars=12, spawners=()),
}

STARS = {level: (1500, 3000, 5000) for level in DEFEND}
# A climbing win scores 1200 points or more (seeds 1 to 10): each earns a star.
STARS.update({level: (1200, 3500, 6000) for level in CONQUER})


def _blank():
    grid = [[""] * WIDTH for _ in range(LINES)]
    for line in range(7, LINES):
        grid[line] = ["0"] * WIDTH
    return grid


def _text(grid):
    return "".join(",".join(line) + "\n" for line in grid)


def defend_template(colours, moves, chars, waves, health, kills, ironclad, level=0):
    grid = _blank()
    row0 = grid[0]
    row0[0] = str(minimum(level))
    row0[1] = str(colours)
    row0[4] = str(chars)
    row0[5] = str(waves)
    row0[6] = str(health)
    row0[7] = str(moves)
    grid[1][4] = str(kills)
    if ironclad:
        grid[1][5] = str(ironclad)
    # A tutorial level's lesson cells (tower row r is template line 15 - r).
    for (r, c), code in tutorial_cells(level, colours).items():
        grid[15 - r][c] = str(code)
    return _text(grid)


def conquer_template(minimum, colours, chars, spawners):
    grid = _blank()
    row0 = grid[0]
    row0[0] = str(minimum)
    row0[1] = str(colours)
    row0[4] = str(chars)
    row0[5] = "1"
    row0[7] = "30"  # read by the template check; a climbing level counts no moves
    for c in spawners:
        grid[4][c] = "1"
    return _text(grid)


def write(root):
    """Writes the levels' templates under `root`; their star lines are in STARS."""
    for level, spec in sorted(DEFEND.items()):
        with open(os.path.join(root, f"td1 - {level}.csv"), "w", newline="\n") as f:
            f.write(defend_template(**spec, level=level))
    for level, spec in sorted(CONQUER.items()):
        with open(os.path.join(root, f"tc1 - {level}.csv"), "w", newline="\n") as f:
            f.write(conquer_template(**spec))
