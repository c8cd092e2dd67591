#!/bin/sh
# Installs what the benchmarks compare against and the tests do not need:
# HandBrakeCLI (Debian's handbrake-cli), the second peer of compare.py's
# handbrake suite. The ffmpeg command line comes with scripts/packages.sh.
set -e
if ! command -v HandBrakeCLI >/dev/null 2>&1; then
    apt-get install -y handbrake-cli
fi
HandBrakeCLI --version 2>/dev/null | head -n 1
