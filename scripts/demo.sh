#!/usr/bin/env bash
# Builds the programs and runs the demo: the transfer monitor in the development run mode,
# with its data folder (logs, language files) under ./demo-data.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_BUILD_TESTS=OFF
cmake --build build/demo -j"$(nproc)"
data=$PWD/demo-data/
mkdir -p "$data/CorvaneRemote/Logs" "$data/CorvaneRemote/Lang"
cp tools/lang/* "$data/CorvaneRemote/Lang/"
export PROGRAMDATA=$data CORVANE_DEVRUN=1
exec build/demo/transfermon/transfermon -debug=1 -name=Demo
