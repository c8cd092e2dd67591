#!/usr/bin/env bash
# Formats the C++ files with the project's .clang-format.
#
#   scripts/format.sh                 every C++ file of src/, tests/ and bench/
#   scripts/format.sh src/jobs ...    the C++ files under the folders or files named
#   scripts/format.sh --check [...]   changes nothing; lists the files that differ
#                                     and fails when there are any
#
# Installs clang-format when it is missing. The style is clang-format 14's
# (Debian 12): another version may lay out a few lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
qvx_install_missing "${QVX_FORMAT_PACKAGES[@]}"

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi
[ $# -eq 0 ] && set -- src tests bench

mapfile -t files < <(git ls-files -- "$@" | grep -E '\.(cpp|h)$')
[ ${#files[@]} -eq 0 ] && exit 0

if ! $check; then
  clang-format -i "${files[@]}"
  exit 0
fi
differing=0
for file in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$file" 2>/dev/null; then
    echo "$file"
    differing=1
  fi
done
exit $differing
