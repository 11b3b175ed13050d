#!/usr/bin/env bash
# Checks the dictionary built from the open data: its size, and that everyday words give the
# entries a user expects.
# usage: shipped_dictionary_test.sh BIN_DIR
set -u
bin=$1
dict="$bin/lxdict.lxd"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

[ -f "$bin/LXDict.zip" ] || fail "LXDict.zip missing beside the dictionary"
gzip -t "$bin/LXDict.zip" 2>/dev/null || fail "LXDict.zip is not a gzip file"
[ -s "$bin/lxdict-credits.txt" ] && grep -q "CC BY-SA 4.0" "$bin/lxdict-credits.txt" || fail "credits file"

# The writer records the headword counts in header fields no reader consults.
english=$((16#$(head -c 54 "$dict" | tail -c 6)))
chinese=$((16#$(head -c 98 "$dict" | tail -c 6)))
echo "English headwords: $english, Chinese headwords: $chinese"
[ "$english" -ge 30000 ] || fail "only $english English headwords"
[ "$chinese" -ge 100000 ] || fail "only $chinese Chinese headwords"

expect_entry() {  # expect_entry WORD TEXT... : each TEXT appears in the word's entry
  local word=$1; shift
  "$bin/glossa-cli" lookup "$word" >"$out" 2>&1 || { fail "lookup $word"; cat "$out"; return; }
  for text in "$@"; do
    grep -qF -- "$text" "$out" || { fail "$word: '$text' missing from:"; sed 's/^/  /' "$out"; return; }
  done
  echo "ok   $word"
}
expect_entry apple 苹果 "['"
expect_entry book 书 预订
expect_entry run 跑
expect_entry computer 计算机
expect_entry water 水
expect_entry China 中国
expect_entry 苹果 "[píng guǒ]" apple
expect_entry 中国 China
# Frequent words no gloss translates as they stand: grammatical words from the hand table, and
# forms, adverbs, British spellings and clippings that borrow their base word's translation.
expect_entry would 会
expect_entry into 进入
expect_entry gonna 将要
expect_entry died 死 "die 的过去式"
expect_entry lots 很多
expect_entry ones 一
expect_entry seriously 严重地
expect_entry colour 颜色
expect_entry math 数学

# The gloss beside a suggestion is the entry's first line of meaning.
"$bin/glossa-cli" suggest appl >"$out" 2>&1 || fail "suggest appl"
grep -q "^apple	n\. 苹果$" "$out" || { fail "suggest appl has no row 'apple<TAB>n. 苹果':"; cat "$out"; }
head -n 1 "$out" | grep -q "^appl" || fail "suggest appl starts elsewhere"
[ "$(wc -l <"$out")" -le 20 ] || fail "more than 20 suggestions"
"$bin/glossa-cli" suggest 苹 >"$out" 2>&1 && grep -q "^苹果	" "$out" || { fail "suggest 苹"; cat "$out"; }

[ $failures -eq 0 ] && echo "shipped dictionary checks passed" || echo "$failures shipped dictionary checks failed"
exit $((failures > 0))
