"""The endless level, 10000 ("td1 - 10000" and its variants "td1 - 10000a" to
"f", the higher ones drawn once the highest level reached is higher): a tap
tower that no goal ends. Line 1 cell 3 holds the kind: 1 unlimited moves, 2
counted moves (line 0 cell 7). The goal cells hold no goals but spawn-period
steps (every that many destroyed blocks the kind's period shortens by one; a
negative step lengthens it), the cells below them the usual period x 100 +
random count. Invaders climb from the entry columns; the level ends when the
tower's health is spent, the counted moves run out, or the player leaves it
(the endless exit), and every five rewards opened are a coin. Imported by
make_campaign.py, which writes them with its own template writer.
"""

LEVEL = 10000
ENTRIES = (0, 6, 12, 18)  # tower columns where the invaders enter


def endless(arcade, colours, moves=0, chars=8, waves=4, health=5, kinds=None, walls=frozenset()):
    """A variant in make_campaign's template keys: no ornaments, so the tower keeps its groups."""
    meta = {(1, 3): arcade, (0, 4): chars, (0, 5): waves, (0, 6): health}
    for column in ENTRIES:
        meta[(4, column)] = 1
    return dict(colours=colours, moves=moves, goals={}, kinds=kinds or {}, meta=meta, walls=walls)


# variant letter ("" the plain one) -> its spec; kinds: key -> (step, random count, period).
VARIANTS = {
    "": endless(1, 4, kinds={"balls": (10, 4, 12), "rewards": (20, 0, 15)}),
    "a": endless(1, 4, kinds={"balls": (8, 4, 10), "rewards": (-20, 0, 15)}),
    "b": endless(2, 5, moves=40, chars=10, waves=5,
                 kinds={"balls": (6, 4, 8), "rewards": (-10, 0, 12)}, walls={(0, c) for c in ENTRIES}),
    "c": endless(2, 4, moves=35, chars=10, waves=5,
                 kinds={"balls": (10, 3, 10), "bubbles": (0, 6, 0), "rewards": (15, 0, 12)}),
    "d": endless(1, 5, chars=12, waves=6, health=4,
                 kinds={"ices": (0, 6, 0), "rewards": (12, 0, 10)}),
    "e": endless(2, 5, moves=30, chars=12, waves=6, health=4,
                 kinds={"balls": (8, 4, 8), "jails": (0, 4, 0), "rewards": (10, 0, 10)}),
    "f": endless(1, 5, chars=16, waves=8, health=3,
                 kinds={"balls": (6, 4, 8), "bubbles": (0, 8, 0), "rewards": (8, 0, 8)}),
}
