#!/usr/bin/env bash
# scripts/demo.sh without an X display: one line that says so, a non-zero exit, and nothing built
# or started. It runs from a copy in a folder of its own, where a build would leave build/.
set -uo pipefail
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp "$demo" "$work/scripts/demo.sh"
output=$(env -u DISPLAY timeout 60 bash "$work/scripts/demo.sh" 2>&1)
rc=$?
fail() { echo "FAILED: $1"; echo "output: $output"; exit 1; }
[ "$rc" -ne 0 ] || fail "exit code 0"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "not one line"
case "$output" in *"no X display"*) ;; *) fail "the line does not say there is no X display" ;; esac
[ ! -e "$work/build" ] || fail "it began to build"
echo "passed"
