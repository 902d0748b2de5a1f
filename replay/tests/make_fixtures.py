#!/usr/bin/env python3
"""Records the replay fixtures: each program played once in tmux at 80x25 with --record.

    make_fixtures.py BUILD_DIR [NAME...]

Writes fixtures/NAME.rec, the recording, and fixtures/NAME.screens, the screens tmux showed
while it ran (each capture ends with a line holding only "----"; the last is the screen left
standing when the program ended, without the shell's lines below it). The games draw from the
clock, so every run is a different game: the drivers play until the game shows what the
fixture is for (a won and a lost depth-charge game, a strike and a spare).
"""
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DONE = "--- the program has ended ---"


def tmux(*args):
    return subprocess.run(["tmux", *args], capture_output=True, text=True).stdout


class Run:
    def __init__(self, build, name, program, arguments="", cwd=None):
        self.name = name
        self.rec = os.path.join(HERE, "fixtures", name + ".rec")
        self.captures = []
        self.session = "pcc-fixture-" + name
        path = os.path.join(build, program)
        tmux("kill-session", "-t", self.session)
        command = (f"cd {cwd or HERE}; env TERM=xterm-256color PCC_SOUND_DEVICE=none "
                   f"{path} --record {self.rec} {arguments}; echo '{DONE}'; sleep 3600")
        tmux("new-session", "-d", "-s", self.session, "-x", "80", "-y", "25", command)
        time.sleep(1.0)

    def screen(self):
        return tmux("capture-pane", "-p", "-t", self.session)

    def wait_for(self, text, seconds=30):
        end = time.time() + seconds
        while time.time() < end:
            shown = self.screen()
            if text in shown:
                return shown
            time.sleep(0.2)
        raise SystemExit(f"{self.name}: no \"{text}\" on\n{self.screen()}")

    def keys(self, *names, pause=0.25):
        for name in names:
            tmux("send-keys", "-t", self.session, name)
            time.sleep(pause)

    def type(self, text, pause=0.25):
        tmux("send-keys", "-t", self.session, "-l", text)
        time.sleep(pause)

    def keep(self):
        """Keeps the screen as it stands now (call once the screen has settled)."""
        time.sleep(0.5)
        self.captures.append(self.screen())

    def finish(self):
        shown = self.wait_for(DONE)
        lines = shown.split("\n")
        self.captures.append("\n".join(lines[: lines.index(DONE)]))
        tmux("kill-session", "-t", self.session)
        with open(os.path.join(HERE, "fixtures", self.name + ".screens"), "w") as out:
            for capture in self.captures:
                rows = [row.rstrip() for row in capture.rstrip("\n").split("\n")]
                out.write("\n".join(rows) + "\n----\n")


def keno(build):
    run = Run(build, "draveno", "draveno/draveno")
    run.wait_for("Do you want instructions")
    run.keys("n")
    run.wait_for("How many SPOTS")
    for spot in ["3", "7", "21", "55"]:
        run.type(spot + "\r")
    run.wait_for("P=Play")
    run.keep()
    run.keys("p")
    time.sleep(1)
    run.wait_for("P=Play")
    run.keep()
    run.keys("n")
    run.wait_for("How many SPOTS")
    for spot in ["2", "10", "44"]:
        run.type(spot + "\r")
    run.wait_for("P=Play")
    run.keep()
    run.keys("q")
    run.finish()


def lane_rows(shown):
    lines = shown.split("\n")
    walls = [i for i, line in enumerate(lines) if line.count("\u2500") > 70]
    if len(walls) < 2:
        return []
    return lines[walls[-2] + 1 : walls[-1]]


