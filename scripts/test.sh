#!/bin/sh
# Installs what is missing, builds Zelmarin, and runs every test: the normal build
# (unit, gui, server and bench labels), the unit and gui tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the tests of a sending thread
# under ThreadSanitizer, and each fuzz target for a bounded time. The last lines
# printed name every phase that failed and its failing tests, so that a short
# tail of the output is enough to see what broke.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

./scripts/install-deps.sh test

jobs=$(nproc 2>/dev/null || echo 4)
status=0

# Four trees of a few hundred static test programs each would fill a small disk:
# line tables are enough for the sanitizers' stack traces, the linker compresses
# what debug information is left, the address sanitizer's programs are linked
# at a fixed address (no dynamic relocations for its many instrumented globals),
# and a tree is removed once its phase is over (ZM_KEEP_BUILDS=1 keeps them).
slim_debug="-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1"
slim_link="-Wl,--compress-debug-sections=zlib"
done_with() {
  [ "${ZM_KEEP_BUILDS:-0}" = 1 ] || rm -rf "$1"
}
failed=""

# Prints the end of the output of the first few failed tests of a tree.
failed_output() {
  [ -f "$1/Testing/Temporary/LastTestsFailed.log" ] || return 0
  cut -d: -f2- "$1/Testing/Temporary/LastTestsFailed.log" | head -3 | while read -r name; do
    echo "== end of the output of $name =="
    awk -v t="$name" '
      $0 ~ /^[0-9]+\/[0-9]+ Testing: / { on = ($3 == t); n = 0; next }
      on && /^Test (Passed|Failed)/ { on = 0 }
      on { buf[n++ % 20] = $0 }
      END { }
      !on && n > 0 && t != "" { for (i = (n > 20 ? n - 20 : 0); i < n; i++) print buf[i % 20]; n = 0 }
    ' "$1/Testing/Temporary/LastTest.log" | cut -c1-300
  done
}

# Remembers a failed phase with the tests ctest listed as failed in its tree.
phase_failed() {
  status=1
  failed="$failed
$(if [ -n "$2" ]; then failed_output "$2"; fi)
== FAILED: $1 =="
  if [ -n "$2" ] && [ -f "$2/Testing/Temporary/LastTestsFailed.log" ]; then
    failed="$failed
$(sed 's/^/   /' "$2/Testing/Temporary/LastTestsFailed.log")"
  fi
}

echo "== layout: which library each folder joins =="
python3 scripts/check_layout.py || phase_failed "layout check"

echo "== sanitizer build: unit and gui tests =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_SANITIZE=ON $slim_debug \
   -DCMAKE_EXE_LINKER_FLAGS="$slim_link -no-pie" >/dev/null
cmake --build build-asan -j "$jobs"
rm -f build-asan/Testing/Temporary/LastTestsFailed.log
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   LSAN_OPTIONS=suppressions="$top/tests/lsan.supp" \
   ctest -L 'unit|gui' -j "$jobs" --output-on-failure) || phase_failed "sanitizer build" build-asan
done_with build-asan

echo "== thread sanitizer: a sending thread while copies are written =="
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZM_TSAN=ON $slim_debug \
   -DCMAKE_EXE_LINKER_FLAGS="$slim_link" >/dev/null
cmake --build build-tsan -j "$jobs" --target test_server_sending
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
   ./tests/test_server_sending --gtest_filter='*DoNotInterleave*') || phase_failed "thread sanitizer"
done_with build-tsan

if command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz targets =="
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
     -DCMAKE_CXX_COMPILER=clang++ -DZM_FUZZ=ON $slim_debug \
     -DCMAKE_EXE_LINKER_FLAGS="$slim_link" >/dev/null
  cmake --build build-fuzz -j "$jobs" --target zm_fuzz_all
  rm -f build-fuzz/Testing/Temporary/LastTestsFailed.log
  (cd build-fuzz && ctest -L fuzz -j "$jobs" --output-on-failure) || phase_failed "fuzz targets" build-fuzz
  done_with build-fuzz
fi

echo "== normal build: every test =="
cmake -S . -B build -G Ninja -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
   -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
   -DCMAKE_EXE_LINKER_FLAGS="$slim_link" >/dev/null
cmake --build build -j "$jobs"
rm -f build/Testing/Temporary/LastTestsFailed.log
(cd build && ctest -j "$jobs" --output-on-failure) || phase_failed "normal build" build

if [ "$status" -ne 0 ]; then
  echo "$failed"
else
  echo "== every phase passed =="
fi
exit $status
