"""Levels 101 to 104: swap-type towers ("td1 - N" whose gameplay cell, line 5
cell 0 counted from 0, holds 2): a move exchanges two side neighbours and
clears the groups the exchange forms. Colour goals first, then beside
bubbles, ice and jails, balls and curtains. Imported by make_campaign.py,
which writes them with the other tables; the keys are those of its tables.
"""

GAMEPLAY = (5, 0)  # template cell (line, column) of the level's gameplay
SWAP = 2


def swap_level(**spec):
    """A level of the other tables' keys, marked as a swap level."""
    spec["meta"] = {**spec.get("meta", {}), GAMEPLAY: SWAP}
    return spec


SWAP_LEVELS = {
    101: swap_level(colours=4, moves=18, goals={0: 20, 2: 20}),
    102: swap_level(colours=4, moves=24, goals={1: 12}, kinds={"bubbles": (4, 8, 0)}),
    103: swap_level(colours=4, moves=26, goals={3: 12}, kinds={"ices": (3, 6, 0), "jails": (2, 4, 0)}),
    104: swap_level(colours=4, moves=26, goals={0: 16}, kinds={"curtains": (3, 6, 0), "balls": (0, 2, 0)}),
}

# Set from the scripted player's wins on seeds 1 to 10 (5600 to 11700 points).
STARS = {level: (2000, 6000, 12000) for level in SWAP_LEVELS}