def bowling(build):
    """Two bowlers on the easiest level; each ball is released when it stands in the middle of
    the lane, but some first balls at its edge, to leave pins for a spare. Played again until
    a game has both a strike and a spare."""
    for attempt in range(6):
        run = Run(build, "tembrel", "tembrel/tembrel")
        run.wait_for("H o w   m a n y")
        run.keys("2")
        run.type("ann\r")
        run.type("bob\r")
        run.wait_for("D i f f i c u l t y")
        run.type("60\r")
        end = time.time() + 400
        balls = 0
        while time.time() < end:
            shown = run.screen()
            if "P l a y   a g a i n" in shown:
                break
            rows = lane_rows(shown)
            aim = 1 if balls in (2, 7, 12) else len(rows) // 2
            if len(rows) >= 5 and rows[aim].startswith("O"):
                run.keys("Space", pause=2.5)
                balls += 1
                continue
            time.sleep(0.02)
        shown = run.wait_for("P l a y   a g a i n")
        sheet = "\n".join(shown.split("\n")[:6])
        run.keep()
        run.keys("n")
        run.finish()
        if "X" in sheet and "/" in sheet:
            return
        print("tembrel: no strike and spare in", sheet, file=sys.stderr)
    raise SystemExit("tembrel: no game with a strike and a spare")


def oil(build):
    """Ten wells: the first open site of the map that was not turned down, drilled when its pay
    zone starts no deeper than 4500 feet (cheap wells, so that the cash can last ten), never
    deeper, fractured at every show. Played again until the cash lasts the ten wells."""
    for attempt in range(5):
        run = Run(build, "pozzly", "pozzly/pozzly")
        run.wait_for("Would You Like Instructions?")
        run.keys("n")
        wells = 0
        kept = set()
        declined = 0
        tried = set()
        last = ""
        final = ""
        end = time.time() + 900
        while time.time() < end:
            shown = run.screen()
            if shown == last:
                time.sleep(0.2)
                continue
            time.sleep(0.4)  # let the screen settle
            shown = run.screen()
            last = shown
            if "Play Again? <Y/N>" in shown:
                final = shown
                run.keep()
                run.keys("n")
                break
            if "Please Pick A Drill Site." in shown:
                sites = [cell.strip() for line in shown.split("\n") if "\u2502" in line
                         for cell in line.split("\u2502") if len(cell.strip()) == 2]
                fresh = [site for site in sites if site not in tried]
                if not fresh:
                    declined = 99  # every site was turned down once: take what comes
                site = (fresh or sites)[0]
                tried.add(site)
                if wells in (0, 9) and wells not in kept:
                    kept.add(wells)
                    run.keep()
                run.keys(site[0], site[1])
            elif "Do You Wish To Drill? <Y/N>" in shown:
                top = int(re.search(r"(\d+) To \d+ Ft", shown).group(1))
                if top <= 4500 or declined > 40:
                    wells += 1
                    run.keys("y")
                else:
                    declined += 1
                    run.keys("n")
            elif "Enter New Test Depth" in shown:
                zone = next(line for line in shown.split("\n") if "Potential Pay Zone" in line)
                run.type(zone.split("To")[1].split()[0] + "\r")
            elif "Fracture? <Y/N>" in shown:
                run.keys("y")
            elif "Go Deeper? <Y/N>" in shown:
                run.keys("n")
            elif "Strike Any Key To Continue" in shown:
                run.keys("Space")
        run.finish()
        if "Ran Out Of Money" not in final:
            return
        print("pozzly: out of money before the tenth well", file=sys.stderr)
    raise SystemExit("pozzly: the cash never lasted ten wells")


def board_cells(shown):
    """(level, letter) -> (row, column) of the board as first drawn."""
    cells = {}
    lines = shown.split("\n")
    level = 0
    for row, line in enumerate(lines):
        letters = [(col, ch) for col, ch in enumerate(line) if "A" <= ch <= "X" and
                   (col == 0 or line[col - 1] == " ") and (col + 1 >= len(line) or line[col + 1] == " ")]
        if len(letters) == 6:
            if letters[0][1] == "A":
                level += 1
            for col, ch in letters:
                cells[(level, ch)] = (row, col)
    return cells


