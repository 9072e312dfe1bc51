#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Event storm: a seeded random stream of X input events against the real
elipse on its own Xvfb.

Moves, clicks, double clicks, slider drags, wheel notches, keys (Tab,
arrows, Home/End, ...), typing into the edit, resizes down to 1x1 and
back, and now and then a rest long enough for a tooltip, sent through
`xdotool -` in batches. Meanwhile a watcher hears of every top-level
window mapped: only the main window and the tooltip may ever be. After
each batch the window is put back to its design size and the resident
memory sampled. At the end the program must still answer a click on the
button and close with exit status 0.

The length is counted in X input events (pointer motions, button and key
presses and releases). The same seed always sends the same events.

    python3 -B -m pytest -c tests/pytest.ini tests/storm --app build/src/app/elipse [--events N] [--seed S]
    (or STORM_EVENTS / STORM_SEED in the environment)
"""

import random
import statistics
import time

from harness import ScenarioFailure, check, model
from harness.session import click_button

BATCH = 600  # input events per xdotool run
NAV_KEYS = ["Tab", "shift+Tab", "Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next",
            "space", "Return", "BackSpace", "Delete", "Escape", "ctrl+a", "ctrl+z", "shift+Right",
            "shift+Home", "a", "Z", "7"]
TEXT = "abcdefghijklmnopqrstuvwxyzABCXYZ0123456789.,-"


class Storm:
    """Turns a seed into xdotool script lines; the same seed always gives
    the same lines."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def point(self):
        r = self.rng.random()
        if r < 0.6:  # on or near a control, the button (it paints) most
            x, y, w, h = self.rng.choices(model.CONTROLS, weights=(3, 1, 1, 1))[0]
            return x + self.rng.randrange(-4, w + 4), y + self.rng.randrange(-4, h + 4)
        if r < 0.95:  # anywhere on the design-size window
            return self.rng.randrange(model.DESIGN_W), self.rng.randrange(model.DESIGN_H)
        return self.rng.randrange(-60, 900), self.rng.randrange(-60, 300)  # off it too

    def action(self, ox, oy, window):
        """One user action: a list of xdotool commands."""
        rng = self.rng
        r = rng.random()
        x, y = self.point()
        at = "mousemove %d %d" % (ox + x, oy + y)
        if r < 0.002:  # rest on a control with a hint until its tooltip shows
            x, y, w, h = rng.choice((model.BUTTON, model.LIST))
            return ["mousemove %d %d" % (ox + x + rng.randrange(w), oy + y + rng.randrange(h)), "sleep 0.6"]
        if r < 0.35:
            return [at]
        if r < 0.55:
            return [at, "click --delay 1 1"]
        if r < 0.60:
            return [at, "click --repeat 2 --delay 15 1"]
        if r < 0.66:
            sx, sy, sw, sh = model.SLIDER
            y0 = oy + sy + sh // 2
            cmds = ["mousemove %d %d" % (ox + sx + rng.randrange(sw), y0), "mousedown 1"]
            for _ in range(rng.randrange(1, 6)):
                cmds.append("mousemove %d %d" % (ox + sx + rng.randrange(-30, sw + 30), y0 + rng.randrange(-20, 20)))
            return cmds + ["mouseup 1"]
        if r < 0.72:
            return [at, "click --delay 1 %d" % rng.choice((4, 5))]
        if r < 0.88:
            return ["key --delay 1 %s" % rng.choice(NAV_KEYS)]
        if r < 0.93:
            ex, ey, ew, eh = model.EDIT
            text = "".join(rng.choice(TEXT) for _ in range(rng.randrange(1, 12)))
            return ["mousemove %d %d" % (ox + ex + rng.randrange(ew), oy + ey + rng.randrange(eh)),
                    "click --delay 1 1", "key --delay 1 ctrl+a", "type --delay 1 %s" % text]
        w, h = rng.choice([(1, 1), (2, 3), (1, 120), (300, 1), (30, 20), (150, 60),
                           (rng.randrange(1, 1000), rng.randrange(1, 560)), (model.DESIGN_W, model.DESIGN_H)])
        return ["windowsize %d %d %d" % (window, w, h)]

    def batch(self, events, ox, oy, window):
        """Actions worth at least `events` input events: (lines, events)."""
        lines, count = [], 0
        while count < events:
            for cmd in self.action(ox, oy, window):
                lines.append(cmd)
                count += input_events(cmd)
        return lines, count


