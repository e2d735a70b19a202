# The tile click, lower and a little longer, for taking a letter back.
tone a.wav 0.09 sine 700-330 fade q 0.002 0.09 0.085
noise b.wav 0.025 brownnoise lowpass 1500 fade q 0.001 0.025 0.022 vol 0.4
mix raw.wav a.wav b.wav
