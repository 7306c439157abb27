#!/usr/bin/env bash
# The missions' contact sheet, docs/missions.png: every level (missions 1 to 50 and survival, 51)
# seen from above and behind its start point as the level opens, small and labelled with its
# number and name, nine to a row.
#
#   bash tools/levels/contact_sheet.sh [OUTPUT]        (default docs/missions.png)
#
# Builds the release talon when it is missing (TALON names another), takes one offscreen
# screenshot per level through a scenario (the HUD off, the camera drawn back into third person,
# pitched down over the player's shoulder), and joins them with ImageMagick's montage (in 256
# colours, a fifth of the size). The name is the level description's
# (content/levels/level_NN.json, "name") when there is one.
set -euo pipefail
cd "$(dirname "$0")/../.."

output=${1:-docs/missions.png}
talon=${TALON:-build/release/app/talon}
if [ ! -x "$talon" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target talon -- -j4
fi
command -v montage >/dev/null || { echo "contact_sheet.sh: ImageMagick's montage is needed (apt-get install imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

label() {
  python3 - "$1" <<'PY'
import json, os, sys
n = int(sys.argv[1])
name = "Survival" if n == 51 else f"Mission {n}"
path = os.path.join("content", "levels", f"level_{n:02d}.json")
if os.path.exists(path):
    with open(path, encoding="utf-8") as f:
        name = json.load(f).get("name") or name
print(f"{n}  {name}")
PY
}

shot() {
  local level=$1 dir="$work/$1"
  mkdir -p "$dir"
  cat > "$dir/view.scn" <<SCN
pref-int Level $level
load-scene 1
frames 1
set-active /HUDCanvas false
set CameraControl.maxZoom 20
set CameraControl.verticalMin -60
set LookController.verticalAngle -28
press CameraToggle
frames 2
release CameraToggle
frames 120
SCN
  "$talon" --headless --seed 1 --content content --data-dir "$dir/data" --fresh-data \
           --script "$dir/view.scn" --screenshot "$dir/shot.png" >"$dir/out.txt" 2>&1 \
    || { cat "$dir/out.txt" >&2; echo "contact_sheet.sh: level $level: no picture" >&2; return 1; }
}

args=()
for level in $(seq 1 51); do
  shot "$level"
  args+=(-label "$(label "$level")" "$work/$level/shot.png")
done
montage -font DejaVu-Sans -pointsize 14 -fill '#f2f4f7' -background '#141c24' \
        "${args[@]}" -tile 9x -geometry 288x180+4+4 -colors 256 "PNG8:$output"
echo "wrote $output"