def input_events(cmd):
    """How many X input events an xdotool command sends (at least)."""
    words = cmd.split()
    if words[0] in ("mousemove", "mousedown", "mouseup"):
        return 1
    if words[0] == "click":
        return 4 if "--repeat" in words else 2
    if words[0] == "key":
        return 2 * len(words[-1].split("+"))
    if words[0] == "type":
        return 2 * len(words[-1])
    return 0  # sleep, windowsize


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_idle(s, cap=5.0):
    """Until the program has worked off what was sent: no CPU used for 0.1 s."""
    deadline = time.monotonic() + cap
    last = cpu_ticks(s.proc.pid)
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = cpu_ticks(s.proc.pid)
        if now - last <= 1:
            return
        last = now


def test_storm(request, session):
    """The storm, then a click that still changes the drawing and a close
    with exit status 0; on a failure the seed to rerun it with."""
    opt = request.config.getoption
    seed = opt("--seed")
    print("storm: seed %d, %d input events" % (seed, opt("--events")), flush=True)
    try:
        drive(session, session.backend.watcher, opt("--events"), seed, opt("--rss-limit-kib"))
    except ScenarioFailure as e:
        if session.backend.watcher.foreign and not str(e).startswith("unexpected window"):  # the likely cause
            raise ScenarioFailure("seed %d (rerun with --seed %d): unexpected window(s) mapped: %r; then: %s"
                                  % (seed, seed, session.backend.watcher.foreign[:5], e))
        raise ScenarioFailure("seed %d (rerun with --seed %d): %s" % (seed, seed, e))


def drive(s, watcher, events, seed, rss_limit_kib):
    storm = Storm(seed)
    started = time.monotonic()
    rss, sent = [], 0
    ox, oy = s.client_origin()
    s.click(400, 100)  # the window takes the keyboard
    s.move(*model.centre(model.BUTTON))  # the button's tooltip: proof that the watcher hears of maps
    s.wait_for(lambda: model.hint("Button1")[0] in watcher.names, 3, "the watcher to hear of the tooltip")
    s.move_away()
    while sent < events:
        window = s.backend.window.id
        lines, n = storm.batch(min(BATCH, events - sent), ox, oy, window)
        lines += ["windowsize %d %d %d" % (window, model.DESIGN_W, model.DESIGN_H),
                  "mousemove %d %d" % (s.screen[0] - 5, s.screen[1] - 5)]
        s.xdotool("-", script="\n".join(lines) + "\n")
        sent += n
        wait_idle(s)
        check(not watcher.foreign, "unexpected window(s) mapped: %r" % watcher.foreign[:5])
        check(s.alive(), "the program ended (status %s) after %d input events" % (s.proc.returncode, sent))
        rss.append(s.rss_kib())
    s.wait_for(lambda: s.client_size() == (model.DESIGN_W, model.DESIGN_H), 5,
               "the window back at its design size")

    # Still answering: a click on the button changes the drawing, and the
    # program draws within a second of receiving it (by the X server's clock).
    wait_idle(s)
    before = s.client_shot("before-final-click")
    since = s.mark()
    click_button(s)
    released = s.wait_record(since, "release", 5, "the program to receive the click")
    response = s.wait_record(released, "frame", 5, "a frame after the click", target=None).t - released.t
    check(response <= 1.0, "the click was answered after %.2f s" % response)
    s.wait_for(lambda: drawing_changed(s, before), 5, "the click to change the drawing")
    check(not watcher.foreign, "unexpected window(s) mapped: %r" % watcher.foreign[:5])

    quarter = max(1, len(rss) // 4)
    first, last = statistics.median(rss[:quarter]), statistics.median(rss[-quarter:])
    print("storm: seed %d, %d input events in %.0f s, %d windows mapped, RSS KiB first-quarter median %d, "
          "last-quarter median %d (growth %+d, min %d, max %d), click answered in %.3f s"
          % (seed, sent, time.monotonic() - started, len(watcher.names), first, last, last - first,
             min(rss), max(rss), response), flush=True)
    if rss_limit_kib > 0:
        check(last - first < rss_limit_kib,
              "resident memory grew by %d KiB (limit %d): %r" % (last - first, rss_limit_kib, rss))

    s.close_window()
    status = s.wait_exit(20, s.backend.close_how)
    check(status == 0, "close: exit status %s; output:\n%s" % (status, s.output()))


def drawing_changed(s, before):
    return model.drawing_area(s.client_shot("after-final-click")) != model.drawing_area(before)
