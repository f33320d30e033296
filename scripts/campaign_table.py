#!/usr/bin/env python3
"""Plays every campaign level with the scripted player on the seeds 1 to 10
(at most six games side by side), each level alone and the whole campaign in
a row in one process, and writes docs/campaign.md: per level the type the
home's Play opens it as, its goals, moves, pieces, wins out of ten alone and
in a row and, apart from the losses, the games the scripted player gave up
alone (a swipe level whose climbers rose no more, which the game itself leaves
running). Usage:

    scripts/campaign_table.py [--game build/corvalin] [--jobs 6] [--out docs/campaign.md]

A game that logs a warning or an error, ends other than won, lost or given
up, breaks what the scripted player checks, or is played as another type than
the table's, is named under the table, and so is a level whose wins alone and
in a row differ by more than the seeds' noise. The scripted player seeds each
level's draws from the run's seed and the level, so a level played in a row
plays as it does alone on the same seed: a seed whose result or points differ
between the two is named too.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys

from make_campaign import PIECE_GOALS, TOWER_LINE

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TEMPLATES = os.path.join(ROOT, "assets", "TowerTemplates")
SEEDS = range(1, 11)
# Campaign levels; higher numbers are test towers.
LAST_LEVEL = 9999
COLOURS = ("yellow", "red", "blue", "purple", "green")  # colour codes 0 to 4
POWER_UPS = {22: "rockets", 23: "bombs", 24: "colour rollers"}  # line 0 cell -> fired pieces
GAMEPLAY_CELL = (5, 0)  # a tap template's gameplay: 2 a swap level
REPORTED = {"defend": "tap", "conquer": "swipe", "match": "swap"}  # the scripted player's type names
# Wins out of ten alone and in a row on other draws would differ by chance, by
# about 2 for a level won half the time; beyond this the two are named.
NOISE = 4


def gameplay(path):
    """"swap" or "tap" for a tap template, by its gameplay cell."""
    with open(path) as f:
        lines = f.read().split("\n")
    line, col = GAMEPLAY_CELL
    cells = lines[line].split(",") if line < len(lines) else []
    return "swap" if col < len(cells) and number(cells[col]) == 2 else "tap"


def levels():
    """(level, type, file) of every campaign level, by level: the type the
    home's Play opens it as. A tap template makes a tap or swap level; a swipe
    template alone a swipe level (one beside a tap template is never opened)."""
    files = {}
    for name in os.listdir(TEMPLATES):
        m = re.fullmatch(r"(td1|tc1) - (\d+)\.csv", name)
        if m and int(m.group(2)) <= LAST_LEVEL:
            files.setdefault(int(m.group(2)), {})[m.group(1)] = name
    found = []
    for level, names in sorted(files.items()):
        if "td1" in names:
            found.append((level, gameplay(os.path.join(TEMPLATES, names["td1"])), names["td1"]))
        else:
            found.append((level, "swipe", names["tc1"]))
    return found


def number(cell):
    try:
        return int(cell)
    except ValueError:
        return 0


def describe(path, kind):
    """(goals, moves, pieces) texts read from a template."""
    with open(path) as f:
        grid = [line.rstrip("\n").split(",") for line in f]
    cell = lambda line, col: number(grid[line][col]) if line < len(grid) and col < len(grid[line]) else 0
    goals, pieces = [], []
    if kind == "swipe":
        goals.append("a climber to the crown")
        pieces.append(f"{cell(0, 4)} climbers")
        return goals, "-", pieces
    for code, name in enumerate(COLOURS):
        if cell(0, 8 + code):
            goals.append(f"{cell(0, 8 + code)} {name}")
    for col, name in POWER_UPS.items():
        if cell(0, col):
            goals.append(f"{cell(0, col)} {name} fired")
    if cell(0, 4):
        pieces.append(f"{cell(0, 4)} invaders in {cell(0, 5)} waves")
        if cell(1, 4):
            goals.append(f"{cell(1, 4)} invaders")
    for key, (line, col) in PIECE_GOALS.items():
        goal, placed = cell(line, col), cell(line + 1, col)
        if goal:
            goals.append(f"{goal} {key}")
        if goal or placed:
            pieces.append(key)
    codes = {}
    for line in TOWER_LINE.values():
        for col in range(24):
            code = cell(line, col)
            if code:
                codes[code] = codes.get(code, 0) + 1
    walls = codes.pop(99, 0)
    if walls:
        pieces.append(f"{walls} walls")
    if codes:
        pieces.append("cells " + " ".join(f"{c}x{n}" for c, n in sorted(codes.items())))
    if cell(1, 6) or cell(1, 7):
        pieces.append("ring rows")
    if cell(2, 24):
        goals.append(f"{cell(2, 24)} manual lasers")
    return goals, str(cell(0, 7)), pieces


# The scripted player's line when it arms a booster (bought with coins or from
# stock): a player who won the levels before has coins that a fresh start has not.
BOOSTER = re.compile(r"autoplay: level (\d+): stuck, booster \S+ armed")


def boosters(run):
    """{level: boosters armed} of one finished run."""
    armed = {}
    for line in run.stderr.splitlines():
        m = BOOSTER.search(line)
        if m:
            armed[int(m.group(1))] = armed.get(int(m.group(1)), 0) + 1
    return armed


def play(game, level, kind, seed):
    """(result, points, warning lines, boosters armed) of one game, played as the home opens the level."""
    args = [game, "autoplay", "--headless", "--level", str(level), "--count", "1", "--seed", str(seed)]
    run = subprocess.run(args, cwd=ROOT, capture_output=True, text=True)
    result, points = f"exit {run.returncode}", 0
    reports, warnings = read_run(run)
    for report in reports:
        if report.get("level") == level:
            result, points = report.get("result", result), report.get("points", 0)
            played = REPORTED.get(report.get("type"), report.get("type"))
            if played != kind:
                warnings.append(f"played as {played}, not {kind}")
    return result, points, warnings, boosters(run).get(level, 0)


def read_run(run):
    """The JSON report lines and the warning and error lines of one finished run."""
    reports, warnings = [], []
    for line in (run.stdout + run.stderr).splitlines():
        if line.startswith("{"):
            try:
                reports.append(json.loads(line))
            except json.JSONDecodeError:
                continue
        elif "[warning]" in line or "[error]" in line:
            warnings.append(line.strip())
    return reports, warnings


def play_in_a_row(game, first, count, seed):
    """{level: (result, points, type, broken, boosters armed)} and the warning
    lines of one run of the levels first to first + count - 1 in one process."""
    args = [game, "autoplay", "--headless", "--level", str(first), "--count", str(count), "--seed", str(seed)]
    run = subprocess.run(args, cwd=ROOT, capture_output=True, text=True)
    lines, warnings = read_run(run)
    reports = {}
    armed = boosters(run)
    for report in lines:
        if "level" in report:
            reports[report["level"]] = (report.get("result"), report.get("points", 0),
                                        REPORTED.get(report.get("type"), report.get("type")),
                                        report.get("broken", ""), armed.get(report["level"], 0))
    if run.returncode != 0:
        warnings.append(f"exit {run.returncode}")
    return reports, warnings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "corvalin"))
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "campaign.md"))
    args = parser.parse_args()
    jobs = max(1, min(args.jobs, 6))
    if not os.access(args.game, os.X_OK):
        sys.exit(f"no game at {args.game}: build it first")

    found = levels()
    first, last = found[0][0], found[-1][0]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        rows_of_play = {seed: pool.submit(play_in_a_row, args.game, first, last - first + 1, seed) for seed in SEEDS}
        games = {(level, kind, seed): pool.submit(play, args.game, level, kind, seed)
                 for level, kind, _ in found for seed in SEEDS}
        outcome = {key: job.result() for key, job in games.items()}
        in_a_row = {seed: job.result() for seed, job in rows_of_play.items()}

    rows, notes, by_boosters = [], [], []
    for level, kind, name in found:
        goals, moves, pieces = describe(os.path.join(TEMPLATES, name), kind)
        results = [outcome[(level, kind, seed)] for seed in SEEDS]
        wins = [seed for seed, (result, _, _, _) in zip(SEEDS, results) if result == "win"]
        given_up = sum(1 for result, _, _, _ in results if result == "gave_up")
        won_points = [points for result, points, _, _ in results if result == "win"]
        points = f"{min(won_points)}-{max(won_points)}" if won_points else "-"
        row_wins = 0
        for seed, (alone, alone_points, _, alone_armed) in zip(SEEDS, results):
            result, row_points, played, broken, armed = in_a_row[seed][0].get(level, ("missing", 0, kind, "", 0))
            row_wins += result == "win"
            if (result, row_points) != (alone, alone_points) and result != "missing":
                if armed != alone_armed:
                    by_boosters.append(f"{level} (seed {seed})")
                else:
                    notes.append(f"- level {level}, seed {seed}: alone {alone} with {alone_points} points, "
                                 f"in a row {result} with {row_points}")
            if result not in ("win", "loss", "gave_up"):
                notes.append(f"- level {level}, seed {seed}, in a row: {result}")
            if broken:
                notes.append(f"- level {level}, seed {seed}, in a row: {broken}")
            if played != kind:
                notes.append(f"- level {level}, seed {seed}, in a row: played as {played}, not {kind}")
        rows.append(f"| {level} | {kind} | {', '.join(goals) or '-'} | {moves} | {', '.join(pieces) or '-'} "
                    f"| {len(wins)}/10 | {row_wins}/10 | {given_up or '-'} | {points} |")
        if abs(len(wins) - row_wins) > NOISE:
            notes.append(f"- level {level}: {len(wins)} wins alone, {row_wins} in a row")
        for seed, (result, _, warnings, _) in zip(SEEDS, results):
            if result not in ("win", "loss", "gave_up"):
                notes.append(f"- level {level}, seed {seed}: {result}")
            for warning in warnings[:3]:
                notes.append(f"- level {level}, seed {seed}: `{warning}`")
    for seed in SEEDS:
        for warning in in_a_row[seed][1][:3]:
            notes.append(f"- the campaign in a row, seed {seed}: `{warning}`")
    if by_boosters:
        notes.append(f"- {len(by_boosters)} games played otherwise in a row than alone because the player armed "
                     "boosters there that it did not alone (in a row it has the coins and stock the levels "
                     "before won; a fresh start has not): level " + ", ".join(by_boosters))

    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", newline="\n") as f:
        f.write("# The campaign\n\n")
        f.write("Written by `scripts/campaign_table.py`: each level played by the scripted player on the\n"
                "seeds 1 to 10, alone (`corvalin autoplay --headless --level N --count 1 --seed S`) and\n"
                f"in the whole campaign played in a row in one process (`--level {first} --count "
                f"{last - first + 1} --seed S`,\n"
                "where each level's start is also checked against a fresh start of it).\n"
                "The type is the one the home's Play opens the level as: tap (a group per tap), swipe\n"
                "(a chain per swipe, climbers to the crown) or swap (two neighbours exchanged).\n"
                "Wins count the seeds won, alone and in a row. Each level's draws start from the seed\n"
                "and the level, so a level plays the same alone and in a row, but where in a row the\n"
                "player arms a booster with the coins or stock the levels before won (a fresh start has\n"
                "neither): those games are listed below, and so is any other seed whose result or points\n"
                f"differ, and a difference of wins above {NOISE}.\n"
                "Given up counts the seeds the scripted player left alone because the climbers rose\n"
                "no more in 40 swipes: the game does not end an idle swipe level, so these are not losses.\n"
                "Points are the lowest and highest scores of the wins alone.\n"
                "Cells are tower cell codes (piece code times ten plus its digit) with their counts.\n\n")
        f.write("| Level | Type | Goals | Moves | Pieces | Wins alone | Wins in a row | Given up | Points of the wins |\n")
        f.write("|---|---|---|---|---|---|---|---|---|\n")
        f.write("\n".join(rows) + "\n")
        if notes:
            f.write("\n## Games that did not end in a win, a loss or a give-up, broke a check, logged a warning"
                    " or played otherwise in a row\n\n")
            f.write("\n".join(notes) + "\n")
    print(f"{args.out}: {len(rows)} levels, {len(notes)} notes")


if __name__ == "__main__":
    main()
