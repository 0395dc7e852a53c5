#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# At the end, whether the tests passed or not, it checks that the machine's
# /dev/null, /dev/full and /dev/zero are still the devices they were, and
# fails naming any that is not.
set -euo pipefail
cd "$(dirname "$0")"
tools=$PWD/tools

# On a machine whose /dev/null is already broken every ">/dev/null" below
# would write into a file: stop before anything runs.
"$tools/check-devices.sh" || { echo "test.sh: the devices above are broken already; nothing was run" >&2; exit 1; }
devices_before=$("$tools/check-devices.sh" note)
stop_print_server=false
finish() {
  local status=$?
  if $stop_print_server; then "$tools/start-print-server.sh" stop || true; fi
  if ! "$tools/check-devices.sh" "$devices_before"; then
    echo "test.sh: FAILED: the machine's devices changed during the run (see above)" >&2
    status=1
  fi
  exit "$status"
}
trap finish EXIT

tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVERN_WEB="${TALVERN_WEB:-ON}" >/dev/null
cmake --build build
# The print tests print through a CUPS scheduler of their own whose default is
# a virtual PDF printer; the machine's scheduler and default printer stay as
# they are. A server this script starts is stopped when it ends.
print_server=$tools/start-print-server.sh
export CUPS_SERVER
CUPS_SERVER=$("$print_server" socket)
"$print_server" running || stop_print_server=true
"$print_server" start || echo "print server not started; the print tests will say why"
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
