# A bright two-note chime: E6 then A6, bell-like with a soft octave on top.
tone a1.wav 0.30 sine 1318.5 fade l 0.003 0.30 0.29
tone a2.wav 0.30 sine 2637 fade l 0.003 0.30 0.29 vol 0.25
tone b1.wav 0.38 sine 1760 fade l 0.003 0.38 0.37
tone b2.wav 0.38 sine 3520 fade l 0.003 0.38 0.37 vol 0.25
later b1.wav 0.11
later b2.wav 0.11
mix raw.wav a1.wav a2.wav b1.wav b2.wav
