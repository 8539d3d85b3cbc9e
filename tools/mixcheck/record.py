#!/usr/bin/env python3
"""Records the release program through SDL's disk audio driver while a typist plays
from outside: a new player, Easy's first level typed at about 150 words a minute with
real rollovers (the next key pressed before the last is let go; the rate holds while
keys go, the words on screen typed in one run, nearest first), its treasure words,
the level's end with the gem's chime, and two focus losses. It reads the words from
the program's test probe and presses keys with xdotool on a private X server.

    record.py <program folder> <output folder> [--display :64] [--wpm 150]

Leaves in the output folder: rec.raw (16-bit stereo at 44.1 kHz), sounds.log (the
mixer's log of every start), probe.txt, typist.log (every key and focus change, in
seconds since the program started) and err.txt. mixcheck reads them.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import time

NEW_USER, DIFFICULTY, HINT, MESSAGE, ADVENTURE, EASY = 1101, 777, 1011, 500, 100, 600
TREASURE_WORD, TALLY, LEVEL_COMPLETE = 5, 6, 7


class Probe:
    """The last value the probe reported for each key."""

    def __init__(self, path):
        self.path, self.at, self.values = path, 0, {}

    def read(self):
        try:
            with open(self.path) as f:
                f.seek(self.at)
                text = f.read()
        except OSError:
            return
        end = text.rfind("\n") + 1
        self.at += len(text[:end].encode())
        for line in text[:end].splitlines():
            parts = line.split(" ", 1)
            if len(parts) < 2:
                continue
            rest = parts[1]
            if rest.startswith("dialog "):
                bits = rest.split(" ", 2)
                key, value = bits[0] + " " + bits[1], bits[2] if len(bits) > 2 else ""
            else:
                key, _, value = rest.partition(" ")
            if value == "-":
                self.values.pop(key, None)
            else:
                self.values[key] = value

    def get(self, key):
        return self.values.get(key, "")

    def number(self, key, name, fallback=-99):
        for field in self.get(key).split():
            if field.startswith(name + "="):
                try:
                    return int(field[len(name) + 1:])
                except ValueError:
                    return fallback
        return fallback

    def centre(self, key, name):
        for field in self.get(key).replace("|", " ").split():
            if field.startswith(name + "="):
                x, y, w, h = (int(v) for v in field[len(name) + 1:].split("@")[-1].split(","))
                return x + w // 2, y + h // 2
        return None


class Typist:
    def __init__(self, args, out):
        self.env = dict(os.environ, DISPLAY=args.display)
        self.out = out
        self.log = open(os.path.join(out, "typist.log"), "w")
        self.random = random.Random(args.seed)
        self.wpm = args.wpm
        self.rollover = args.rollover
        self.window = None
        self.keys = 0

    def xdotool(self, *argv):
        return subprocess.run(["xdotool", *argv], env=self.env, capture_output=True, text=True, timeout=30)

    def note(self, what):
        self.log.write("%.3f %s\n" % (time.monotonic() - self.t0, what))
        self.log.flush()

    def click(self, at):
        self.xdotool("mousemove", "--window", self.window, str(at[0]), str(at[1]), "click", "1")

    def type_word(self, rest):
        """Presses the letters as one xdotool chain: a typist's beat with some keys
        rolled over."""
        per_key = 60.0 / (self.wpm * 5)  # seconds a key, words of five
        events, t = [], 0.0
        for i, c in enumerate(rest):
            key = c.lower() if c.isalnum() else {"'": "apostrophe", "-": "minus", " ": "space"}.get(c)
            if key is None:
                continue
            roll = i + 1 < len(rest) and rest[i + 1].lower() != c.lower() and self.random.random() < self.rollover
            gap = self.random.uniform(0.022, 0.040) if roll else self.random.uniform(0.75, 1.15) * per_key
            hold = gap + self.random.uniform(0.015, 0.035) if roll else min(gap - 0.01, self.random.uniform(0.035, 0.055))
            events.append((t, "keydown", key, roll))
            events.append((t + hold, "keyup", key, roll))
            t += gap
        events.sort(key=lambda e: e[0])
        chain, now = [], 0.0
        for at, kind, key, roll in events:
            if at > now:
                chain += ["sleep", "%.3f" % (at - now)]
                now = at
            chain += [kind, key]
        self.note("word %s keys %d rollovers %d span %.3f" % (rest, len(rest), sum(1 for e in events if e[1] == "keydown" and e[3]), t))
        self.xdotool(*chain)
        self.keys += len(rest)

    def lose_focus(self, other, seconds):
        self.note("focus lost")
        self.xdotool("windowfocus", "--sync", other)
        time.sleep(seconds)
        self.note("focus back")
        self.xdotool("windowfocus", "--sync", self.window)


def wait(probe, what, seconds, test):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        probe.read()
        if test():
            return True
        time.sleep(0.01)
    sys.exit("timed out waiting for " + what + "\n" + repr(probe.values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("out")
    parser.add_argument("--display", default=":64")
    parser.add_argument("--wpm", type=float, default=150.0)
    parser.add_argument("--rollover", type=float, default=0.3, help="share of key pairs rolled over")
    parser.add_argument("--seed", type=int, default=67)
    parser.add_argument("--focus-at", type=float, nargs=2, default=[20.0, 45.0], help="seconds into the level")
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(os.path.join(out, "home"))
    typist = Typist(args, out)
    xvfb = subprocess.Popen(["Xvfb", args.display, "-screen", "0", "1024x768x24"], stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    other = subprocess.Popen(["xmessage", "-name", "other", "-geometry", "+700+600", "another window"], env=typist.env)
    env = dict(typist.env, PLINDOR_HOME=os.path.join(out, "home"), PLINDOR_HEADLESS="1",
               PLINDOR_TEST_PROBE=os.path.join(out, "probe.txt"), PLINDOR_SOUND_LOG=os.path.join(out, "sounds.log"),
               SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.path.join(out, "rec.raw"))
    err = open(os.path.join(out, "err.txt"), "w")
    typist.t0 = time.monotonic()
    game = subprocess.Popen(["./plindor"], cwd=args.game, env=env, stderr=err, stdout=subprocess.DEVNULL)
    probe = Probe(os.path.join(out, "probe.txt"))
    try:
        found = typist.xdotool("search", "--sync", "--onlyvisible", "--name", "Plindor Ombrex")
        typist.window = found.stdout.split()[0]
        other_window = typist.xdotool("search", "--sync", "--name", "other").stdout.split()[0]
        typist.xdotool("windowfocus", "--sync", typist.window)
        wait(probe, "the new player box", 60, lambda: probe.get("dialog %d" % NEW_USER).startswith("NEW USER"))
        typist.xdotool("type", "--delay", "40", "Ann")
        wait(probe, "the name", 10, lambda: "|name=Ann" in probe.get("dialog %d" % NEW_USER))
        typist.xdotool("key", "Return")
        wait(probe, "the typing test question", 10, lambda: probe.get("dialog %d" % MESSAGE).startswith("ASSESS"))
        time.sleep(1.5)  # a box takes a key once it has stood a moment
        typist.xdotool("key", "Escape")
        wait(probe, "the menu", 15, lambda: probe.get("screen") == "menu" and not probe.get("dialog %d" % MESSAGE))
        typist.click(probe.centre("buttons", str(ADVENTURE)))
        wait(probe, "the difficulty", 10, lambda: probe.centre("dialog %d" % DIFFICULTY, str(EASY)))
        typist.click(probe.centre("dialog %d" % DIFFICULTY, str(EASY)))
        wait(probe, "the level", 15, lambda: probe.number("board", "level") == 0)
        start = time.monotonic()
        typist.note("level")
        focus = list(args.focus_at)
        ended = None
        while True:
            probe.read()
            state = probe.number("board", "state")
            if probe.get("dialog %d" % HINT):
                typist.click(probe.centre("dialog %d" % HINT, "yes"))
                time.sleep(0.3)
                continue
            if state >= TALLY and ended is None:
                ended = time.monotonic()
                typist.note("treasure found")
            if ended is not None and time.monotonic() - ended > 6.0:
                break
            if time.monotonic() - start > 400:
                sys.exit("the level took too long")
            if focus and time.monotonic() - start > focus[0] and state in (0, TREASURE_WORD):
                typist.lose_focus(other_window, 1.5 if len(focus) == 2 else 2.0)
                focus.pop(0)
                continue
            words = probe.get("words")
            if state not in (0, TREASURE_WORD) or "/" not in words:
                time.sleep(0.01)
                continue
            # Every word on screen, nearest first, in one run of keys: a typist reads
            # ahead. Each begins with a letter no other word on screen begins with.
            rest = ""
            for entry in words.split():
                word, _, typed = entry.rpartition("/")
                if typed.isdigit():
                    rest += word[int(typed):]
            if not rest:
                time.sleep(0.01)
                continue
            typist.type_word(rest)
            end = time.monotonic() + 1.0
            while time.monotonic() < end:
                probe.read()
                if probe.get("words") != words:
                    break
                time.sleep(0.005)
        typist.note("keys %d" % typist.keys)
    finally:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
        other.terminate()
        xvfb.terminate()


if __name__ == "__main__":
    main()
