#!/usr/bin/env bash
# Renders the line-up of the models, as docs/art.md shows it, from the committed .glb files:
#   tools/models/lineup.sh [OUT.png]      (default docs/screenshots/models_lineup.png)
# Characters are posed in their clips, swords in the fighters' hands; facilities and
# buildings are turned to show the side the game's camera sees.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/docs/screenshots/models_lineup.png}"
blender="${BLENDER:-blender}"
command -v "$blender" >/dev/null 2>&1 || { echo "lineup.sh: Blender was not found (set BLENDER)" >&2; exit 2; }
m="$root/assets/models"
"$blender" -b --factory-startup --python-exit-code 1 --python "$here/preview.py" -- "$out" \
  --size 1800x1035 --per-row 20 --attach "SwordSocket=$m/Sword.glb" --lineup \
  "$m/Player.glb@Idle:0" "$m/Player.glb@Run:0.11" "$m/Player.glb@CarryRun:0.11" "$m/Player.glb@Cheer:0.3" \
  "$m/IntroMock.glb@Intro:0.8" "$m/Warrior.glb@Idle:0" "$m/Warrior.glb@Attack:0.1" "$m/Enemy.glb@Walk:0.1" \
  "$m/Enemy.glb@Attack:0.35" "$m/Warrior.glb@Death:1.2" \
  "$m/Ore.glb" "$m/Plank.glb" "$m/Ingot.glb" "$m/Sword.glb" "$m/Wood.glb" / \
  "$m/Pine.glb" "$m/Oak.glb" "$m/Bush.glb" "$m/Rock.glb" "$m/Fence.glb" "$m/Flowers.glb" "$m/Cloud.glb" \
  "$m/Bird.glb@Fly:0.1" "$m/AutumnTree.glb" "$m/Cactus.glb" "$m/DryBush.glb" "$m/RedRock.glb" "$m/Mesa.glb" \
  "$m/Bones.glb" "$m/SwordRack.glb" / \
  "$m/Mine.glb!" "$m/Sawmill.glb!" "$m/Smeltery.glb@FurnaceSmelt:0.5!" "$m/Forge.glb@HammerStrike:0.6!" \
  "$m/Merchant.glb!" "$m/Stash.glb!" "$m/Ship.glb~60" "$m/ArenaWallSmall.glb!" / \
  "$m/House.glb!" "$m/Mill.glb!" "$m/Farmhouse.glb!" "$m/Barn.glb!" "$m/Watchtower.glb!" \
  "$m/Cabin.glb!" "$m/Granary.glb!" "$m/Armoury.glb!" "$m/Lighthouse.glb!" "$m/Fort.glb!" \
  >/dev/null
# Flat shading needs few colours: a 256-colour palette keeps the picture small in the repo.
if /usr/bin/python3 -c "import PIL" 2>/dev/null; then
  /usr/bin/python3 -c "import sys; from PIL import Image; Image.open(sys.argv[1]).convert('RGB').quantize(256).save(sys.argv[1], optimize=True)" "$out"
fi
echo "lineup.sh: wrote $out"
