#!/bin/sh
# One level played by the bot: it must be won with at least a fifth of the level's time and a
# fifth of its rounds to spare, and with the level's own objective done where the line shows one
# (every checkpoint of a chain walked, the bomb planted). With OBJECTIVE, the line must also say
# that much ("checkpoints 3 of 3", "bomb planted"), so that a level won by its kills alone fails.
#   autoplay_check.sh TALON CONTENT DATA_DIR LEVEL [OBJECTIVE]
set -eu
talon=$1 content=$2 data=$3 level=$4 objective=${5:-}
line=$("$talon" --autoplay --level "$level" --seed 1 --content "$content" --data-dir "$data" --fresh-data | grep '^level ')
echo "$line"
if [ -n "$objective" ] && ! echo "$line" | grep -q ", $objective\(,\|\$\)"; then
  echo "objective not done: no \"$objective\""
  exit 1
fi
echo "$line" | awk '
  /: won, / {
    for (i = 1; i <= NF; ++i) {
      if ($(i + 1) == "s" && $(i + 2) == "of") { used = $i; limit = $(i + 3) }
      if ($(i + 1) == "of" && $(i + 3) == "rounds,") { fired = $i; given = $(i + 2) }
      if ($i == "checkpoints" && $(i + 2) == "of") { walked = $(i + 1); chain = $(i + 3); sub(",", "", chain) }
    }
    if (limit + 0 > 0 && used > 0.8 * limit) { print "too little time to spare"; exit 1 }
    if (given + 0 > 0 && fired > 0.8 * given) { print "too few rounds to spare"; exit 1 }
    if (chain != "" && walked + 0 < chain + 0) { print "checkpoints not all walked"; exit 1 }
    if (/, bomb not planted/) { print "bomb not planted"; exit 1 }
    exit 0
  }
  { print "not won"; exit 1 }'
