#!/bin/sh
# One level played by the bot: it must be won with at least a fifth of the level's time and a
# fifth of its rounds to spare.
#   autoplay_check.sh TALON CONTENT DATA_DIR LEVEL
set -eu
talon=$1 content=$2 data=$3 level=$4
line=$("$talon" --autoplay --level "$level" --seed 1 --content "$content" --data-dir "$data" --fresh-data | grep '^level ')
echo "$line"
echo "$line" | awk '
  /: won, / {
    for (i = 1; i <= NF; ++i) {
      if ($(i + 1) == "s" && $(i + 2) == "of") { used = $i; limit = $(i + 3) }
      if ($(i + 1) == "of" && $(i + 3) == "rounds,") { fired = $i; given = $(i + 2) }
    }
    if (limit + 0 > 0 && used > 0.8 * limit) { print "too little time to spare"; exit 1 }
    if (given + 0 > 0 && fired > 0.8 * given) { print "too few rounds to spare"; exit 1 }
    exit 0
  }
  { print "not won"; exit 1 }'
