"""elipse at a device pixel ratio of 2 (QT_SCALE_FACTOR=2) under Xvfb: the
window keeps its logical layout at twice the pixels, the generator still
sees the logical client size, and the first circle's centre is crisp.

Usage: test_hidpi.py APP
"""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "realwindow"))
import xsession  # noqa: E402
from xsession import Session, check, require_tools  # noqa: E402

FILL = (218, 153, 215)


def main():
    require_tools()
    os.environ["QT_SCALE_FACTOR"] = "2"
    # The window opens at 480,248 device pixels and is 1586x440: give it room.
    xsession.SCREEN_W, xsession.SCREEN_H = 2400, 1000
    with Session(os.path.abspath(sys.argv[1]), os.path.join(os.getcwd(), "artifacts"), "hidpi") as s:
        _, _, width, height = s.x.geometry(s.window)
        check((width, height) == (2 * 793, 2 * 220), "window is %dx%d device pixels" % (width, height))
        before = s.client_shot("start")
        background = before.pixel(2 * 600, 2 * 100)
        check(before.pixel(2 * 442, 2 * 196) == background, "something drawn before the click")

        s.click(2 * 60, 2 * 20)  # the button, at 24..99 x 8..33 logical
        # Logical 442,196 is device 884..885 x 392..393; the circle's whole
        # middle is the fill colour.
        shot = s.wait_for(lambda: (lambda i: i if i.pixel(884, 392) == FILL else None)(s.client_shot("clicked")),
                          5, "the first circle at logical 432,186")
        for x, y in ((885, 393), (878, 386), (890, 398)):
            check(shot.pixel(x, y) == FILL, "pixel %d,%d is %r" % (x, y, shot.pixel(x, y)))
        check(shot.pixel(2 * 432 - 2, 2 * 196) == background, "the circle spills left of its box")
        s.assert_no_error_box()
        s.proc.send_signal(signal.SIGTERM)
        check(s.wait_exit() == 0, "exit status %s" % s.exit_status)
    print("hidpi test passed")


if __name__ == "__main__":
    main()
