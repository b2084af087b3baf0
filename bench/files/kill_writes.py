#!/usr/bin/env python3
"""Kills the program with SIGKILL at random moments while it writes control.ini.

Half of the runs close the configuration dialog with OK (seven writes), half start the
saver with introType missing (the first tick writes it back). control.ini carries about
200 KB of other programs' sections around the saver's own. After every kill the file is
checked: it must parse as before with every foreign byte in place, every saver key must
hold a number, and the temporary files beside it are counted.
Figures only; nothing here passes or fails.
Usage: bench/files/kill_writes.py PATH/TO/spiegelflug [KILLS] [SEED]
"""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SAVER_KEYS = ["Speed", "xPosition", "yPosition", "xVelocity", "yVelocity", "usedObjects",
              "PWProtected"]
NUMBER_LINE = re.compile(rb"^(%s)=(-?\d+)$" % b"|".join(
    k.encode() for k in SAVER_KEYS + ["introType"]))


def foreign_block(name, lines):
    body = b"".join(b"key%05d=value %s %05d \xe4\xf6\xfc\r\n" % (i, name.encode(), i)
                    for i in range(lines))
    return b"[" + name.encode() + b"]\r\n" + body


HEAD = b"; kept by another program\r\n" + foreign_block("Foreign A", 2000) + b"\r\n"
SAVER = (b"[Screen Saver.Zemlaro Spiegelflug]\r\n" +
         b"".join(k.encode() + b"=0\r\n" for k in SAVER_KEYS) + b"\r\n")
INTRO_HEADER = b"[Screen Saver.Zemlaro]\r\n"
TAIL = b"\r\n" + foreign_block("Foreign B", 2000)


def normalised(data):
    """The file with the saver's numbers blanked and introType lines left out; None when
    a number line holds no number."""
    out = []
    for line in data.split(b"\r\n"):
        match = NUMBER_LINE.match(line)
        if line.startswith(b"introType"):
            if not match:
                return None
            continue
        if any(line.startswith(k.encode() + b"=") for k in SAVER_KEYS):
            if not match:
                return None
            line = match.group(1) + b"=#"
        out.append(line)
    return b"\r\n".join(out)


def main():
    binary = os.path.abspath(sys.argv[1])
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    work = tempfile.mkdtemp(prefix="kill-writes-")
    settings = os.path.join(work, "settings")
    runtime = os.path.join(work, "run")
    os.mkdir(settings)
    os.mkdir(runtime, 0o700)
    control = os.path.join(settings, "control.ini")
    expected = normalised(HEAD + SAVER + INTRO_HEADER + TAIL)
    foreign_bytes = len(HEAD) + len(TAIL)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    with open(control, "wb") as f:
        f.write(HEAD + SAVER + INTRO_HEADER + b"introType=-1\r\n" + TAIL)

    landed = corrupt = lost = most_temporaries = 0
    durations = {"dialog": [], "intro": []}
    try:
        for n in range(kills):
            kind = "dialog" if n % 2 == 0 else "intro"
            script = os.path.join(work, "input.txt")
            if kind == "dialog":
                with open(script, "w") as f:
                    f.write("100 text %d\n200 key return\n" % rng.randint(1, 30000))
                args = ["/c"]
            else:
                # introType missing: the first tick writes it back.
                with open(control, "rb") as f:
                    data = f.read()
                with open(control, "wb") as f:
                    f.write(re.sub(rb"introType=[^\r]*\r\n", b"", data))
                with open(script, "w") as f:
                    f.write("")
                args = ["--ticks", "3", "/s"]
            # The moment: anywhere within the time a run of this kind takes.
            spans = durations[kind]
            span = (sorted(spans)[len(spans) // 2] if spans else 0.05)
            delay = rng.uniform(0, span)
            start = time.monotonic()
            child = subprocess.Popen([binary, "--headless", "--windows-dir", settings,
                                      "--input", script] + args,
                                     env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            if n < 10 or rng.random() < 0.1:
                # Some runs to the end, to know how long a run takes.
                child.wait()
                spans.append(time.monotonic() - start)
            else:
                time.sleep(delay)
                if child.poll() is None:
                    child.send_signal(signal.SIGKILL)
                    landed += 1
                child.wait()
            with open(control, "rb") as f:
                data = f.read()
            if normalised(data) != expected:
                corrupt += 1
                kept = sum(len(b) for b in (HEAD, TAIL) if b in data)
                lost += foreign_bytes - kept
            temporaries = [name for name in os.listdir(settings) if name != "control.ini"]
            most_temporaries = max(most_temporaries, len(temporaries))
        # One more write, which removes whatever a killed writer left.
        with open(script, "w") as f:
            f.write("100 text 100\n200 key return\n")
        subprocess.run([binary, "--headless", "--windows-dir", settings, "--input", script,
                        "/c"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        left = [name for name in os.listdir(settings) if name != "control.ini"]
        print("runs %d, killed while running %d, corrupt files %d, lost foreign bytes %d, "
              "most temporary files at once %d, left after one more write %d"
              % (kills, landed, corrupt, lost, most_temporaries, len(left)))
        for kind, spans in durations.items():
            if spans:
                print("%s run (to its end): median %.1f ms" %
                      (kind, 1000 * sorted(spans)[len(spans) // 2]))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
