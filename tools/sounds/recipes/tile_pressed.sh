# A soft wooden click: a short falling tone with a hint of noise.
tone a.wav 0.07 sine 1300-650 fade q 0.002 0.07 0.065
noise b.wav 0.02 pinknoise lowpass 3000 fade q 0.001 0.02 0.018 vol 0.3
mix raw.wav a.wav b.wav
