# A short fanfare: C5 E5 G5 and a held C6 on a soft brassy voice.
brass() { # FILE DUR FREQ
  tone "$1" "$2" sawtooth "$3" lowpass 2200 fade t 0.01 "$2" 0.08
  tone "$1.s.wav" "$2" square "$3" lowpass 1200 fade t 0.01 "$2" 0.08 vol 0.3
  mix "$1.m.wav" "$1" "$1.s.wav" && mv "$T/$1.m.wav" "$T/$1"
}
brass n1.wav 0.14 523.25
brass n2.wav 0.14 659.25
brass n3.wav 0.14 783.99
brass n4.wav 0.65 1046.5
brass n5.wav 0.65 659.25
later n2.wav 0.13
later n3.wav 0.26
later n4.wav 0.39
later n5.wav 0.39
mix raw.wav n1.wav n2.wav n3.wav n4.wav n5.wav
sox "$T/raw.wav" "$T/r.wav" reverb 30 50 40 && mv "$T/r.wav" "$T/raw.wav"
