#!/usr/bin/env bash
# Builds every test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of its own (build-sanitized/) and runs them all through
# CTest, headless and with the print server, as test.sh does. Any finding
# fails its test: none is suppressed, not even in the system libraries (Qt,
# fontconfig, CUPS), which give none today. Extra arguments go to CTest, as
# with test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
tools="$PWD/tools"

# The machine's devices are checked before and after, as test.sh does.
"$tools/check-devices.sh" || exit 1
devices_before=$("$tools/check-devices.sh" note)
stop_print_server=false
trap 'status=$?; if $stop_print_server; then "$print_server" stop || true; fi
      "$tools/check-devices.sh" "$devices_before" || status=1; exit $status' EXIT

tools/install-deps.sh

# -O1 keeps the suites quick enough for CI while the checks stay exact.
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The test lists are read by running the test programs while building, so
# the sanitizer settings above hold for the build as well. The browser page
# is left out: its WebAssembly build does not take these flags, and
# ./test.sh tests it.
cmake -S . -B build-sanitized -G Ninja -DCMAKE_BUILD_TYPE=Sanitized -DTALVERN_WEB=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -g $sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
cmake --build build-sanitized

# The print server as test.sh starts it: the tests' own, stopped at the end
# when this script started it.
print_server=$tools/start-print-server.sh
export CUPS_SERVER
CUPS_SERVER=$("$print_server" socket)
"$print_server" running || stop_print_server=true
"$print_server" start || echo "print server not started; the print tests will say why"
cd build-sanitized
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"

# The threaded code once more under ThreadSanitizer, in a build folder of
# its own (build-tsan/): the pool, whole case-series runs on 1, 2 and 4
# threads with the caches they share, the desktop's difference test on its
# own thread, and its samples drawn ahead on another.
cd ..
tsan="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Sanitized -DTALVERN_WEB=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -g $tsan" -DCMAKE_EXE_LINKER_FLAGS="$tsan" >/dev/null
cmake --build build-tsan --target ordered_pool_tests cli_threads_tests analysis_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1" ctest --output-on-failure -R '^(Cases/)?(OrderedPool|Threads)\.|^Extras\.(DifferenceTestOnItsOwnThread|PreparedOnAnotherThread)')
