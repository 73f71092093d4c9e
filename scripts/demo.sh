#!/usr/bin/env bash
# Builds the programs and runs the demo master on the X display (DISPLAY): it serves the master
# pipe, starts the transfer monitor with its data folder (logs, language files from tools/lang)
# under ./demo-data, plays a short session of transfers and prints every line both ways. JSON lines typed on standard
# input are sent to the program; Ctrl+C ends the demo. Options go to the demo master, e.g.
#   bash scripts/demo.sh --scene chat        the chat window instead
#   bash scripts/demo.sh --list-scenes
set -euo pipefail
cd "$(dirname "$0")/.."
# The programs' windows need an X display; without one, say so before building anything.
if [ -z "${DISPLAY:-}" ]; then
  echo "demo.sh: no X display (DISPLAY is not set): run the demo in a desktop session" >&2
  exit 1
fi
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF
cmake --build build/demo -j"$(nproc)"
exec build/demo/tools/demomaster/demomaster --bin build/demo --data demo-data --lang tools/lang "$@"
