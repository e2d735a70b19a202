#!/bin/sh
# Draws the sample server's pictures (promotion pictures, app icons, the
# banner) from small SVG recipes. Needs rsvg-convert and ImageMagick's
# convert; the results are committed, so this only runs when they change.
set -eu
cd "$(dirname "$0")"
mkdir -p pictures icons banners
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# picture NAME W H COLOUR1 COLOUR2 TITLE SUBTITLE
picture() {
  cat > "$tmp/$1.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="$2" height="$3" viewBox="0 0 $2 $3">
  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="$4"/><stop offset="1" stop-color="$5"/></linearGradient></defs>
  <rect width="$2" height="$3" fill="url(#g)"/>
  <circle cx="$(($2 * 3 / 4))" cy="$(($3 / 4))" r="$(($3 / 6))" fill="#ffffff" opacity="0.25"/>
  <text x="50%" y="45%" text-anchor="middle" font-family="sans-serif" font-weight="bold"
        font-size="$(($2 / 9))" fill="#ffffff">$6</text>
  <text x="50%" y="60%" text-anchor="middle" font-family="sans-serif"
        font-size="$(($2 / 18))" fill="#ffffff">$7</text>
</svg>
SVG
  rsvg-convert "$tmp/$1.svg" -o "$tmp/$1.png"
}

picture c1 320 568 "#ff7a18" "#af002d" "WINTER FUN" "Tap to see the new game"
convert "$tmp/c1.png" -strip -quality 70 pictures/c1.jpg
picture c2 320 200 "#1cb5e0" "#000851" "NEW WORDS" "Fresh puzzles every week"
convert "$tmp/c2.png" -strip -quality 70 pictures/c2.jpg
picture c3 260 300 "#56ab2f" "#a8e063" "HELLO!" "A centred picture"
convert "$tmp/c3.png" -strip -quality 70 pictures/c3.jpg
picture spring 320 180 "#f857a6" "#ff5858" "SPRING SALE" "Only on Android"
convert "$tmp/spring.png" -strip -quality 70 pictures/spring.jpg
picture banner 320 150 "#4568dc" "#b06ab3" "OUR NEW APPS" "Five games, one maker"
convert "$tmp/banner.png" -strip -quality 70 banners/spring_en.jpg

# icon NAME COLOUR LETTER
icon() {
  cat > "$tmp/$1.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="72" height="72" viewBox="0 0 72 72">
  <rect x="2" y="2" width="68" height="68" rx="14" fill="$2"/>
  <text x="36" y="50" text-anchor="middle" font-family="sans-serif" font-weight="bold"
        font-size="40" fill="#ffffff">$3</text>
</svg>
SVG
  rsvg-convert "$tmp/$1.svg" -o "$tmp/$1.png"
  convert "$tmp/$1.png" -strip -define png:compression-level=9 "icons/$1.png"
}
icon a01 "#e74c3c" W
icon a02 "#3498db" Q
icon a03 "#2ecc71" M
icon a04 "#9b59b6" S
icon a05 "#f39c12" P
