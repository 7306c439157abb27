#!/bin/sh
# The level check on one level of the fixture game scene (tests/fixtures/level-check), put in
# place of the game scene in a copy of the content folder: the level must break exactly RULE
# (every line of a broken rule names it) and the check must exit 1, or, for "ok", pass.
#   level_check_fixture.sh TALON CONTENT FIXTURE_SCENE DATA_DIR LEVEL RULE|ok
set -eu
talon=$1 content=$2 fixture=$3 data=$4 level=$5 rule=$6
rm -rf "$data"
mkdir -p "$data"
cp -r "$content" "$data/content"
# Levels built from templates of their own would be the game's, not the fixture's.
rm -rf "$data/content/templates/levels"
# So would the game's baked meshes, stale for the fixture's levels.
rm -rf "$data/content/navmesh"
cp "$fixture" "$data/content/scenes/game.json"
set +e
out=$("$talon" --check-levels --level "$level" --seed 1 --content "$data/content" --data-dir "$data/run" --fresh-data)
code=$?
set -e
echo "$out"
broken=$(echo "$out" | grep "^level $level: [a-z-]*: " || true)
if [ "$rule" = ok ]; then
  [ "$code" -eq 0 ] && [ -z "$broken" ] && echo "$out" | grep -q "^level $level: ok, " && exit 0
  echo "expected level $level to pass"; exit 1
fi
[ "$code" -eq 1 ] || { echo "expected exit status 1, got $code"; exit 1; }
[ -n "$broken" ] || { echo "expected a broken $rule"; exit 1; }
others=$(echo "$broken" | grep -v "^level $level: $rule: " || true)
[ -z "$others" ] || { echo "expected only $rule broken"; exit 1; }
