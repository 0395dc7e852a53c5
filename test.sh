#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
# The print tests need a CUPS scheduler with a virtual PDF printer as the default.
tools/start-print-server.sh || echo "print server not started; the print tests will say why"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
