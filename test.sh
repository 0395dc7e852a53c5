#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
# The print tests print through a CUPS scheduler of their own whose default is
# a virtual PDF printer; the machine's scheduler and default printer stay as
# they are. A server this script starts is stopped when it ends.
print_server=$PWD/tools/start-print-server.sh
export CUPS_SERVER
CUPS_SERVER=$("$print_server" socket)
"$print_server" running || trap '"$print_server" stop' EXIT
"$print_server" start || echo "print server not started; the print tests will say why"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
