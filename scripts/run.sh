#!/usr/bin/env bash
# Set up, build, make the sample data and start the game from its data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF
cmake --build build -j "$(nproc)"
cd build/data
exec ../game/korvane
