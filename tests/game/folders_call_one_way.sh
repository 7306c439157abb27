#!/bin/sh
# The game's folders call one way: progress ← menu, progress ← level → camera, and ads and the
# ambient props stand alone; options (the options and controls screens) stands over level and
# camera, and no other folder calls it. Each rule names a folder and the game folders it must not
# include; a broken rule prints the offending lines and fails.
# Usage: folders_call_one_way.sh SOURCE_ROOT
root=${1:-.}
status=0
rule() {
  folder=$1
  shift
  for other in "$@"; do
    if grep -rn "#include \"game/$other/" "$root/game/$folder"; then
      echo "game/$folder must not include game/$other" >&2
      status=1
    fi
  done
}
rule progress level menu camera ads options
rule camera level menu ads options
rule level menu options
rule menu level camera options
rule ads level menu camera options
rule npc options
rule options menu ads
rule props level menu camera ads npc options
exit $status
