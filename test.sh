#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test, then builds the tests of
# the engine's threads (the converter's lanes, the player's threads, the
# dispatcher) with ThreadSanitizer and runs them again.
#
# QVX_WARNINGS_AS_ERRORS=ON ./test.sh fails on any compiler warning, as CI
# (.ci/run) does; by default a warning is only shown.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
qvx_install_missing "${QVX_BUILD_PACKAGES[@]}" "${QVX_RUN_PACKAGES[@]}" "${QVX_TEST_PACKAGES[@]}"

warnings="-DQVX_WARNINGS_AS_ERRORS=${QVX_WARNINGS_AS_ERRORS:-OFF}"
# A hung test fails after five minutes instead of holding up the run. The
# slowest tests take about ten seconds under the sanitizers; the converter
# tests' own waits give up within three minutes and say what they waited for.
ctest_options=(--output-on-failure --timeout 300 -j "$(nproc)")

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_SANITIZE=ON -DQVX_BUILD_TESTS=ON "$warnings"
cmake --build build/test
(cd build/test && ctest "${ctest_options[@]}" --no-tests=error "$@")

# ThreadSanitizer excludes the other sanitizers: a build folder of its own,
# with only what the tests labelled "threads" need.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_TSAN=ON -DQVX_BUILD_TESTS=ON "$warnings"
cmake --build build/tsan --target engine_convert_tests engine_player_tests engine_dispatcher_tests quorvinxvid-worker
# GCC 12's ThreadSanitizer cannot map its shadow memory when the kernel
# randomises addresses with more bits than it knows (vm.mmap_rnd_bits 32 on
# newer kernels): run its tests without that randomisation where the
# machine lets us (a container's seccomp profile may not).
no_randomisation=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  no_randomisation=(setarch "$(uname -m)" -R)
fi
# Arguments that pick tests (./test.sh -R JobTable) may pick none of these.
(cd build/tsan && "${no_randomisation[@]}" ctest "${ctest_options[@]}" --no-tests=ignore -L threads "$@")