def depth_charge(build):
    """A won and a lost depth-charge game, each a recording of its own (kestrum-won and
    kestrum-lost): games are played until both came up. The charges search every third
    quadrant of each level and then the quadrants beside a hit."""
    wanted = {"won", "lost"}
    for game in range(30):
        run = Run(build, "kestrum-game", "kestrum/kestrum")
        run.wait_for("What Is Your First Name Captain?")
        run.type("bob")
        run.keys("Enter")
        run.wait_for("Would You Like Instructions? <Y/N>")
        run.keys("n")
        shown = run.wait_for("Choose a level")
        run.keep()
        cells = board_cells(shown)
        search = [(level, chr(65 + i)) for level in (1, 2, 3) for i in range(24)
                  if (i // 6 + i % 6) % 3 == 0]
        search += [(level, chr(65 + i)) for level in (1, 2, 3) for i in range(24)
                   if (i // 6 + i % 6) % 3 != 0]
        charged = set()
        hits = set()
        end = time.time() + 600
        while time.time() < end:
            shown = run.screen()
            if "Play Again? <Y/N>" in shown:
                break
            if "Strike Any Key To Continue" in shown:
                run.keys("Space", pause=0.8)
                continue
            if "Choose a level" not in shown:
                time.sleep(0.2)
                continue
            lines = shown.split("\n")
            for key, (row, col) in cells.items():
                if row < len(lines) and col < len(lines[row]) and lines[row][col] == "\u263c":
                    hits.add(key)
            near = []
            for level, letter in sorted(hits):
                i = ord(letter) - 65
                for j in (i - 1, i + 1, i - 6, i + 6):
                    if 0 <= j < 24 and (j // 6 == i // 6 or j % 6 == i % 6):
                        near.append((level, chr(65 + j)))
            target = next((t for t in near + search if t not in charged), None)
            if target is None:
                break
            charged.add(target)
            run.keys(str(target[0]), pause=0.4)
            run.wait_for("Choose a quadrant")
            run.keys(target[1], pause=0.4)
            # The charge falls; the level question comes back, or the periscope and torpedo.
            time.sleep(1.2)
        shown = run.wait_for("Play Again? <Y/N>")
        outcome = "won" if "Your Promotion Is On The Way" in shown else "lost"
        run.keep()
        run.keys("n")
        run.finish()
        made = os.path.join(HERE, "fixtures", "kestrum-game")
        for suffix in (".rec", ".screens"):
            if outcome in wanted:
                os.replace(made + suffix, os.path.join(HERE, "fixtures", "kestrum-" + outcome + suffix))
            else:
                os.remove(made + suffix)
        wanted.discard(outcome)
        if not wanted:
            return
    raise SystemExit("kestrum: no won and lost game in thirty")


VIEWER_TREE = "/tmp/pcc-lorrin-fixture"


def viewer(build):
    """The viewer in a copy of fixtures/lorrin-tree at /tmp/pcc-lorrin-fixture (a fixed place,
    so that recordings made again differ only where the viewer does; the recording holds the
    file system's answers and replays without the tree): a pattern, a file picked from the
    list, paging, F2, back to the prompt, F5, help, Esc."""
    subprocess.run(["rm", "-rf", VIEWER_TREE], check=True)
    subprocess.run(["cp", "-r", os.path.join(HERE, "fixtures", "lorrin-tree"), VIEWER_TREE],
                   check=True)
    run = Run(build, "lorrin", "lorrin/lorrin", cwd=VIEWER_TREE)
    run.wait_for("File Name:")
    run.type("*.TXT\r", pause=0.8)
    run.wait_for("notes.txt")
    run.keep()
    run.keys("Enter", pause=0.8)
    run.wait_for("Field notes")
    for key in ["PageDown", "PageDown", "PageUp", "Down", "F2"]:
        run.keys(key, pause=0.6)
    run.keep()
    run.keys("F2", pause=0.6)
    run.keys("Escape", pause=1.0)
    run.wait_for("File Name:")
    run.keys("F5", pause=1.0)
    run.keep()
    run.keys("Escape", pause=1.0)
    run.wait_for("File Name:")
    run.keys("F1", pause=1.0)
    run.keep()
    run.keys("Escape", pause=1.0)
    run.wait_for("File Name:")
    run.keys("Escape", pause=1.0)
    run.finish()


def main():
    build = sys.argv[1]
    wanted = sys.argv[2:]
    for name, driver in [("draveno", keno), ("tembrel", bowling), ("pozzly", oil), ("kestrum", depth_charge), ("lorrin", viewer)]:
        if not wanted or name in wanted:
            driver(build)


if __name__ == "__main__":
    main()
