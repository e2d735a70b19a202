# The welcome at launch: a warm C major arpeggio that rings out.
bell() { # FILE DUR FREQ
  tone "$1" "$2" sine "$3" fade l 0.003 "$2" "$2"
  tone "$1.h.wav" "$2" triangle "$(awk "BEGIN { print $3 * 2 }")" fade l 0.003 "$2" "$2" vol 0.15
  mix "$1.m.wav" "$1" "$1.h.wav" && mv "$T/$1.m.wav" "$T/$1"
}
bell a.wav 0.40 523.25
bell b.wav 0.40 659.25
bell c.wav 0.40 783.99
bell d.wav 0.42 1046.5
later b.wav 0.04
later c.wav 0.08
later d.wav 0.12
mix raw.wav a.wav b.wav c.wav d.wav
