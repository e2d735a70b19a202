# A coin: a metallic tick and two quick bright rings (B6, E7).
noise t.wav 0.03 whitenoise highpass 4000 fade q 0.001 0.03 0.028 vol 0.5
ring() { # FILE DUR FREQ
  tone "$1" "$2" sine "$3" fade l 0.002 "$2" "$2"
  tone "$1.h.wav" "$2" sine "$(awk "BEGIN { print $3 * 2.76 }")" fade l 0.002 "$2" "$2" vol 0.35
  mix "$1.m.wav" "$1" "$1.h.wav" && mv "$T/$1.m.wav" "$T/$1"
}
ring a.wav 0.12 1975.5
ring b.wav 0.40 2637
later b.wav 0.08
mix raw.wav t.wav a.wav b.wav
