# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""Real-window scenarios: the built elipse on a private display, on each
platform of harness/platforms.py (X11: Xvfb; Wayland: weston nested in
Xvfb; Windows: elipse.exe under Wine on Xvfb), driven by xdotool, judged
from screenshots, the program's records, windows and exit status.

Expected pictures come from harness/model.py: the window as its layout
describes it, and the program's random sequence replayed for exactly the
paints each scenario causes.

    python3 -B -m pytest -c tests/pytest.ini tests/realwindow --app build/src/app/elipse
"""

import configparser
import copy
import os
import time

import pytest
from PIL import Image

from harness import check, model
from harness.model import BUTTON, DESIGN_H, DESIGN_W, EDIT, LIST, SLIDER, STATUS_H, centre, item_point
from harness.platforms import PLATFORMS, having
from harness.session import LATENCY, click_button, colours, crop, save_png

ALL = pytest.mark.parametrize("platform", PLATFORMS)


# ------------------------------------------------------------------ helpers

def premultiplied(argb):
    a = argb >> 24
    return a << 24 | sum((((argb >> shift) & 0xFF) * a + 127) // 255 << shift for shift in (16, 8, 0))


def panel_interior(k, client_w, client_h):
    x0 = sum(model.PANEL_WIDTHS[:k])
    return x0 + 1, client_h - STATUS_H + 1, model.PANEL_WIDTHS[k] - 2, STATUS_H - 2


def panel_shows_text(img, k, bg):
    return colours(img, panel_interior(k, img.width, img.height)) != {bg}


def shot_with_panel_text(s, label, k, bg, what, timeout=2):
    """A client screenshot once status panel k shows text."""
    def probe():
        img = s.client_shot(label)
        return img if panel_shows_text(img, k, bg) else None
    return s.wait_for(probe, timeout, what)


def settle(s, label):
    """A client screenshot once the program has drawn after the input it
    was sent and two screenshots in a row agree (a focused edit's blinking
    cursor aside; under Wayland the compositor shows a frame a little after
    the program made it)."""
    s.drawn()
    last = s.client_shot(label)
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        time.sleep(0.1)
        img = s.client_shot(label)
        if model.masked(img, [EDIT]) == model.masked(last, [EDIT]):
            return img
        last = img
    return last


def near(actual, expected, other_colours, share=0.15, slack=4):
    """Whether a blended rim pixel is close to the pen colour: each channel
    within a share of the largest contrast to the colours it blends with."""
    for c in range(3):
        spread = max(abs(o[c] - expected[c]) for o in other_colours)
        if abs(actual[c] - expected[c]) > share * spread + slack:
            return False
    return True


def check_batch(s, batch, bg, label, min_centres):
    """Waits for the picture of one paint, then checks each uncovered
    circle centre (exact fill colour), each uncovered top rim pixel (close to
    the outline colour) and the background wherever no circle can be."""
    w, h = s.client_size()
    centres = model.visible_centres(batch, w, h)
    check(len(centres) >= min_centres,
          "scenario too weak: only %d visible circle centres in %r" % (len(centres), batch))
    s.drawn()
    deadline = time.monotonic() + 4
    while True:
        img = s.client_shot(label)
        wrong = [(c, p, img.getpixel(p)) for c, p in centres if img.getpixel(p) != c.fill]
        if not wrong or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    check(not wrong, "%s: circle centres (circle, pixel, seen) not in their fill colour: %r"
          % (label, wrong))
    rims = 0
    for i, c in enumerate(batch):
        rx, ry = c.x + model.CIRCLE // 2, c.y
        if (rx >= w or ry >= h or any(model.inside(rx, ry, r, 1) for r in model.obstacles(w, h))
                or any(model.covers(later, rx, ry) for later in batch[i + 1:])):
            continue
        rims += 1
        seen = img.getpixel((rx, ry))
        check(near(seen, c.outline, [bg, c.fill]),
              "%s: top rim pixel %r of %r is %r, not close to the outline colour" % (label, (rx, ry), c, seen))
    check(rims >= 1, "scenario too weak: no visible rim pixel")
    points = model.background_points(batch, w, h)
    stray = [(p, img.getpixel(p)) for p in points if img.getpixel(p) != bg]
    check(not stray, "%s: background points not in the window colour %r: %r" % (label, bg, stray[:10]))
    return img


def click_and_check(s, gen, n, bg, label, min_centres):
    """A click on the button at slider value n: the window shows the next n
    circles of the sequence at the design size."""
    click_button(s)
    return check_batch(s, model.paint(gen, n, DESIGN_W, DESIGN_H), bg, label, min_centres)


def shown_batch(s, gen, w, h, most=60):
    """The batch of 10 circles at client size w x h that the window shows,
    among the next `most` paints of the sequence (each takes the same
    numbers whatever the size); `gen` continues after it."""
    s.drawn()
    deadline = time.monotonic() + 4
    while True:
        img = s.client_shot("find-batch")
        trial = copy.deepcopy(gen)
        for _ in range(most):
            batch = model.paint(trial, 10, w, h)
            centres = model.visible_centres(batch, w, h)
            if centres and all(img.getpixel(p) == c.fill for c, p in centres):
                gen.mt = trial.mt
                return batch
        check(time.monotonic() < deadline,
              "%dx%d: the window shows none of the next %d paints of the sequence" % (w, h, most))
        time.sleep(0.1)


def bbox_of_non(img, rect, colour, grow=6):
    x, y, w, h = rect
    px = img.load()
    xs, ys = [], []
    for j in range(max(0, y - grow), min(img.height, y + h + grow)):
        for i in range(max(0, x - grow), min(img.width, x + w + grow)):
            if px[i, j] != colour:
                xs.append(i)
                ys.append(j)
    return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if xs else None


def text_columns(img, rect):
    """(first, last) column of dark (text) pixels inside a rectangle."""
    x, y, w, h = rect
    px = img.load()
    cols = [i for i in range(x, x + w) if any(sum(px[i, j]) < 350 for j in range(y, y + h))]
    return (cols[0], cols[-1]) if cols else None


def drag_slider_to_end(s):
    ox, oy = s.client_origin()
    hx, hy = SLIDER[0] + 7, centre(SLIDER)[1]   # the handle sits at the left at value 1
    steps = []
    for dx in range(0, SLIDER[2] + 30, 12):
        steps += ["mousemove", ox + hx + dx, oy + hy]
    s.xdotool("mousemove", ox + hx, oy + hy, "mousedown", 1, *steps, "mouseup", 1)


def slider_to_end_with_keys(s):
    s.click(SLIDER[0] + 7, centre(SLIDER)[1])  # on the handle: focus, no change
    s.key("End")
    s.move_away()


def startup_picture(s):
    """Checks the window as it first appears; returns the window colour
    (measured: the commonest colour) and the picture."""
    b = s.backend
    check(s.titles() == [model.MAIN_TITLE] and s.client_size() == (DESIGN_W, DESIGN_H),
          "expected only %s at %dx%d, found titles %r and a client area %r"
          % (model.MAIN_TITLE, DESIGN_W, DESIGN_H, s.titles(), s.client_area()))
    if b.places_window:
        check(s.client_origin() == model.PLACE, "%s at %r, expected at %r"
              % (model.MAIN_TITLE, s.client_origin(), model.PLACE))
    img = settle(s, "startup")
    bg = max(img.getcolors(DESIGN_W * DESIGN_H))[1]
    for rect in (BUTTON, EDIT, LIST, (0, DESIGN_H - STATUS_H, DESIGN_W - b.grip_margin, STATUS_H)):
        box = bbox_of_non(img, rect, bg)
        check(box == rect, "start-up: control drawn at %r, expected %r" % (box, rect))
    box = bbox_of_non(img, SLIDER, bg)
    check(box is not None and SLIDER[0] <= box[0] and box[0] + box[2] <= SLIDER[0] + SLIDER[2]
          and SLIDER[1] <= box[1] and box[1] + box[3] <= SLIDER[1] + SLIDER[3] and box[2] >= 0.9 * SLIDER[2],
          "start-up: slider drawn at %r, expected inside %r across its width" % (box, SLIDER))
    px = img.load()
    foreign = [(x, y) for y in range(DESIGN_H) for x in range(DESIGN_W)
               if px[x, y] != bg and not any(model.inside(x, y, r, 2) for r in model.obstacles(DESIGN_W, DESIGN_H))]
    check(not foreign, "start-up: something is drawn on the form at %r" % foreign[:10])
    for k in range(3):
        check(not panel_shows_text(img, k, bg), "start-up: status panel %d is not empty" % k)
    if b.icon_sizes is not None:
        check_icon(s, b.icon_sizes)
    return bg, img


def check_icon(s, expected_sizes):
    """The window system got the icon's images (after the first paint)."""
    sizes = s.wait_for(s.backend.icon_sizes_seen, 5, "the window's icon (_NET_WM_ICON)")
    check(sorted(sizes) == [(n, n) for n in expected_sizes], "_NET_WM_ICON holds %r" % (sizes,))
    # Qt hands the window system each image through a premultiplied pixmap,
    # so colour under transparency is compared as it is drawn: premultiplied
    # by its alpha.
    ico = Image.open(model.ICON_FILE)
    for size, pixels in s.backend.icon_images():
        want = [premultiplied(a << 24 | r << 16 | g << 8 | b)
                for r, g, b, a in ico.ico.getimage(size).convert("RGBA").getdata()]
        wrong = [(i % size[0], i // size[0], "%08x" % got, "%08x" % exp)
                 for i, (got, exp) in enumerate(zip(map(premultiplied, pixels), want)) if got != exp]
        check(len(pixels) == len(want) and not wrong,
              "_NET_WM_ICON %dx%d differs from the icon file's at %d pixels (x, y, got, expected premultiplied): %r"
              % (size + (len(wrong), wrong[:5])))


# ---------------------------------------------------------------- scenarios

@ALL
def test_startup_click(session, platform, request):
    """Start-up picture; a click at slider 1; the slider dragged to 10 (no
    repaint); a click drawing the next 10 circles of the sequence."""
    s = session
    gen = model.Generator()
    bg, _ = startup_picture(s)

    img = click_and_check(s, gen, 1, bg, "click-at-1", min_centres=1)
    first = model.first_circle()
    check(img.getpixel(first.centre) == first.fill,
          "first circle's centre %r is %r" % (first.centre, img.getpixel(first.centre)))
    # The paint sets the panel's text; the status bar shows it when it paints
    # itself, which may be a frame after the circles.
    img = shot_with_panel_text(s, "click-at-1", 1, bg, "the last circle's position in status panel 1")
    check(not panel_shows_text(img, 2, bg), "status panel 2 shows text before the slider moved")

    drag_slider_to_end(s)
    s.move_away()
    dragged = settle(s, "slider-dragged")
    check(model.drawing_area(dragged) == model.drawing_area(img), "moving the slider changed the drawing (a form repaint?)")
    check(panel_shows_text(dragged, 2, bg), "status panel 2 does not show the slider's value")

    click_and_check(s, gen, 10, bg, "click-at-10", min_centres=6)
    s.assert_no_error_box()
    screenshot = request.config.getoption("--screenshot")
    if screenshot:
        save_png(settle(s, "for-readme"), screenshot)  # the button no longer hovered


@ALL
def test_slider_keys(session, platform):
    """The slider set with keys: End reports 10 without a repaint, and the
    next click draws 10 circles; Home goes back to 1."""
    s = session
    gen = model.Generator()
    bg, start = startup_picture(s)
    slider_to_end_with_keys(s)
    img = settle(s, "slider-end")
    check(panel_shows_text(img, 2, bg), "End on the slider did not report a value")
    check(model.drawing_area(img) == model.drawing_area(start), "a slider key repainted the form")
    click_and_check(s, gen, 10, bg, "click-at-10", min_centres=6)
    s.click(SLIDER[0] + SLIDER[2] - 7, centre(SLIDER)[1])  # on the handle at the right end
    s.key("Home")
    s.move_away()
    after_home = settle(s, "slider-home")
    check(crop(after_home, panel_interior(2, DESIGN_W, DESIGN_H)).tobytes()
          != crop(img, panel_interior(2, DESIGN_W, DESIGN_H)).tobytes(), "Home did not change the slider's value")
    while True:  # clicks until a circle shows: the next ones of the sequence fall under controls
        click_button(s)
        batch = model.paint(gen, 1, DESIGN_W, DESIGN_H)
        if model.visible_centres(batch, DESIGN_W, DESIGN_H):
            break
        settle(s, "click-at-1")
    check_batch(s, batch, bg, "click-at-1", min_centres=1)
    s.assert_no_error_box()


@ALL
def test_resize(session, platform):
    """The slider set with keys, a click, then resizes: each paints a new
    batch drawn over the new client size; the status bar follows."""
    s = session
    if not s.backend.resizable:  # a page's window has the page's size, set by the page
        pytest.skip("the window cannot be resized on %s" % platform)
    gen = model.Generator()
    bg, _ = startup_picture(s)
    s.backend.make_room()
    slider_to_end_with_keys(s)
    check(panel_shows_text(settle(s, "slider-end"), 2, bg), "End on the slider did not report a value")
    click_and_check(s, gen, 10, bg, "click", min_centres=6)

    for w, h in ((500, 300), (1000, 400), (DESIGN_W, DESIGN_H)):
        s.resize(w, h)
        s.wait_for(lambda: s.client_size() == (w, h), 5, "window at %dx%d" % (w, h))
        if s.backend.resize_paints_on_the_way:
            # Which batch shows depends on how many paints the resize took, so
            # its strength is chance (at 500x300 one batch in 25 has fewer
            # than six centres in view): the one found is checked with as many
            # as it has, the background over the whole new area regardless.
            batch = shown_batch(s, gen, w, h)
            least = 1
        else:
            batch = model.paint(gen, 10, w, h)
            least = 6
        img = check_batch(s, batch, bg, "resized-%dx%d" % (w, h), min_centres=least)
        check(panel_shows_text(img, 1, bg), "%dx%d: no position in status panel 1 at the bottom" % (w, h))
        grip = bbox_of_non(img, (w - 8, h - STATUS_H, 8, STATUS_H), bg, grow=0)
        check(grip is not None and grip[0] + grip[2] >= w - 2 - s.backend.grip_margin,
              "%dx%d: the status bar does not reach the right edge" % (w, h))
    s.assert_no_error_box()


@ALL
def test_edit_blink(session, platform):
    """The edit's blinking cursor repaints only the edit: the drawing stays
    and no paint of the form happens meanwhile."""
    s = session
    gen = model.Generator()
    bg, _ = startup_picture(s)
    click_and_check(s, gen, 1, bg, "click", min_centres=1)
    s.click(*centre(EDIT))
    s.move_away()
    s.drawn()
    since = s.mark()
    shots, start = [], time.monotonic()
    while time.monotonic() - start < 3:
        shots.append(s.client_shot("blinking"))
        time.sleep(0.1)
    # The program's own frames, not the screenshots, which may come too
    # seldom to catch the cursor both on and off.
    frames = s.records(since, "frame", target=None)
    check(len(frames) >= 2, "the program drew %d frames in 3 s with the edit focused: the cursor did not "
          "blink and the scenario proves nothing" % len(frames))
    changed = [i for i, shot in enumerate(shots) if model.drawing_area(shot) != model.drawing_area(shots[0])]
    check(not changed, "the drawing changed while the cursor blinked (screenshots %r)" % changed)
    # A form paint clipped to the edit would show nowhere but would take
    # random numbers: the next click must continue the sequence.
    click_and_check(s, gen, 1, bg, "click-after-blinking", min_centres=1)
    s.assert_no_error_box()


@ALL
def test_list_clicks(session, platform):
    """Clicking an item copies its text into the edit, without a paint of
    the form."""
    s = session
    gen = model.Generator()
    bg, start = startup_picture(s)
    drawn = click_and_check(s, gen, 1, bg, "click", min_centres=1)
    initial_edit = crop(start, EDIT).tobytes()

    seen = {}
    for index in (0, 3, 1, 2, 0, 3):
        s.click(*item_point(index))
        s.move_away()
        img = settle(s, "item-%d" % index)
        edit = crop(img, EDIT)
        check(edit.tobytes() != initial_edit, "clicking %r left the edit as it was" % model.LIST_ITEMS[index])
        check(seen.setdefault(index, edit).tobytes() == edit.tobytes(),
              "clicking %r twice showed two different edit texts" % model.LIST_ITEMS[index])
        check(model.drawing_area(img) == model.drawing_area(drawn), "a list click repainted the form")
    widths = []
    for index, text in enumerate(model.LIST_ITEMS):  # listed shortest text first
        cols = text_columns(seen[index], (2, 2, EDIT[2] - 4, EDIT[3] - 4))
        check(cols is not None, "no text in the edit after clicking %r" % text)
        widths.append(cols[1] - cols[0] + 1)
    check(widths == sorted(set(widths)), "edit text widths should grow with the item's length: %r" % widths)
    check(widths[-1] >= EDIT[2] - 10, "%r should fill the edit's width: %r" % (model.LIST_ITEMS[-1], widths))
    # no paint was hidden under the list: the sequence goes on
    click_and_check(s, gen, 1, bg, "click-after-list", min_centres=1)
    s.assert_no_error_box()


# ------------------------------------------------------------------- hints

HINTED = [
    # what, where, the control whose hints show
    ("button", centre(BUTTON), "Button1"),
    ("list", item_point(2), "ListBox1"),
]
HINT_PAUSE = 0.5
# Times come from the X server's or the program's clock in whole ms (X11)
# or µs (Wayland): a delay measured between two of them may come out a ms
# short. On top of its timers the program takes a little time (LATENCY) to
# read the input and to build, map or unmap the tooltip.
CLOCK = 0.001


def hints_start(s):
    """The start-up picture, then a click on an empty spot: the window takes
    the keyboard. Returns the window colour."""
    bg, _ = startup_picture(s)
    s.click(400, 100)
    return bg


def wait_tooltip(s, point, timeout):
    """The tooltip's rectangle on the screen, once the picture shows it."""
    return s.wait_for(lambda: s.tooltip_near(*point), timeout, "the tooltip on the screen")


def wait_no_tooltip(s, point, timeout, why):
    s.wait_for(lambda: s.tooltip_near(*point) is None, timeout, "the tooltip gone from the screen " + why)


def pointer_to(s, point):
    """Moves the pointer to a client point; the record of the program
    receiving the move."""
    since = s.mark()
    s.move(*point)
    return s.wait_record(since, ("move", "enter"), 3, "the program to receive the pointer at %r" % (point,))


def popups(s):
    """The titles of the windows shown besides the form."""
    return [n for n in s.titles() if n != model.MAIN_TITLE]


@ALL
def test_hints_timing(session, platform):
    """Hovering the button, then the list: the long hint in status panel 0
    at once, the short hint as a tooltip after 0.5 s for 2.5 s + 0.2 s per
    character. Each delay is measured from the program's records (when it
    received the input, when it showed or hid the tooltip); pictures show
    what it shows."""
    s = session
    bg = hints_start(s)
    panel_texts, tips = {}, {}
    for name, point, control in HINTED:
        short_hint = model.hint(control)[0]
        duration = 2.5 + 0.2 * len(short_hint)  # seconds on the screen
        pointer_to(s, centre(SLIDER))
        since = s.mark()
        s.move(*point)
        shown = s.wait_record(since, "show", 3, "%s: the tooltip shown" % name)
        painted = s.wait_record(shown, "frame", 2, "%s: the tooltip painted" % name, target=shown.target)
        moves = [r for r in s.records(since, ("move", "enter")) if r.n < shown.n]
        check(moves, "%s: a tooltip was shown before the program received the move" % name)
        delay, visible = shown.t - moves[-1].t, painted.t - moves[-1].t
        check(HINT_PAUSE - CLOCK <= delay and visible <= HINT_PAUSE + LATENCY,
              "%s: tooltip shown %.3f s and painted %.3f s after the program received the pointer's last move, "
              "expected %.1f s" % (name, delay, visible, HINT_PAUSE))
        tip = wait_tooltip(s, point, 2)
        if s.backend.names_popups:
            check(popups(s) == [short_hint], "%s: tooltip title %r, expected %r" % (name, popups(s), short_hint))
        px, py = s.client_origin()[0] + point[0], s.client_origin()[1] + point[1]
        tx, ty = tip[:2]
        check(px - 10 <= tx <= px + 40 and py <= ty <= py + 40,
              "%s: tooltip at %r, pointer at %r" % (name, (tx, ty), (px, py)))
        tips[name] = tip
        img = s.client_shot("hint-" + name)
        check(panel_shows_text(img, 0, bg), "%s: status panel 0 is empty while hovering" % name)
        panel_texts[name] = crop(img, panel_interior(0, img.width, img.height)).tobytes()
        hidden = s.wait_record(shown, "hide", 2 * duration, "%s: the tooltip to hide by itself" % name,
                               target=shown.target)
        check(duration - CLOCK <= hidden.t - shown.t <= duration + LATENCY,
              "%s: tooltip shown for %.3f s, expected %.1f s" % (name, hidden.t - shown.t, duration))
        wait_no_tooltip(s, point, 2, "after its time (%s)" % name)
        print("%s: tooltip shown %.3f s and painted %.3f s after the move, for %.3f s"
              % (name, delay, visible, hidden.t - shown.t))
    check(panel_texts["button"] != panel_texts["list"], "button and list put the same text into panel 0")
    # the button's short hint is the longer text: its tooltip is wider
    check(tips["button"][2] > tips["list"][2], "tooltip widths %r: the button's should be wider" % tips)
    s.assert_no_error_box()


@ALL
def test_hints_slider(session, platform):
    """The slider has no hint: over it no tooltip shows and status panel 0,
    filled by the list's long hint, is cleared."""
    s = session
    bg = hints_start(s)
    pointer_to(s, item_point(0))
    s.wait_for(lambda: panel_shows_text(s.client_shot("over-list"), 0, bg), 2,
               "the list's long hint in status panel 0")
    moved = pointer_to(s, centre(SLIDER))
    time.sleep(1.2)
    check(not s.records(moved, "show"), "a tooltip was shown over the slider")
    if s.backend.names_popups:
        check(s.titles() == [model.MAIN_TITLE], "a window appeared over the slider: %r" % s.titles())
    check(s.tooltip_near(*centre(SLIDER)) is None, "a tooltip appeared over the slider")
    check(not panel_shows_text(s.client_shot("over-slider"), 0, bg), "status panel 0 not cleared over the slider")
    s.assert_no_error_box()


@ALL
@pytest.mark.parametrize("how, kind, point, action, undo", [
    pytest.param("key press", "key", item_point(1), ("key", "shift"), (), id="key"),
    pytest.param("mouse press", "press", item_point(2), ("mousedown", 1), ("mouseup", 1), id="press"),
])
def test_hints_hidden(session, platform, how, kind, point, action, undo):
    """A key or a mouse press hides the tooltip at once, and it stays hidden
    until the pointer moves."""
    s = session
    hints_start(s)
    since = s.mark()
    s.move(*point)
    shown = s.wait_record(since, "show", 2, "the tooltip before the " + how)
    wait_tooltip(s, point, 2)
    s.xdotool(*action)
    pressed = s.wait_record(shown, kind, 2, "the program to receive the " + how)
    hidden = s.wait_record(pressed, "hide", 6, "the tooltip to hide after the " + how, target=shown.target)
    check(hidden.t - pressed.t <= LATENCY, "%s: the tooltip hid %.3f s after the program received it, "
          "expected at once" % (how, hidden.t - pressed.t))
    wait_no_tooltip(s, point, 2, "on a " + how)
    time.sleep(0.7)
    check(not s.records(hidden, "show"), "%s: the tooltip came back without a move" % how)
    check(s.tooltip_near(*point) is None, "%s: the tooltip came back without a move" % how)
    if s.backend.names_popups:
        check(len(s.titles()) == 1, "%s: a window came back without a move" % how)
    if undo:
        s.xdotool(*undo)
    print("%s: tooltip hidden %.3f s after it" % (how, hidden.t - pressed.t))
    s.assert_no_error_box()


# ------------------------------------------------------------------ ending

QUITS = [
    # back-ends' name for it, what, how the session sends it
    ("close", "closing the window", lambda s: s.close_window()),
    ("ctrl+q", "Ctrl+Q", lambda s: s.key("ctrl+q")),
    ("terminate", "the system's end request (SIGTERM; Windows: the session's end)", lambda s: s.terminate()),
    ("interrupt", "Ctrl+C where it was started (SIGINT; Windows: the console's Ctrl+C)", lambda s: s.interrupt()),
]


@ALL
def test_quit(session, platform):
    """Each way of ending the program there is on the platform ends it with
    status 0, after some use."""
    s = session
    quits = [q for q in QUITS if q[0] in s.backend.ends_by]
    if not quits:
        pytest.skip("on %s nothing in the window ends the program" % platform)
    for n, (way, how, action) in enumerate(quits):
        if n:
            s.launch()
        s.click(*centre(BUTTON))          # draws, and gives the window the keyboard
        s.click(*item_point(3))
        s.drawn()
        s.assert_no_error_box()
        action(s)
        if way == "close":
            how += " (%s)" % s.backend.close_how
        status = s.wait_exit(10, how)
        check(status == 0, "%s: exit status %s; output: %s" % (how, status, s.output()[-3000:]))


@ALL
def test_exception_box(session_factory, platform, request):
    """A start-up that fails shows the exception report, the only window,
    with the message and the two "Press ..." lines; its default button, OK,
    taken with Return as a user would, ends the program with status 217."""
    probe = request.config.getoption("--probe")
    check(probe and os.path.isfile(probe), "--probe PROGRAM is required, got %r" % probe)
    title = os.path.splitext(os.path.basename(probe))[0]
    s = session_factory(binary=os.path.abspath(probe), args=["startup", "user"], title=title)
    message = ("Form resource TMissingForm not found. For resourceless forms CreateNew constructor must be used. "
               "See the global variable RequireDerivedFormResource.")
    s.wait_for(lambda: "default: OK" in s.output(), 10, "the report's text")
    check("title: %s\ntext: %s\n\nPress OK to ignore and risk data corruption.\n"
          "Press Cancel to kill the program.\ndefault: OK\n" % (title, message) in s.output(),
          "the report: %r" % s.output()[-2000:])
    check(s.titles() == [title], "windows' titles: %r" % s.titles())
    s.click(8, 8)  # the box takes the keyboard
    s.key("Return")
    status = s.wait_exit(10, "OK on the report")
    check(status == 217, "exit status %s after OK; output: %s" % (status, s.output()[-2000:]))


def launcher_ids(path):
    """The launcher entry's id (its file name) and the window class it
    names for X11 (StartupWMClass, else the id)."""
    check(path and path.endswith(".desktop") and os.path.isfile(path), "no launcher entry at %r" % path)
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path)
    desktop_id = os.path.basename(path)[:-len(".desktop")]
    return desktop_id, entry["Desktop Entry"].get("StartupWMClass", desktop_id)


@pytest.mark.parametrize("platform", having("app_id_from"))
def test_app_id(session, platform, request):
    """The window carries the launcher's id, so that a dock shows the
    program's icon and name and groups the window with its launcher."""
    desktop_id, wm_class = launcher_ids(request.config.getoption("--launcher"))
    expected = wm_class if session.backend.app_id_from == "StartupWMClass" else desktop_id
    check(session.app_id() == expected, "%s: the window's id is %r, the launcher's %r"
          % (platform, session.app_id(), expected))
