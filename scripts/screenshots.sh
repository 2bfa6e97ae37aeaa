#!/usr/bin/env bash
# Makes docs/screenshots/*.png from headless runs of the game (offscreen, simulated clock).
#
#   bash scripts/screenshots.sh            (after a release build)
#   FORGELAND=path/to/forgeland bash scripts/screenshots.sh
#
# Each picture is the last frame of a run stopped at the moment it shows. The intro has a
# fixed length; the other moments depend on how the bot plays, so they are found by
# stepping a run's state dump forward until the thing is there (the pointer at the edge,
# the battle begun, the cannonballs out, the win banner up) and then taking the picture at
# that time. Each level is shown 12 s after it starts (level1.png to level6.png), and one
# frame is shown twice for docs/art.md, with the models and with the primitives they
# replaced (art_models.png, art_primitives.png; the latter needs the git history). The
# same build gives the same pictures every time.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${FORGELAND:-$repo/build/release/forgeland}"
out="$repo/docs/screenshots"
if [ ! -x "$bin" ]; then
    echo "screenshots: no game at $bin (build first: cmake --preset release && cmake --build --preset release)" >&2
    exit 1
fi
mkdir -p "$out"

python3 - "$bin" "$out" "$repo" <<'EOF'
import json
import os
import subprocess
import sys
import tempfile

