#!/usr/bin/env python3
"""Draws the pictures of the skins as PNG files beside this script, with the
drawing helpers of the preview pictures: the tick of a checked check box."""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "preview"))

from make_pictures import line, render, write_png  # noqa: E402

TICK = (30, 30, 30)
SIZE = 12


def main():
    tick = [(TICK, line(2.2, 6.4, 4.8, 9.0, 2.0)), (TICK, line(4.8, 9.0, 9.8, 3.0, 2.0))]
    write_png(HERE / "check.png", SIZE, SIZE, render(SIZE, SIZE, tick))


if __name__ == "__main__":
    main()
