#!/usr/bin/env bash
# Makes the game's sounds: the effects and music loops synthesised by synth.cpp, and the
# soldiers' spoken lines from espeak-ng, all as mono 22.05 kHz Ogg Vorbis in content/sounds
# (or the folder given). Needs g++, espeak-ng, sox and oggenc (vorbis-tools); the last three are
# installed with apt-get when missing. The game itself needs none of them.
#
#   tools/sounds/make_sounds.sh [OUTPUT_FOLDER]
#
# The same tools make the same files: fixed seeds, no dither noise, fixed Ogg serial numbers.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/content/sounds}

missing=()
command -v espeak-ng >/dev/null 2>&1 || missing+=(espeak-ng)
command -v sox >/dev/null 2>&1 || missing+=(sox)
command -v oggenc >/dev/null 2>&1 || missing+=(vorbis-tools)
if ((${#missing[@]})); then
  echo "installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/wav"

g++ -std=c++20 -O2 "$here/synth.cpp" -o "$work/synth"
"$work/synth" "$work/wav"

# speak NAME VOICE PITCH TEXT: one line, trimmed of its silences, lightly band-limited (a voice
# shouted across a field, not a studio one) and normalised.
speak() {
  local name=$1 voice=$2 pitch=$3 text=$4
  espeak-ng -v "$voice" -s 165 -p "$pitch" -a 160 -w "$work/raw.wav" "$text"
  sox -R "$work/raw.wav" -r 22050 -c 1 -b 16 "$work/wav/$name.wav" \
    silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse \
    gain -6 highpass 200 lowpass 4500 pad 0.02 0.06 gain -n -3
  printf '%-28s %6.2f s\n' "$name.wav" "$(soxi -D "$work/wav/$name.wav")"
}

speak voice_enemy_spotted    en-us+m3 38 "Enemy spotted!"
speak voice_contact          en+m1    45 "Contact! Contact!"
speak voice_follow_me        en-us+m3 40 "Follow me!"
speak voice_right_behind_you en+m7    35 "Right behind you."
speak voice_cover_me         en-us+m3 42 "Cover me!"
speak voice_ill_stay_here    en+m1    40 "I'll stay here."
speak voice_holding_position en+m7    36 "Holding position."
speak voice_on_my_way        en-us+m3 40 "On my way."
speak voice_moving           en+m1    44 "Moving!"
speak voice_target_down      en+m7    36 "Target down."
speak voice_come_get_some    en+m1    30 "Come and get it!"
speak voice_joke_grenade     en-us+m3 42 "I told the sergeant a joke about grenades. He blew up."
speak voice_joke_camouflage  en+m7    38 "My camouflage is so good, even I can't find myself."
speak voice_lead_the_way     en-us+m3 40 "Lead the way."
speak voice_this_way         en+m7    38 "This way!"
speak voice_over_here        en-us+m3 42 "Over here!"
speak voice_stay_close       en+m1    40 "Stay close."

mkdir -p "$out"
for wav in "$work"/wav/*.wav; do
  name=$(basename "${wav%.wav}")
  # The stream's serial number comes from its name, not from the clock.
  serial=$(printf '%s' "$name" | cksum | cut -d' ' -f1)
  oggenc -Q -q 2 --serial "$((serial % 2147483647))" -o "$out/$name.ogg" "$wav"
done
du -ch "$out"/*.ogg | tail -1
