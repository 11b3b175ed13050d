#!/usr/bin/env bash
# Checks the images the build renders into the program folder: one readable JPEG for each
# character the script lists and nothing else, all one height so that a row of them lines up,
# glyphs that actually have ink, a blank space, and the audio button.
# usage: phonetic_images_test.sh BIN_DIR SCRIPT
set -u
bin=$1
script=$2
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
fonts=$bin/img/fonts
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

mapfile -t expected < <(sed -n '/^codepoints=(/,/^)/p' "$script" | grep -oE '0x[0-9A-Fa-f]+' |
  while read -r h; do echo "$((h)).jpg"; done | sort -n)
[ "${#expected[@]}" -gt 1 ] || fail "no code points read from $script"
mapfile -t actual < <(find "$fonts" -maxdepth 1 -type f -printf '%f\n' 2>/dev/null | sort -n)
if [ "${actual[*]}" != "${expected[*]}" ]; then
  fail "files in $fonts differ from the script's list:"
  diff <(printf '%s\n' "${expected[@]}") <(printf '%s\n' "${actual[@]}") | sed 's/^/  /'
fi

# One identify for all: format, height and darkest pixel (0 = black ink, QuantumRange = white).
heights=()
while read -r name format height darkest; do
  [ "$format" = JPEG ] || fail "$name is $format, not JPEG"
  heights+=("$height")
  if [ "$name" = 32.jpg ]; then
    [ "$darkest" -gt 60000 ] || fail "the space image is not blank (darkest $darkest)"
  else
    [ "$darkest" -lt 30000 ] || fail "$name has no glyph (darkest $darkest)"
  fi
done < <(cd "$fonts" && identify -format '%f %m %h %[min]\n' "${expected[@]}" 2>"$errors")
[ -s "$errors" ] && fail "identify could not read every image:" && sed 's/^/  /' "$errors"
[ "${#heights[@]}" -eq "${#expected[@]}" ] || fail "identify read ${#heights[@]} images"
[ "$(printf '%s\n' "${heights[@]}" | sort -u | wc -l)" -eq 1 ] || fail "heights differ: $(printf '%s\n' "${heights[@]}" | sort -u | tr '\n' ' ')"

[ "$(identify -format '%m' "$bin/img/audio.jpg" 2>&1)" = JPEG ] || fail "img/audio.jpg is not a JPEG"

[ "$failures" -eq 0 ] && echo "ok   phonetic images" && exit 0
exit 1
