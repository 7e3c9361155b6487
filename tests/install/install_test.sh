#!/usr/bin/env bash
# Installs the build BUILD into a temporary prefix, moves the prefix elsewhere
# and runs the installed programs from an unrelated folder: the main job (the
# sample sign cut to a file) gives the job of the tool case 1/sign, the
# translator starts, and real-window mode without a usable display ends with
# one line saying what to do.
#
#   install_test.sh BUILD SOURCE
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

cmake --install "$build" --prefix "$tmp/installed" >/dev/null
# Nothing may depend on where it was installed, or on this tree.
mv "$tmp/installed" "$tmp/prefix"
prefix="$tmp/prefix"
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"

zelk="$prefix/bin/zelk"
translator="$prefix/bin/zelk-translator"
examples="$prefix/share/zelk/examples"
for f in "$zelk" "$translator"; do [ -x "$f" ] || fail "$f is not installed"; done
for f in sign.svg cut-sign.txt; do [ -f "$examples/$f" ] || fail "$examples/$f is not installed"; done
plugin="$(find "$prefix" -name libZelk18r6.so)"
if [ -z "$plugin" ]; then
  fail "the plug-in library is not installed"
else
  exports="$(nm -D --defined-only "$plugin")"
  for e in ZelkR6 ZelkR6Pro; do grep -qw "$e" <<<"$exports" || fail "the installed plug-in does not export $e"; done
fi
[ $failed -eq 0 ] || exit 1

# The main job, with the installed script's input box answered with a file
# in this run's root.
root="$tmp/root"
while IFS= read -r line; do
  case "$line" in input\ *) line="input $root/sign.plt" ;; esac
  printf '%s\n' "$line"
done <"$examples/cut-sign.txt" >"$tmp/cut.txt"
status=0
"$zelk" --headless --root "$root" --script "$tmp/cut.txt" --select all "$examples/sign.svg" 1 \
  >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
[ $status -eq 0 ] || fail "the installed runner ended with status $status"
[ ! -s "$tmp/stderr" ] || fail "the installed runner wrote to standard error: $(cat "$tmp/stderr")"
expected="$(sed "s|\$ROOT|$root|g" "$source/tests/cases/1/sign/expected-stdout.txt")"
[ "$(cat "$tmp/stdout")" = "$expected" ] || fail "the installed runner printed '$(cat "$tmp/stdout")', not '$expected'"
cmp -s "$root/sign.plt" "$source/tests/cases/1/sign/expected/sign.plt" ||
  fail "the installed runner's job $root/sign.plt differs from tests/cases/1/sign/expected/sign.plt"

# The translator makes the custom language file and ends.
echo "click Exit1" >"$tmp/exit.txt"
status=0
"$translator" --headless --root "$root" --script "$tmp/exit.txt" >"$tmp/stdout" 2>"$tmp/stderr" || status=$?
[ $status -eq 0 ] || fail "the installed translator ended with status $status: $(cat "$tmp/stderr")"
[ -f "$root/Zelk6/ini/Lang/LanguageOWN.ini" ] || fail "the installed translator made no Zelk6/ini/Lang/LanguageOWN.ini"

# Real windows without a usable display: no display named, and one that
# cannot be reached. Each program says so in one line, with status 2.
for program in "$zelk" "$translator"; do
  for display in "" ":no-such-display"; do
    args=(--root "$root")
    [ "$program" = "$zelk" ] && args+=("$examples/sign.svg" 1)
    env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
    [ -n "$display" ] && env+=(DISPLAY="$display")
    status=0
    "${env[@]}" "$program" "${args[@]}" >"$tmp/stdout" 2>"$tmp/stderr" </dev/null || status=$?
    what="$(basename "$program") with DISPLAY='$display'"
    [ $status -eq 2 ] || fail "$what ended with status $status, not 2"
    [ "$(wc -l <"$tmp/stderr")" -eq 1 ] || fail "$what did not say it in one line: $(cat "$tmp/stderr")"
    grep -q -- "--headless" "$tmp/stderr" || fail "$what did not say to use --headless: $(cat "$tmp/stderr")"
  done
done
exit $failed
