#!/usr/bin/env bash
# End-to-end checks of lxd-build (TSV input) and glossa-cli, as a user or a script runs them.
# usage: cli_test.sh BIN_DIR
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check NAME EXPECTED_STATUS ACTUAL_STATUS [GREP_PATTERN FILE]
  local name=$1 want=$2 got=$3
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: exit status $got, expected $want"; failures=$((failures + 1)); return
  fi
  if [ $# -ge 5 ] && ! grep -qF -- "$4" "$5"; then
    echo "FAIL $name: '$4' not in output:"; sed 's/^/  /' "$5"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

printf 'a\t/E/\\nart. 一个\napple\t/`Apl/\\nn. 苹果\\nn. 苹果树\napply\t/E`plai/\\nv. 申请\nbook\t/bJk/\\nn. 书\\nv. 预订\n' > "$work/en.tsv"
printf '苹果\t[píng guǒ]\\napple\n书\t[shū]\\nbook\\nletter\n' > "$work/zh.tsv"
"$bin/lxd-build" --english "$work/en.tsv" --chinese "$work/zh.tsv" -o "$work/d.lxd" --block-bytes 64 2>"$work/err"
check "lxd-build writes a dictionary" 0 $?

{ printf 'ok\tx\n'; printf 'long\t%0300d\n' 0; } > "$work/long.tsv"
"$bin/lxd-build" --english "$work/long.tsv" -o "$work/x.lxd" 2>"$work/err"
check "definition over 255 bytes is refused with its line" 1 $? "long.tsv:2: definition of \"long\" is 300 bytes" "$work/err"
printf 'Apple\tx\npear\ty\napple\tz\n' > "$work/dup.tsv"
"$bin/lxd-build" --english "$work/dup.tsv" -o "$work/x.lxd" 2>"$work/err"
check "duplicate key is refused with both lines" 1 $? "dup.tsv:3: duplicate key" "$work/err"
grep -qF "(line 1)" "$work/err" || { echo "FAIL duplicate names line 1"; failures=$((failures + 1)); }
printf 'apple\tx\nno tab here\n' > "$work/bad.tsv"
"$bin/lxd-build" --english "$work/bad.tsv" -o "$work/x.lxd" 2>"$work/err"
check "malformed line is refused with its line" 1 $? "bad.tsv:2: expected headword<TAB>definition" "$work/err"
[ ! -e "$work/x.lxd" ] || { echo "FAIL refused builds left a file"; failures=$((failures + 1)); }
"$bin/lxd-build" --english "$work/en.tsv" -o "$work/x.lxd" --block-bytes zero 2>"$work/err"
check "bad --block-bytes is a usage error" 2 $? "--block-bytes must be" "$work/err"

"$bin/glossa-cli" lookup --dict "$work/d.lxd" Apple 书 >"$work/out" 2>"$work/err"
check "lookup finds English and Chinese words" 0 $? "['æpl]" "$work/out"
printf "apple\n['æpl]\nn. 苹果\nn. 苹果树\n\n书\n[shū]\nbook\nletter\n" | diff - "$work/out" >/dev/null ||
  { echo "FAIL lookup output:"; cat "$work/out"; failures=$((failures + 1)); }
"$bin/glossa-cli" lookup --dict "$work/d.lxd" book zzz 3d >"$work/out" 2>"$work/err"
check "lookup reports each missing word" 1 $? "not found: zzz" "$work/err"
grep -qF "not found: 3d" "$work/err" || { echo "FAIL 3d not reported"; failures=$((failures + 1)); }
"$bin/glossa-cli" lookup --dict "$work/none.lxd" apple >"$work/out" 2>"$work/err"
check "lookup without a dictionary" 2 $? "cannot open dictionary $work/none.lxd: no such file" "$work/err"
"$bin/glossa-cli" lookup --dict "$work" apple >"$work/out" 2>"$work/err"
check "lookup with a folder as dictionary" 2 $? "cannot open dictionary $work: not a regular file"
printf 'not a dictionary' > "$work/junk.lxd"
"$bin/glossa-cli" suggest --dict "$work/junk.lxd" a >"$work/out" 2>"$work/err"
check "suggest on a file that is not a dictionary" 2 $? "not a dictionary file" "$work/err"

"$bin/glossa-cli" suggest --dict "$work/d.lxd" "APP  " >"$work/out" 2>"$work/err"
check "suggest lists rows with glosses" 0 $?
printf 'apple\tn. 苹果\napply\tv. 申请\n' | diff - "$work/out" >/dev/null ||
  { echo "FAIL suggest output:"; cat "$work/out"; failures=$((failures + 1)); }
for text in "3d" "" " " "xyz"; do
  "$bin/glossa-cli" suggest --dict "$work/d.lxd" "$text" >"$work/out" 2>"$work/err"
  check "suggest '$text' prints nothing" 0 $?
  [ ! -s "$work/out" ] || { echo "FAIL suggest '$text' printed:"; cat "$work/out"; failures=$((failures + 1)); }
done

"$bin/glossa-cli" render --dict "$work/d.lxd" Apple >"$work/out" 2>"$work/err"
check "render shows the entry in the shipped template" 0 $? '<h1 class="phrase">apple</h1>' "$work/out"
grep -qF '<img src="img\fonts\230.jpg" />' "$work/out" || { echo "FAIL render has no phonetic image"; failures=$((failures + 1)); }
grep -qF '<li>n. 苹果树</li>' "$work/out" || { echo "FAIL render has no list item"; failures=$((failures + 1)); }
! grep -qF '$' "$work/out" || { echo "FAIL render left a placeholder:"; grep -F '$' "$work/out"; failures=$((failures + 1)); }
printf '<b>$PHRASE</b><ul>$BASIC_TRANS</ul>' > "$work/t.htm"
"$bin/glossa-cli" render --dict "$work/d.lxd" --template "$work/t.htm" 书 >"$work/out" 2>"$work/err"
check "render with a given template links the words of a Chinese entry" 0 $? \
  '<b>书</b><ul><li><a href = "app:link:book">book</a></li><li><a href = "app:link:letter">letter</a></li>' "$work/out"
"$bin/glossa-cli" render --dict "$work/d.lxd" --template "$work/none.htm" book >"$work/untemplated" 2>"$work/err"
check "render with a missing template" 0 $?
for bad in "$work" /dev/zero; do
  timeout 10 "$bin/glossa-cli" render --dict "$work/d.lxd" --template "$bad" book >"$work/out" 2>"$work/err"
  check "render with template $bad renders without one" 0 $? "$bad: not a regular file" "$work/err"
  cmp -s "$work/out" "$work/untemplated" || { echo "FAIL render with template $bad differs"; failures=$((failures + 1)); }
done
"$bin/glossa-cli" render --dict "$work/d.lxd" zzz >"$work/out" 2>"$work/err"
check "render of a missing word" 1 $? "not found: zzz" "$work/err"
"$bin/glossa-cli" render --dict "$work/none.lxd" apple >"$work/out" 2>"$work/err"
check "render without a dictionary" 2 $? "cannot open dictionary" "$work/err"

[ $failures -eq 0 ] && echo "all cli checks passed" || echo "$failures cli checks failed"
exit $((failures > 0))
