#!/usr/bin/env python3
"""Start-up time of the game, headless and in a window: the figures of docs/performance.md.

usage: tools/startup_time.py [--runs N] [--window] [--cold] PROGRAM [PROGRAM ...]

Each PROGRAM (a quorvid binary: give two to compare builds) is started N times, the programs taking
turns so that the machine's load falls on each alike, after one start of each that is not counted
(it writes the save folder, the data-check stamp and the caches a player's second start finds).
Headless: `PROGRAM --headless --frames 1`, exec to exit. --window: `PROGRAM --frames 1` on a private
Xvfb display with SDL's dummy sound driver (the music is still made), and the first frame's time from
the program's log ("window: first frame shown N ms after the program started") beside exec to exit.
Every program gets its own save and cache folders; --cold gives every start an empty cache folder
(a first start: atlas pages inflated, the OpenGL probe, both kept for the next start). Prints min,
median and max, with the load average and the cores the runs had.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb(work):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        sys.exit("startup_time: no Xvfb (scripts/setup-debian.sh installs it)")
    read, write = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                              pass_fds=[write], stdout=subprocess.DEVNULL,
                              stderr=open(os.path.join(work, "xvfb.log"), "w"))
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            server.kill()
            sys.exit("startup_time: Xvfb did not start")
        display += chunk
    os.close(read)
    return server, ":" + display.decode().strip()


def one_start(program, folder, window, env):
    save = os.path.join(folder, "save")
    args = [program, "--frames", "1", "--save-dir", save] + ([] if window else ["--headless"])
    began = time.perf_counter()
    done = subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = (time.perf_counter() - began) * 1000
    if done.returncode != 0:
        sys.exit(f"startup_time: {program} failed ({done.returncode}): {done.stderr.strip()}")
    first = None
    if window:
        with open(os.path.join(save, "quorvid.log"), encoding="utf-8", errors="replace") as log:
            found = re.findall(r"window: first frame shown (\d+) ms after the program started", log.read())
        if not found:
            sys.exit(f"startup_time: {program} logged no first frame (no window?)")
        first = float(found[-1])
    return wall, first


def spread(values):
    return f"{min(values):.0f}–{max(values):.0f} ms, median {statistics.median(values):.0f} ms"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--window", action="store_true")
    parser.add_argument("--cold", action="store_true", help="an empty cache folder for every start")
    parser.add_argument("programs", nargs="+")
    o = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quorvid-startup-")
    server = None
    try:
        env = dict(os.environ)
        if o.window:
            server, display = start_xvfb(work)
            env.update(DISPLAY=display, SDL_AUDIODRIVER="dummy")
        programs = [os.path.abspath(p) for p in o.programs]
        folders, envs = [], []
        for i, program in enumerate(programs):
            folder = os.path.join(work, str(i))
            os.makedirs(folder)
            folders.append(folder)
            envs.append(dict(env, XDG_CACHE_HOME=os.path.join(folder, "cache")))
            one_start(program, folder, o.window, envs[i])  # not counted: the second start is measured
        load_before = os.getloadavg()[0]
        walls = [[] for _ in programs]
        firsts = [[] for _ in programs]
        for run in range(o.runs):
            for i, program in enumerate(programs):
                if o.cold:
                    envs[i]["XDG_CACHE_HOME"] = os.path.join(folders[i], f"cache-{run}")
                wall, first = one_start(program, folders[i], o.window, envs[i])
                walls[i].append(wall)
                if first is not None:
                    firsts[i].append(first)
        load_after = os.getloadavg()[0]
        print(f"{'window' if o.window else 'headless'} start-up{', cold' if o.cold else ''}, {o.runs} runs each, "
              f"cores {len(os.sched_getaffinity(0))}, load average {load_before:.1f} then {load_after:.1f}")
        for i, program in enumerate(programs):
            line = f"{program}: exec to exit {spread(walls[i])}"
            if firsts[i]:
                line = f"{program}: first frame shown {spread(firsts[i])}; exec to exit {spread(walls[i])}"
            print(line)
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
