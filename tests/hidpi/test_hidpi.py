# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""elipse at a device pixel ratio of 2 (QT_SCALE_FACTOR=2) under Xvfb, and
the page in a browser at a zoom of 2: the window keeps its logical layout at
twice the pixels, the generator still sees the logical client size, and the
first circle's centre is crisp."""

import pytest

from harness import check, model
from harness.session import click_button, wait_first_circle

SCALE = 2


@pytest.mark.parametrize("platform", ["x11", "web"])
def test_scale_2(session_factory, platform):
    # The window opens at twice its place and size in device pixels: give it room.
    s = session_factory(name="hidpi", screen=(2400, 1000), env={"QT_SCALE_FACTOR": str(SCALE)})
    width, height = s.client_size()
    check((width, height) == (SCALE * model.DESIGN_W, SCALE * model.DESIGN_H),
          "window is %dx%d device pixels" % (width, height))
    first = model.first_circle()
    cx, cy = SCALE * first.centre[0], SCALE * first.centre[1]
    before = s.client_shot("start")
    background = before.getpixel((SCALE * 600, SCALE * 100))
    check(before.getpixel((cx, cy)) == background, "something drawn before the click")

    click_button(s, scale=SCALE)
    # The circle's whole middle is the fill colour, in device pixels.
    shot = wait_first_circle(s, "clicked", scale=SCALE)
    for dx, dy in ((1, 1), (-6, -6), (6, 6)):
        check(shot.getpixel((cx + dx, cy + dy)) == first.fill,
              "pixel %d,%d is %r" % (cx + dx, cy + dy, shot.getpixel((cx + dx, cy + dy))))
    check(shot.getpixel((SCALE * first.x - 2, cy)) == background, "the circle spills left of its box")
    s.assert_no_error_box()
    if "terminate" in s.backend.ends_by:
        s.terminate()
    elif "ctrl+q" in s.backend.ends_by:  # a page has no signals: the user's Ctrl+Q
        s.key("ctrl+q")
    else:  # nothing in the window ends it (GNOME Web keeps Ctrl+Q)
        return
    check(s.wait_exit() == 0, "exit status %s" % s.exit_status)
