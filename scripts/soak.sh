#!/usr/bin/env bash
# The kill -9 soak: the whole-game scripted player runs on one data folder and is
# killed (SIGKILL) at random moments, KILLS times (200). Besides the random moments,
# a kill lands inside the staged scene of each task code the first time the player
# starts it in a game (a few milliseconds after the scene's line). After each kill:
#   - every SQLite store in the folder passes PRAGMA integrity_check;
#   - nothing acknowledged is lost: each level the player printed as won, each task
#     it printed as paid and each day it printed as ended is still in the stores;
#   - the game starts: a one-level scripted run on the folder ends with a result and
#     logs no error.
# The next run goes on from the last level printed as won. A run that ends on its own
# must have told the story to its end (its line "story" says so): the soak goes on
# with a new game in a new folder. A run that ends on its own printing nothing, or
# a line "failure" of the player's checks, is a failure.
#   scripts/soak.sh [KILLS]
# SOAK_BUILD names the build folder (build), SOAK_SEED the seed of the kill moments,
# SOAK_MAX_DELAY the longest run before a kill in seconds (1.5). On a failure the data
# folder and the runs' output are kept and named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SOAK_BUILD:-$root/build}
kills=${1:-200}
if [ ! -x "$build/corvalin" ]; then
  echo "soak: no game at $build/corvalin (build it first)" >&2
  exit 2
fi
exec python3 - "$build/corvalin" "$kills" "${SOAK_SEED:-$RANDOM}" "${SOAK_MAX_DELAY:-1.5}" <<'PY'
import contextlib, json, os, random, shutil, signal, sqlite3, subprocess, sys, tempfile, threading, time

game, kills, seed, max_delay = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
rng = random.Random(seed)
work = tempfile.mkdtemp(prefix="corvalin-soak-")
rounds = 1
data = os.path.join(work, "data1")
os.makedirs(data)

won = 0          # highest level printed as won
tasks = set()    # tasks printed as paid
day_ended = 0    # highest day printed as ended
failures = []
found = {"integrity": 0, "level": 0, "task": 0, "day": 0, "start": 0, "stall": 0, "check": 0}
stages = {"before any line": 0, "mid-game": 0, "ran to its end": 0}
lines_seen = 0
scene_codes = set()  # task codes whose scene a kill has landed in, this game
scene_kills = {}     # code -> kills inside its scene, over the soak


def complete_lines(path):
    # A line cut by the kill was never acknowledged.
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    return [l for l in text.split("\n")[:-1] if l.strip()]


def stores():
    return sorted(os.path.join(data, f) for f in os.listdir(data) if f.endswith(".sqlite"))


def pref(db, key):
    # A store killed while it was made has no table yet: nothing is stored in it.
    if not db.execute("SELECT 1 FROM sqlite_master WHERE name = 'prefs'").fetchone():
        return None
    row = db.execute("SELECT value FROM prefs WHERE key = ?", (key,)).fetchone()
    return None if row is None else row[0]


def fail(run, what):
    failures.append(f"run {run}: {what}")
    print(f"soak: run {run} (after kill {kill}): {what}", file=sys.stderr)


