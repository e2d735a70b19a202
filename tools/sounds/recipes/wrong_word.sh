# A low double buzz: two detuned square waves, filtered and shaken.
tone a.wav 0.16 square 116 lowpass 1400 fade t 0.005 0.16 0.03
tone b.wav 0.16 square 109 lowpass 1400 fade t 0.005 0.16 0.03
mix one.wav a.wav b.wav
cp "$T/one.wav" "$T/two.wav"
later two.wav 0.2
mix raw.wav one.wav two.wav
sox "$T/raw.wav" "$T/r.wav" tremolo 30 40 && mv "$T/r.wav" "$T/raw.wav"
