# The button sound: a round pop sweeping up.
tone a.wav 0.08 sine 260-900 fade q 0.002 0.08 0.06
tone b.wav 0.08 sine 520-1800 fade q 0.002 0.08 0.06 vol 0.2
mix raw.wav a.wav b.wav
