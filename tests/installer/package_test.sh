#!/usr/bin/env bash
# glossa-pkg end to end: build the package from the build output, install it into a folder whose
# path has a space, use it, uninstall it; and the refusals that protect folders it does not own.
# Usage: package_test.sh BIN_DIR
set -euo pipefail
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pkg="$tmp/package"
folder="$tmp/my programs/glossa"

fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs the command, which must fail with a message on stderr containing the given text.
expect_failure() {
  local text=$1; shift
  if "$@" 2>"$tmp/err"; then fail "succeeded: $*"; fi
  grep -qF -- "$text" "$tmp/err" || fail "no \"$text\" in: $(cat "$tmp/err")"
}

"$bin/glossa-pkg" build "$pkg"
for f in libsetup.so files/glossa files/unpacker files/libglossaconnect.so files/LXDict.zip files/web/index.html; do
  [[ -e "$pkg/$f" ]] || fail "package lacks $f"
done
[[ ! -e "$pkg/files/lxdict.lxd" ]] || fail "package carries the unpacked dictionary"

"$bin/glossa-pkg" install "$pkg" "$folder"
[[ -f "$folder/LXDict.lxd" ]] || fail "no LXDict.lxd"
[[ ! -e "$folder/LXDict.zip" ]] || fail "archive left"
[[ ! -e "$folder/unpacker" ]] || fail "unpacker left"
gzip -dc "$pkg/files/LXDict.zip" | cmp -s - "$folder/LXDict.lxd" || fail "LXDict.lxd differs from the archive"
# The programs run from the folder: glossa loads the connectivity library beside it, and glossa-cli
# opens "lxdict.lxd" as the unpacked "LXDict.lxd".
"$folder/glossa" --help >/dev/null || fail "installed glossa does not start"
"$folder/glossa-cli" lookup water >/dev/null || fail "installed glossa-cli cannot look up a word"

# Installing again over the installation keeps the program's own files.
printf 'settings' >"$folder/config"
"$bin/glossa-pkg" install "$pkg" "$folder" >/dev/null
[[ "$(cat "$folder/config")" == settings ]] || fail "reinstall lost config"

# What the program makes at run time goes with the folder.
mkdir -p "$folder/cache" "$folder/wordbook/user" "$folder/img/fonts"
touch "$folder/stat" "$folder/cache/page.htm" "$folder/wordbook/words.db" "$folder/wordbook/user/sync" \
  "$folder/img/fonts/0259.jpg"
"$bin/glossa-pkg" uninstall "$folder"
[[ ! -e "$folder" ]] || fail "folder left after uninstall: $(ls -A "$folder")"
[[ -d "$tmp/my programs" ]] || fail "uninstall removed the parent folder"

# Folders this tool did not install into are never touched.
mkdir "$tmp/foreign"
touch "$tmp/foreign/keep"
expect_failure "holds no Glossa installation" "$bin/glossa-pkg" uninstall "$tmp/foreign"
expect_failure "is not empty" "$bin/glossa-pkg" install "$pkg" "$tmp/foreign"
[[ "$(ls -A "$tmp/foreign")" == keep ]] || fail "foreign folder changed"
expect_failure "is not a package" "$bin/glossa-pkg" install "$tmp/no-package" "$folder"
expect_failure "is not a folder" "$bin/glossa-pkg" uninstall "$tmp/missing"
expect_failure "usage:" "$bin/glossa-pkg" install "$pkg"
echo "package test passed"
