# A clear tick for the language button and flags: a short triangle blip pair.
tone a.wav 0.045 triangle 880 fade q 0.002 0.045 0.04
tone b.wav 0.06 triangle 1320 fade q 0.002 0.06 0.055
later b.wav 0.05
mix raw.wav a.wav b.wav
