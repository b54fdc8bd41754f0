#!/usr/bin/env python3
"""The real program in a real X server: the full-screen question is answered "No" by a mouse click,
the window opens at 640x480 (960x720 with "WindowSizeRate" 1) and shows what the headless mode
captures at the same moment. (Full screen is not tried: it needs a window manager.)

usage: window_test.py PROGRAM DATA_DIR WORK_DIR
"""
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xwd import Shot  # noqa: E402

TITLE = "Korvane Ver.1.01"
QUESTION = "スクリーン設定"
SETTLE_TICKS = 150  # the title menu stands still by then
SCREEN = (1600, 1200)
# Hang guards only: a quiet machine needs a few seconds for each step, a slow or busy one many
# times that. The checks themselves wait for what they look for, never for a set time.
GUARD_SECONDS = 240


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        fail("Xvfb did not start")
    return server, ":" + number


def x_env(display):
    # The X, GL and D-Bus client libraries keep allocations to the end that LeakSanitizer would
    # blame on us; the headless run keeps leak checking on.
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0")
    for name in list(env):
        if name.startswith("KORVANE_"):
            del env[name]
    return env


def xdotool(env, *args):
    result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True)
    return result.stdout.split()


def wait_for_window(env, name):
    """xdotool's name search misses UTF-8 titles, so every window's name is compared instead."""
    deadline = time.monotonic() + GUARD_SECONDS
    while time.monotonic() < deadline:
        for window in xdotool(env, "search", "--onlyvisible", "--classname", ".*"):
            if subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True,
                              text=True).stdout.strip() == name:
                return window
        time.sleep(0.1)
    fail("no window named " + name)


def screenshot(env, window, path):
    with open(path, "wb") as out:
        subprocess.run(["xwd", "-id", window, "-silent"], env=env, stdout=out, check=True)
    return Shot(path)


def find_no_button(shot):
    """The right one of the two buttons (wide runs of a colour other than the background), or None
    while the box shows none."""
    background = shot.rgb(1, 1)
    rows = []
    for y in range(shot.height // 2, shot.height):
        runs, start = [], None
        for x in range(shot.width + 1):
            inside = x < shot.width and shot.rgb(x, y) != background
            if inside and start is None:
                start = x
            elif not inside and start is not None:
                if x - start > 30:
                    runs.append((start, x))
                start = None
        if len(runs) == 2:
            rows.append((y, runs))
    if not rows:
        return None
    y, runs = rows[len(rows) // 2]
    left, right = runs[1]
    return (left + right) // 2, y


def answer_no(env, work):
    box = wait_for_window(env, QUESTION)
    deadline = time.monotonic() + GUARD_SECONDS
    while True:
        time.sleep(0.5)
        button = find_no_button(screenshot(env, box, os.path.join(work, "question.xwd")))
        if button or time.monotonic() > deadline:
            break
    if not button:
        fail("no buttons found in the question box")
    x, y = button
    xdotool(env, "mousemove", "--window", box, str(x), str(y), "click", "1")


def headless_frame(program, data, work):
    capture = os.path.join(work, "capture")
    os.makedirs(capture, exist_ok=True)
    env = dict(os.environ, KORVANE_VIDEO="headless", KORVANE_LOCK="off", KORVANE_CAPTURE=capture,
               KORVANE_CAPTURE_FRAMES=str(SETTLE_TICKS), KORVANE_QUIT_AFTER=str(SETTLE_TICKS + 1))
    result = subprocess.run([program], cwd=data, env=env, timeout=GUARD_SECONDS)
    if result.returncode != 0:
        fail("headless run ended with %d" % result.returncode)
    return os.path.join(capture, "frame-%06d.png" % SETTLE_TICKS)


def read_png_rgb(path):
    import struct
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                fail("capture is not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def compare(shot, png):
    """None when the window shows the headless capture, else what is wrong."""
    width, height, rows = read_png_rgb(png)
    if (shot.width, shot.height) != (width, height):
        return "window is %dx%d, capture %dx%d" % (shot.width, shot.height, width, height)
    same, lit = 0, 0
    for y in range(0, height, 2):
        for x in range(0, width, 2):
            want = tuple(rows[y][x * 3:x * 3 + 3])
            got = shot.rgb(x, y)
            same += all(abs(g - w) <= 8 for g, w in zip(got, want))
            lit += sum(got) > 60
    total = (width // 2) * (height // 2)
    print("pixels matching the headless capture: %.1f%%, lit: %.1f%%" % (100.0 * same / total,
                                                                         100.0 * lit / total))
    if same < total * 0.95:
        return "the window does not show the title screen"
    if lit < total * 0.01:
        return "the window is black"
    return None


def window_problem(shot, expected_size, compare_with):
    if (shot.width, shot.height) != expected_size:
        return "window is %dx%d, expected %dx%d" % (shot.width, shot.height, *expected_size)
    return compare(shot, compare_with) if compare_with else None


def run_windowed(program, data, display, work, expected_size, compare_with):
    env = x_env(display)
    env["XDG_RUNTIME_DIR"] = work
    game = subprocess.Popen([program], cwd=data, env=env)
    try:
        answer_no(env, work)
        # The title menu settles at its own pace, which on a busy machine is slower than the
        # clock's; the window is looked at until it shows what it should.
        deadline = time.monotonic() + GUARD_SECONDS
        while True:
            if game.poll() is not None:
                fail("the program ended early with %d" % game.returncode)
            window = wait_for_window(env, TITLE)  # SDL may have made it anew for its renderer
            shot = screenshot(env, window, os.path.join(work, "window.xwd"))
            problem = window_problem(shot, expected_size, compare_with)
            if problem is None or time.monotonic() > deadline:
                break
            time.sleep(0.5)
        shot.save_png(os.path.join(work, "window-%dx%d.png" % (shot.width, shot.height)))
        print("window %dx%d" % (shot.width, shot.height))
        if problem:
            fail(problem)
        game.send_signal(signal.SIGTERM)  # the same path as closing the window
        code = game.wait(timeout=GUARD_SECONDS)
        if code != 0:
            fail("the program ended with %d after its window was closed" % code)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def set_window_size_rate(data, rate):
    path = os.path.join(data, "option.ini")
    lines = open(path, encoding="latin-1").read().splitlines() if os.path.exists(path) else []
    lines = [line for line in lines if not line.strip().lower().startswith("windowsizerate")]
    if not any(line.strip().lower() == "[option]" for line in lines):
        lines.append("[Option]")
    at = next(i for i, line in enumerate(lines) if line.strip().lower() == "[option]")
    lines.insert(at + 1, "WindowSizeRate=%d" % rate)
    with open(path, "w", encoding="latin-1") as f:
        f.write("\r\n".join(lines) + "\r\n")


def main():
    missing = [tool for tool in ("Xvfb", "xdotool", "xwd") if not shutil.which(tool)]
    if missing:
        print("SKIP: not installed: " + " ".join(missing))
        sys.exit(77)
    program, source_data, work = (os.path.abspath(a) for a in sys.argv[1:4])
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    shutil.copytree(source_data, data)
    set_window_size_rate(data, 0)
    frame = headless_frame(program, data, work)
    server, display = start_xvfb()
    try:
        run_windowed(program, data, display, work, (640, 480), frame)
        set_window_size_rate(data, 1)
        run_windowed(program, data, display, work, (960, 720), None)
    finally:
        server.terminate()
        server.wait()
    print("PASS")


if __name__ == "__main__":
    main()
