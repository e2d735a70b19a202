# A new question: a little rising run G5 C6 E6 on a marimba-like voice.
mallet() { # FILE DUR FREQ
  tone "$1" "$2" sine "$3" fade l 0.002 "$2" "$2"
  tone "$1.h.wav" "$2" sine "$(awk "BEGIN { print $3 * 4 }")" fade l 0.001 "$2" 0.05 vol 0.2
  mix "$1.m.wav" "$1" "$1.h.wav" && mv "$T/$1.m.wav" "$T/$1"
}
mallet a.wav 0.16 783.99
mallet b.wav 0.16 1046.5
mallet c.wav 0.30 1318.5
later b.wav 0.09
later c.wav 0.18
mix raw.wav a.wav b.wav c.wav
