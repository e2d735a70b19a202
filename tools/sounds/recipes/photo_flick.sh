# A quick whoosh: filtered noise that swells and falls away.
noise a.wav 0.32 pinknoise sinc 500-3500 fade h 0.13 0.32 0.19
noise b.wav 0.32 brownnoise highpass 200 fade h 0.10 0.32 0.22 vol 0.6
mix raw.wav a.wav b.wav
sox "$T/raw.wav" "$T/r.wav" phaser 0.8 0.74 3 0.4 1.2 -t && mv "$T/r.wav" "$T/raw.wav"
