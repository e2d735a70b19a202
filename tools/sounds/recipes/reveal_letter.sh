# A magic sparkle: a fast rising run of high bells with a shimmer.
bell() { # FILE DUR FREQ
  tone "$1" "$2" sine "$3" fade l 0.002 "$2" "$2"
}
bell a.wav 0.22 2093
bell b.wav 0.22 2637
bell c.wav 0.22 3136
bell d.wav 0.30 4186
later b.wav 0.05
later c.wav 0.10
later d.wav 0.15
mix raw.wav a.wav b.wav c.wav d.wav
sox "$T/raw.wav" "$T/r.wav" tremolo 18 30 reverb 20 50 30 && mv "$T/r.wav" "$T/raw.wav"