game, out, repo = sys.argv[1], sys.argv[2], sys.argv[3]
env = dict(os.environ, SDL_VIDEODRIVER="offscreen", LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")


def run(seconds, extra, shot=None, level=None, assets=None):
    """Runs the game for `seconds` from a fresh install (or one whose progress stands at
    the start of catalogue level `level`, counted from 0); returns the state dump."""
    with tempfile.TemporaryDirectory() as data:
        if level is not None:
            progress = json.dumps({"cl": level, "gl": level + 1, "gameCount": 0})
            with open(os.path.join(data, "prefs.json"), "w") as f:
                json.dump({"p": progress}, f)
        dump = os.path.join(data, "dump.json")
        args = [game, "--headless", "--seconds", f"{seconds:.2f}", "--data-dir", data, "--dump-state", dump] + extra
        if assets:
            args += ["--assets", assets]
        if shot:
            args += ["--screenshot", shot]
        subprocess.run(args, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(dump) as f:
            return json.load(f)


def objects(dump):
    for scene in dump["scenes"]:
        yield from scene["objects"]


def obj(dump, path):
    return next((o for o in objects(dump) if o["path"] == path), None)


def active(dump, path):
    o = obj(dump, path)
    return bool(o and o["activeInHierarchy"])


def component(dump, path, kind):
    o = obj(dump, path)
    return next((c for c in o["components"] if c["type"] == kind), None) if o else None


def first_time(extra, holds, start, stop, step):
    t = start
    while t <= stop:
        if holds(run(t, extra)):
            return t
        t += step
    sys.exit(f"screenshots: nothing to show between {start} and {stop} s")


def pointer_shown(dump, at_edge):
    # The bubble behind the arrow shows only while the target is off screen.
    return active(dump, "Canvas/Pointer") and active(dump, "Canvas/Pointer/Bubble") == at_edge


def site_partly_filled(dump):
    spots = [c for c in (obj(dump, "Level1/Region1/Facilities/BuildingSite/Site") or {"components": []})["components"]
             if c["type"] == "ResourceSiteWithUI"]
    return any(s["current"] > 0 for s in spots) and not all(s["current"] >= s["total"] for s in spots)


def site_ticked(dump):
    # A met requirement on the first house's board: its tick pops in while the counters
    # around it still pop with their "+n".
    return any(o["activeInHierarchy"] for o in objects(dump)
               if o["path"].startswith("Level1/Region1/Facilities/BuildingSite/") and o["path"].endswith("/Tick"))


def arena_supplied(dump):
    # The second region's arena: the tutorial pointer is done by then.
    zone = component(dump, "Level1/Region2/Arena/SupplyZone", "ResourceSiteWithUI")
    return bool(zone and 0 < zone["current"] < zone["total"])


def banner_shown(dump):
    return active(dump, "Canvas/WinBanner/Ribbon")


def region_playing(dump, path):
    level = component(dump, "Level1", "Level")
    return bool(level and level.get("currentRegion") == path)


def battle_started(dump):
    field = component(dump, "Level1/Region1/Arena", "Battlefield")
    return bool(field and field.get("started"))


bot = ["--autoplay"]
# After the intro, walk away from the first pile (right and back), so it leaves the screen.
away = os.path.join(tempfile.mkdtemp(), "away.json")
with open(away, "w") as f:
    json.dump({"events": [{"t": 5.0, "stick": [1, -1]}, {"t": 6.4, "stick": [0, 0]}]}, f)
walk = ["--replay", away]
# Sent to the background five seconds in: the panel a window shows when it loses focus.
background = os.path.join(tempfile.mkdtemp(), "background.json")
with open(background, "w") as f:
    json.dump({"events": [{"t": 5.0, "pause": True}]}, f)
shots = [
    # The mock character plays the intro; the real one waits, the bag panel is away.
    ("intro.png", [], 2.7),
    ("tutorial_edge.png", walk, first_time(walk, lambda d: pointer_shown(d, True), 5.0, 8, 0.2)),
    ("tutorial_target.png", bot, first_time(bot, lambda d: pointer_shown(d, False), 5.0, 60, 0.25)),
    ("site_labels.png", bot, first_time(bot, site_partly_filled, 4, 120, 0.1)),
    # A moment on, the tick has popped in and the next counter pops.
    ("counter_pop.png", bot, first_time(bot, site_ticked, 8, 120, 0.05) + 0.15),
    # Standing in the supply zone with swords: the zone's counter and the arena's power
    # labels, clear of the HUD.
    ("hud_arena.png", bot, first_time(bot, arena_supplied, 40, 150, 0.1)),
    # The fighters meet about three seconds after the battle begins.
    ("arena_battle.png", bot, first_time(bot, battle_started, 10, 150, 0.5) + 3.0),
    # The second region once the camera is back from the win (about two seconds): its pads
    # on open grass, the first arena's back fence behind the start instead of round it.
    ("level1_region2.png", bot, first_time(bot, lambda d: region_playing(d, "Level1/Region2"), 30, 120, 0.5) + 2.5),
    ("ship_broadside.png", bot,
     first_time(bot, lambda d: active(d, "Level1/Region2/Arena/AttackingShip/Pov/Balls"), 20, 200, 0.5)),
    # The first battle won: the banner has popped in, the warriors cheer under the confetti.
    ("win_banner.png", bot, first_time(bot, banner_shown, 30, 120, 0.1) + 0.4),
    ("pause.png", ["--replay", background], 6.0),
]
for name, extra, seconds in shots:
    path = os.path.join(out, name)
    run(seconds, extra, shot=path)
    print(f"wrote {os.path.relpath(path)} ({seconds:.2f} s)")

# Each level 12 s after it starts, the bot playing (docs/levels.md, "Look at it").
for level in range(6):
    path = os.path.join(out, f"level{level + 1}.png")
    run(12, bot, shot=path, level=level)
    print(f"wrote {os.path.relpath(path)} (level {level + 1}, 12 s)")

# docs/art.md's side-by-side: one frame of the first region, with the models and with the
# primitives the game drew before them (the assets of the commit before the models came
# in, taken from git; skipped outside a git checkout).
SIDE_BY_SIDE_SECONDS = 22.0
PRIMITIVES_COMMIT = "6884dee"
with tempfile.TemporaryDirectory() as old:
    archive = subprocess.run(["git", "-C", repo, "archive", PRIMITIVES_COMMIT, "assets"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if archive.returncode != 0:
        print("skipped art_models.png and art_primitives.png: no git history here")
    else:
        subprocess.run(["tar", "-x", "-C", old], input=archive.stdout, check=True)
        for name, assets in (("art_models.png", None), ("art_primitives.png", os.path.join(old, "assets"))):
            path = os.path.join(out, name)
            run(SIDE_BY_SIDE_SECONDS, bot, shot=path, assets=assets)
            print(f"wrote {os.path.relpath(path)} ({SIDE_BY_SIDE_SECONDS:.2f} s)")
EOF
