# A small blast: a thump that drops in pitch under a burst of rumbling noise.
tone a.wav 0.30 sine 140-40 fade q 0.003 0.30 0.26
noise b.wav 0.45 brownnoise lowpass 900 fade l 0.004 0.45 0.44
noise c.wav 0.12 whitenoise lowpass 5000 fade q 0.001 0.12 0.11 vol 0.35
mix raw.wav a.wav b.wav c.wav
