# The longer fanfare for a finished category: a rising call, a short pause,
# then a run up to a held C major chord.
brass() { # FILE DUR FREQ
  tone "$1" "$2" sawtooth "$3" lowpass 2400 fade t 0.01 "$2" 0.12
  tone "$1.s.wav" "$2" square "$3" lowpass 1200 fade t 0.01 "$2" 0.12 vol 0.3
  mix "$1.m.wav" "$1" "$1.s.wav" && mv "$T/$1.m.wav" "$T/$1"
}
brass c1.wav 0.16 392
brass c2.wav 0.16 523.25
brass c3.wav 0.30 659.25
brass r1.wav 0.10 587.33
brass r2.wav 0.10 659.25
brass r3.wav 0.10 739.99
brass r4.wav 0.10 783.99
brass h1.wav 1.00 1046.5
brass h2.wav 1.00 783.99
brass h3.wav 1.00 659.25
brass h4.wav 1.00 523.25
later c2.wav 0.16
later c3.wav 0.32
later r1.wav 0.78
later r2.wav 0.88
later r3.wav 0.98
later r4.wav 1.08
for h in h1 h2 h3 h4; do later $h.wav 1.18; done
mix raw.wav c1.wav c2.wav c3.wav r1.wav r2.wav r3.wav r4.wav h1.wav h2.wav h3.wav h4.wav
sox "$T/raw.wav" "$T/r.wav" reverb 35 50 50 && mv "$T/r.wav" "$T/raw.wav"
