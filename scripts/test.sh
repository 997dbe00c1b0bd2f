#!/bin/sh
# Installs what is missing, builds Zelmarin, and runs every test: the normal build
# (unit, gui, server and bench labels), the unit and gui tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests of a sending thread
# under ThreadSanitizer, and each fuzz target for a bounded time.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

./scripts/install-deps.sh test

jobs=$(nproc 2>/dev/null || echo 4)
status=0

echo "== sanitizer build: unit and gui tests =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   LSAN_OPTIONS=suppressions="$top/tests/lsan.supp" \
   ctest -L 'unit|gui' -j "$jobs" --output-on-failure) || status=1

echo "== thread sanitizer: a sending thread while copies are written =="
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_TSAN=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target test_server_sending
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ./tests/test_server_sending --gtest_filter='*DoNotInterleave*') || status=1

if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz targets =="
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
     -DCMAKE_CXX_COMPILER=clang++ -DZM_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" --target zm_fuzz_all
  (cd build-fuzz && ctest -L fuzz -j "$jobs" --output-on-failure) || status=1
fi

echo "== normal build: every test =="
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest -j "$jobs" --output-on-failure) || status=1

exit $status
