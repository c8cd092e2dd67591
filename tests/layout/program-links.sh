#!/bin/sh
# The command-line converter loads no media library, no SDL and no Qt: it
# starts in a few milliseconds and runs where none of them is installed;
# every conversion runs in the worker program. The worker loads the media
# libraries but neither Qt nor SDL (its preview window opens SDL with
# dlopen when one is wanted). Checked on the built programs, with
# everything their libraries bring along.
# Usage: program-links.sh BIN_DIR
bin=$1
status=0
check() {
    program=$1
    forbidden=$2
    what=$3
    if ! libraries=$(ldd "$bin/$program"); then
        echo "$bin/$program: ldd cannot list its libraries"
        status=1
        return
    fi
    found=$(echo "$libraries" | awk '{ print $1 }' | grep -E "$forbidden")
    if [ -n "$found" ]; then
        echo "$bin/$program loads $what, which it must not:"
        echo "$found"
        status=1
    fi
}
media='^lib(av(codec|device|filter|format|util)|sw(scale|resample)|postproc)\.so'
sdl='^libSDL2'
qt='^libQt'
check quorvinxvid-convert "$media|$sdl|$qt" "a media library, SDL or Qt"
check quorvinxvid-worker "$sdl|$qt" "SDL or Qt"
exit $status
