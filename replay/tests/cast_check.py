#!/usr/bin/env python3
"""Checks console-replay --cast against an independent terminal emulator (pyte):

    cast_check.py CONSOLE_REPLAY RECORDING...

For each recording the cast must be asciicast v2 (a JSON header with version 2, width 80,
height 25 and a timestamp, then [time, "o", text] events in time order), and its output fed
to pyte must end on the screen that the headless replay prints."""
import json
import os
import subprocess
import sys
import tempfile

import pyte


def check(tool, recording):
    final = subprocess.run([tool, recording], capture_output=True, text=True, check=True).stdout
    expected = [row.rstrip() for row in final.split("\n")[:25]]
    with tempfile.TemporaryDirectory() as scratch:
        cast = os.path.join(scratch, "run.cast")
        subprocess.run([tool, "--cast", cast, recording], capture_output=True, check=True)
        with open(cast, encoding="utf-8") as f:
            lines = f.read().splitlines()
    header = json.loads(lines[0])
    assert header["version"] == 2, header
    assert (header["width"], header["height"]) == (80, 25), header
    assert isinstance(header["timestamp"], int), header
    screen = pyte.Screen(80, 25)
    stream = pyte.Stream(screen)
    last = 0.0
    for line in lines[1:]:
        time, kind, text = json.loads(line)
        assert kind == "o" and isinstance(text, str), line
        assert time >= last, f"time goes back at {line[:40]}"
        last = time
        stream.feed(text)
    shown = [row.rstrip() for row in screen.display]
    if shown != expected:
        for number, (a, b) in enumerate(zip(shown, expected), 1):
            if a != b:
                print(f"{recording}: row {number}\n  cast:     {a!r}\n  headless: {b!r}")
        return False
    return True


def main():
    tool = sys.argv[1]
    results = [check(tool, recording) for recording in sys.argv[2:]]
    print(f"{sum(results)} of {len(results)} casts end on the headless replay's screen")
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
