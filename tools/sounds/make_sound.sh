#!/bin/sh
# make_sound.sh RECIPE OUT.mp3
# Runs one recipe (a shell fragment that leaves its sound in $T/raw.wav) and
# writes it as a 44.1 kHz mono MP3, peak-normalised to -1 dBFS.
# Notes start 10 dB down and mixes add at half level, so nothing clips on
# the way; the final gain brings the whole sound up to level.
set -eu
recipe=$1
out=$2
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
R=44100
F="-r $R -c 1 -e floating-point -b 32"

# tone FILE DURATION WAVE FREQ [sox effects...]: one synthesised note
tone() {
  o=$1; d=$2; w=$3; f=$4; shift 4
  sox -n $F "$T/$o" synth "$d" "$w" "$f" gain -10 "$@"
}
# noise FILE DURATION KIND [sox effects...]: a burst of white/pink/brown noise
noise() {
  o=$1; d=$2; k=$3; shift 3
  sox -n $F "$T/$o" synth "$d" "$k" gain -10 "$@"
}
# later FILE SECONDS: delay a file by padding silence in front
later() {
  sox "$T/$1" "$T/$1.tmp.wav" pad "$2" && mv "$T/$1.tmp.wav" "$T/$1"
}
# mix OUT IN...: add files together at half level each
mix() {
  o=$1; shift
  set -- $(for i in "$@"; do printf '%s ' "-v 0.5 $T/$i"; done)
  sox -m "$@" "$T/$o"
}

. "$recipe"

mkdir -p "$(dirname "$out")"
sox "$T/raw.wav" -r $R -c 1 -C 192 "$out" gain -n -1