kill = 0   # kills made; each run's files are numbered by `cycle`
cycle = 0
while kill < kills:
    cycle += 1
    out = os.path.join(work, f"run{cycle}.out")
    err = os.path.join(work, f"run{cycle}.err")
    with open(out, "wb") as o, open(err, "wb") as e:
        p = subprocess.Popen([game, "autoplay", "--game", "--days", "1000", "--headless", "--level", str(won + 1),
                              "--data-dir", data], stdout=subprocess.PIPE, stderr=e)
        # The lines as they come, so that a kill can land inside a scene that just started.
        seen = []
        def read(pipe=p.stdout, seen=seen, o=o):
            for raw in pipe:
                o.write(raw)
                o.flush()
                seen.append(raw)
        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        deadline = time.monotonic() + rng.uniform(0.02, max_delay)
        in_scene = None
        read_upto = 0
        while p.poll() is None and time.monotonic() < deadline:
            for raw in seen[read_upto:]:
                try:
                    j = json.loads(raw)
                except ValueError:
                    continue
                code = j.get("scene")
                if code is not None and code not in scene_codes and in_scene is None:
                    # Inside the scene: it lasts seconds of game time, tens of milliseconds here.
                    in_scene = code
                    deadline = min(deadline, time.monotonic() + rng.uniform(0.0, 0.004))
            read_upto = len(seen)
            time.sleep(0.0005)
        if p.poll() is None:
            p.send_signal(signal.SIGKILL)
            ended = False
            kill += 1
        else:
            ended = True
        p.wait()
        reader.join(timeout=5)
    if ended and p.returncode != 0:
        found["check"] += 1
        fail(cycle, f"the scripted player stopped on its own with code {p.returncode} ({err}, {out})")
    lines = complete_lines(out)
    # A kill counts as inside the scene when no line came after the scene's own.
    if not ended and in_scene is not None and lines:
        last = json.loads(lines[-1])
        if last.get("scene") == in_scene:
            scene_codes.add(in_scene)
            scene_kills[in_scene] = scene_kills.get(in_scene, 0) + 1
    parsed = [json.loads(l) for l in lines]
    if ended and p.returncode == 0:
        if any(j.get("story") == "over" for j in parsed):
            # The story is over in this folder: a new game.
            rounds += 1
            data = os.path.join(work, f"data{rounds}")
            os.makedirs(data)
            won, tasks, day_ended = 0, set(), 0
            scene_codes = set()
            stages["ran to its end"] += 1
            continue
        if not lines:
            found["stall"] += 1
            fail(cycle, f"the scripted player ended on its own and printed nothing ({err})")
    stages["ran to its end" if ended else "mid-game" if lines else "before any line"] += 1
    lines_seen += len(lines)
    for j in parsed:
        if "failure" in j:
            found["check"] += 1
            fail(cycle, f"the scripted player's check failed: {j['failure']} ({out})")
        elif "level" in j and j.get("result") == "win":
            won = max(won, j["level"])
        elif "task" in j and not j.get("save_failed"):
            tasks.add(j["task"])
        elif "day" in j and j.get("result") == "done" and not j.get("save_failed"):
            day_ended = max(day_ended, j["day"])

    # Integrity of every store, before anything opens them again.
    for path in stores():
        try:
            with contextlib.closing(sqlite3.connect(path)) as db:
                result = db.execute("PRAGMA integrity_check").fetchall()
            if result != [("ok",)]:
                found["integrity"] += 1
                fail(cycle, f"{os.path.basename(path)} fails its integrity check: {result[:3]}")
        except sqlite3.Error as ex:
            found["integrity"] += 1
            fail(cycle, f"{os.path.basename(path)} cannot be read: {ex}")

    # Acknowledged progress.
    prefs_path = os.path.join(data, "prefs.sqlite")
    story_path = os.path.join(data, "BrisvaneDataBase.sqlite")
    if os.path.exists(prefs_path):
        with contextlib.closing(sqlite3.connect(prefs_path)) as db:
            reached = pref(db, "maxLevelPP") or 0
            day = pref(db, "currentDay") or 0
        if won and reached <= won:
            found["level"] += 1
            fail(cycle, f"level {won} was won, the stored level reached is {reached}")
        if day_ended and day <= day_ended:
            found["day"] += 1
            fail(cycle, f"day {day_ended} was ended, the stored day is {day}")
    elif won or day_ended:
        found["level"] += 1
        fail(cycle, "progress was printed but the preference store is gone")
    if tasks:
        done = {}
        if os.path.exists(story_path):
            with contextlib.closing(sqlite3.connect(story_path)) as db:
                try:
                    done = dict(db.execute("SELECT objectiveID, MAX(done) FROM Dialogue_Objectives GROUP BY objectiveID"))
                except sqlite3.Error as ex:
                    fail(cycle, f"the story database cannot be read: {ex}")
        lost = sorted(t for t in tasks if done.get(t, 0) < 1)
        if lost:
            found["task"] += 1
            fail(cycle, f"tasks printed as paid are open in the story database: {lost[:10]}")

    # The game starts and plays a level.
    start_err = os.path.join(work, f"start{cycle}.err")
    with open(start_err, "wb") as e:
        try:
            r = subprocess.run([game, "autoplay", "--headless", "--level", str(won + 1), "--count", "1",
                                "--data-dir", data], stdout=subprocess.PIPE, stderr=e, timeout=120)
            started = r.returncode == 0 and b'"result"' in r.stdout
            why = f"code {r.returncode}"
        except subprocess.TimeoutExpired:
            started, why = False, "no end within 120 s"
    with open(start_err, "rb") as e:
        errors = [l for l in e.read().decode("utf-8", "replace").splitlines() if l.startswith(("[error]", "[critical]"))]
    if not started or errors:
        found["start"] += 1
        fail(cycle, f"the game does not start cleanly ({why}; {errors[:2]}; {start_err})")

print(f"soak: {kills} kills (seed {seed}, {rounds} games): {stages['before any line']} before the first line, "
      f"{stages['mid-game']} mid-game, {stages['ran to its end']} runs ended on their own; "
      f"{lines_seen} lines acknowledged: up to level {won} won, {len(tasks)} tasks paid, up to day {day_ended} ended")
print(f"soak: kills inside a task's scene, by code: "
      f"{', '.join(f'{c}: {n}' for c, n in sorted(scene_kills.items())) or 'none'}")
print(f"soak: found: {found['integrity']} integrity failures, {found['level']} lost levels, "
      f"{found['task']} lost tasks, {found['day']} lost days, {found['start']} failed starts, "
      f"{found['stall']} stalls, {found['check']} failed checks")
if failures:
    print(f"soak: FAILED; the data folder and the runs' output are in {work}", file=sys.stderr)
    sys.exit(1)
shutil.rmtree(work, ignore_errors=True)
PY
