#!/usr/bin/env bash
# Renders the images the result pages use in place of phonetic text (one JPEG per character, so the
# transcription looks the same whatever fonts the page's viewer has) and the audio button.
#
#   make_phonetic_images.sh OUT_DIR   writes OUT_DIR/img/fonts/<decimal code point>.jpg and OUT_DIR/img/audio.jpg
#
# Rerunning rewrites the same files. audio.jpg is written last, so the build can use it as the mark
# that a run finished.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 OUT_DIR" >&2
  exit 2
fi
out=$1

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if [ ! -f "$font" ]; then
  echo "$0: font $font is missing; install fonts-dejavu-core (scripts/setup.sh does)" >&2
  exit 1
fi
if ! command -v convert >/dev/null 2>&1 || ! convert -version 2>/dev/null | grep -q ImageMagick; then
  echo "$0: ImageMagick's convert is missing; install imagemagick (scripts/setup.sh does)" >&2
  exit 1
fi

# The characters HasPhoneticImage in dict/entry_render.cc accepts; a test keeps the two lists equal.
codepoints=(
  0x0020 0x0027 0x0028 0x0029 0x002C 0x002D 0x002E 0x003A 0x005B 0x005D
  0x0061 0x0062 0x0063 0x0064 0x0065 0x0066 0x0067 0x0068 0x0069 0x006A 0x006B 0x006C 0x006D
  0x006E 0x006F 0x0070 0x0071 0x0072 0x0073 0x0074 0x0075 0x0076 0x0077 0x0078 0x0079 0x007A
  0x00E0 0x00E1 0x00E6 0x00E8 0x00E9 0x00EA 0x00EC 0x00ED 0x00F0 0x00F2 0x00F3 0x00F9 0x00FA 0x00FC
  0x0101 0x0113 0x011B 0x012B 0x014B 0x014D 0x016B 0x01BE
  0x01CE 0x01D0 0x01D2 0x01D4 0x01D6 0x01D8 0x01DA 0x01DC
  0x0251 0x0254 0x0259 0x025B 0x0283 0x028A 0x028C 0x0292 0x03B8
)

# Every image is this tall; at this size DejaVu Sans's ascent plus descent fills it exactly, so
# nothing is cut off and the baseline sits at the same row in every image.
height=24
pointsize=19
ink='#333333'
jpeg=(-strip -colorspace Gray -quality 95 -sampling-factor 1x1)

# UTF-8 by hand, because bash's \u escapes depend on the locale the build happens to run in; every
# character here is below U+0800, so one or two bytes.
utf8() {
  local cp=$1
  if ((cp < 0x80)); then
    printf '%b' "\\$(printf %03o "$cp")"
  else
    printf '%b' "\\$(printf %03o $((0xC0 | (cp >> 6))))\\$(printf %03o $((0x80 | (cp & 0x3F))))"
  fi
}

mkdir -p "$out/img/fonts"

text=(-font "$font" -pointsize "$pointsize" -background white -fill "$ink")

# A space renders as nothing, so its width is measured as what it adds between two letters.
read -r -a widths <<<"$(convert "${text[@]}" label:'n n' label:'nn' -format '%w ' info:)"
space_width=$((widths[0] - widths[1]))

# One convert for all characters: starting ImageMagick 75 times costs more than the drawing.
# label: sizes each image to the glyph's advance width and the font's full line height, which is
# what lets a row of them read as one word.
args=()
for cp in "${codepoints[@]}"; do
  file="$out/img/fonts/$((cp)).jpg"
  if ((cp == 0x20)); then
    args+=('(' -size "${space_width}x${height}" xc:white)
  else
    args+=('(' +size "${text[@]}" "label:$(utf8 "$cp")")
  fi
  args+=(-gravity north -extent "x${height}" "${jpeg[@]}" -write "$file" +delete ')')
done
# Every image is written and deleted inside its parentheses; the null: pair gives convert the
# input and output it insists on.
convert "${args[@]}" null: null:

# The audio button: a speaker with two sound waves, drawn four times larger and scaled down so the
# curves come out smooth. The waves are polylines because ImageMagick closes a stroked arc or
# ellipse with its chord, which turns each wave into a filled half-moon.
wave() {
  awk -v r="$1" 'BEGIN {
    printf "polyline"
    for (a = -50; a <= 50; a += 5) printf " %.1f,%.1f", 56 + r * cos(a * 3.14159265 / 180), 48 + r * sin(a * 3.14159265 / 180)
  }'
}
convert -size 96x96 xc:white \
  -fill "$ink" -stroke none \
  -draw 'polygon 14,38 30,38 52,18 52,78 30,58 14,58' \
  -fill none -stroke "$ink" -strokewidth 7 \
  -draw "stroke-linecap round stroke-linejoin round $(wave 14) $(wave 30)" \
  -resize 24x24 "${jpeg[@]}" "$out/img/audio.jpg"
