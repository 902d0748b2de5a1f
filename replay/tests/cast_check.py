#!/usr/bin/env python3
"""Checks casts against an independent terminal emulator (pyte):

    cast_check.py CONSOLE_REPLAY RECORDING...
    cast_check.py --screen ROWS CAST

For each recording the cast of console-replay --cast must be asciicast v2 (a JSON header with
version 2, width 80, height 25 and a timestamp, then [time, "o", text] events in time order),
and its output fed to pyte must end on the screen that the headless replay prints; the user's
colour, monochrome and double-width settings must not change a byte of its output. With
--screen, CAST (made by a program's --cast in an 80 x 25 terminal) must end on the rows in the
file ROWS, the terminal's last screen (its first rows may have scrolled away)."""
import json
import os
import subprocess
import sys
import tempfile

import pyte


def played(lines):
    """The rows pyte shows once the cast's output has been fed to it."""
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
    return [row.rstrip() for row in screen.display]


def differences(name, shown, expected):
    same = True
    for number, (a, b) in enumerate(zip(shown, expected), 1):
        if a != b:
            print(f"{name}: row {number}\n  cast:     {a!r}\n  expected: {b!r}")
            same = False
    return same


# Settings of the user's terminal that the cast's own terminal must not take on.
USERS_SETTINGS = {"COLORTERM": "truecolor", "PCC_COLORS": "mono", "NO_COLOR": "1",
                  "PCC_DOUBLE_WIDTH": "1", "XTERM_VERSION": "XTerm(379)"}


def cast_lines(tool, recording, environment):
    with tempfile.TemporaryDirectory() as scratch:
        cast = os.path.join(scratch, "run.cast")
        subprocess.run([tool, "--cast", cast, recording], capture_output=True, check=True,
                       env=environment)
        with open(cast, encoding="utf-8") as f:
            return f.read().splitlines()


def check(tool, recording):
    final = subprocess.run([tool, recording], capture_output=True, text=True, check=True).stdout
    expected = [row.rstrip() for row in final.split("\n")[:25]]
    plain = {k: v for k, v in os.environ.items() if k not in USERS_SETTINGS}
    lines = cast_lines(tool, recording, plain)
    same = differences(recording, played(lines), expected)
    # The pieces are cut where the pseudo-terminal's reads happened to end: compare the whole.
    def output(cast):
        return "".join(json.loads(line)[2] for line in cast[1:])

    if output(cast_lines(tool, recording, {**plain, **USERS_SETTINGS})) != output(lines):
        print(f"{recording}: the cast changes with {USERS_SETTINGS}")
        same = False
    return same


def check_screen(rows_file, cast):
    with open(rows_file, encoding="utf-8") as f:
        rows = f.read().split("\n")
    while rows and not rows[-1]:
        rows.pop()
    with open(cast, encoding="utf-8") as f:
        shown = played(f.read().splitlines())
    while shown and not shown[-1]:
        shown.pop()
    assert 0 < len(rows) <= len(shown), (len(rows), len(shown))
    return differences(cast, shown[len(shown) - len(rows):], rows)


def main():
    if sys.argv[1] == "--screen":
        same = check_screen(sys.argv[2], sys.argv[3])
        print("the cast ends on the terminal's screen" if same else "the cast ends elsewhere")
        sys.exit(0 if same else 1)
    tool = sys.argv[1]
    results = [check(tool, recording) for recording in sys.argv[2:]]
    print(f"{sum(results)} of {len(results)} casts end on the headless replay's screen")
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
