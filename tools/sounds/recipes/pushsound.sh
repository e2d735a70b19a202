# A message has come: a friendly two-tone ding-dong (A5, E5).
tone a.wav 0.22 sine 880 fade l 0.003 0.22 0.22
tone b.wav 0.34 sine 659.25 fade l 0.003 0.34 0.34
tone c.wav 0.22 sine 1760 fade l 0.003 0.22 0.15 vol 0.2
later b.wav 0.16
mix raw.wav a.wav b.wav c.wav
