#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz with clang's libFuzzer.
#
#   scripts/fuzz.sh TARGET SECONDS   run one target for SECONDS
#   scripts/fuzz.sh all SECONDS      run every target, one after the other,
#                                    SECONDS each
#   scripts/fuzz.sh --list           name the targets
#
# Installs clang and its runtimes when missing, and builds the targets with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer in build/fuzz.
# Each target starts from its seeds in tests/fuzz/corpus/TARGET (and the
# words of tests/fuzz/TARGET.dict, where there is one); what it
# learns is kept in build/fuzz/corpus/TARGET for the next run. An input
# that crashes, trips a sanitizer or a check, hangs or runs out of memory is
# copied into tests/fuzz/regressions/TARGET/, which the test build replays
# (ctest fuzz_replay_TARGET); the script then goes on with the next target
# and exits with 1 at the end. More libFuzzer options may follow SECONDS;
# "-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1" fuzzes on
# past failures that are known and not fixed yet.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

targets=(worker_protocol server_channel option_file row_texts command_line transcode)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options]; targets: ${targets[*]}" >&2
  exit 2
fi
chosen=("$1")
[ "$1" = all ] && chosen=("${targets[@]}")
for target in "${chosen[@]}"; do
  if ! printf '%s\n' "${targets[@]}" | grep -qx -- "$target"; then
    echo "fuzz.sh: no target $target; targets: ${targets[*]}" >&2
    exit 2
  fi
done
seconds=$2
shift 2

qvx_install_missing "${QVX_BUILD_PACKAGES[@]}" "${QVX_FUZZ_PACKAGES[@]}"

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQVX_SANITIZE=ON -DQVX_FUZZ=ON -DQVX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${chosen[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
# The files the targets write (option.ini, a task's source and output) go
# to memory: a disk's sync of every settings write would slow the fuzzing
# twentyfold.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

failed=0
for target in "${chosen[@]}"; do
  # A whole task gets more time and bigger inputs than a line of text.
  case $target in
    transcode) limits=(-timeout=30 -max_len=16384) ;;
    *) limits=(-timeout=10 -max_len=4096) ;;
  esac
  # Words of the input's language, where a target has them.
  dict=tests/fuzz/$target.dict
  [ -f "$dict" ] && limits+=(-dict="$dict")
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  echo "== $target: $seconds s"
  "$build/bin/fuzz_$target" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$@" "$corpus" "tests/fuzz/corpus/$target" || failed=1
  # A run that ended on a failure, and every forked run, leaves its folder.
  rm -rf "${TMPDIR:-/tmp}/qvx-fuzz-$target-"*
  # With -fork=1 -ignore_crashes=1 (and -ignore_timeouts=1, -ignore_ooms=1)
  # the fuzzer goes on past a failure and exits with 0: its inputs are kept
  # all the same.
  for found in "$artifacts"/*; do
    [ -f "$found" ] || continue
    failed=1
    mkdir -p "tests/fuzz/regressions/$target"
    cp "$found" "tests/fuzz/regressions/$target/"
    echo "fuzz.sh: $target failed on $found, kept as tests/fuzz/regressions/$target/$(basename "$found")"
    rm "$found"
  done
done
exit $failed
