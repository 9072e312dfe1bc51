# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""elipse at a device pixel ratio of 2 (QT_SCALE_FACTOR=2) under Xvfb: the
window keeps its logical layout at twice the pixels, the generator still
sees the logical client size, and the first circle's centre is crisp."""

import signal

from harness.session import check

FILL = (218, 153, 215)


def test_scale_2(session_factory):
    # The window opens at 480,248 device pixels and is 1586x440: give it room.
    s = session_factory(name="hidpi", screen=(2400, 1000), env={"QT_SCALE_FACTOR": "2"})
    width, height = s.client_size()
    check((width, height) == (2 * 793, 2 * 220), "window is %dx%d device pixels" % (width, height))
    before = s.client_shot("start")
    background = before.getpixel((2 * 600, 2 * 100))
    check(before.getpixel((2 * 442, 2 * 196)) == background, "something drawn before the click")

    s.click(2 * 60, 2 * 20)  # the button, at 24..99 x 8..33 logical
    # Logical 442,196 is device 884..885 x 392..393; the circle's whole
    # middle is the fill colour.
    shot = s.wait_for(lambda: (lambda i: i if i.getpixel((884, 392)) == FILL else None)(s.client_shot("clicked")),
                      5, "the first circle at logical 432,186")
    for x, y in ((885, 393), (878, 386), (890, 398)):
        check(shot.getpixel((x, y)) == FILL, "pixel %d,%d is %r" % (x, y, shot.getpixel((x, y))))
    check(shot.getpixel((2 * 432 - 2, 2 * 196)) == background, "the circle spills left of its box")
    s.assert_no_error_box()
    s.proc.send_signal(signal.SIGTERM)
    check(s.wait_exit() == 0, "exit status %s" % s.exit_status)
