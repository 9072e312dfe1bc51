# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The browser release on a phone (harness/phone.py: Chromium's phone
emulation, driven by touch and an on-screen keyboard's input through the
DevTools protocol), as the Pixel 5 and the iPhone 13 give it, portrait and
landscape where the screen's shape matters: the page fits the screen, a tap
does what a click does, the slider follows a finger, the status bar shows
hints, the keyboard's text arrives whole, and the installed app works
without the network, from a sub-folder of a site too, and takes in a new
release.

    python3 -B -m pytest -c tests/pytest.ini tests/phone --app dist/elipse-VERSION-web.zip
"""

import os
import re
import subprocess
import sys

import pytest

from harness import check, model
from harness.model import BUTTON, DESIGN_H, DESIGN_W, EDIT, SLIDER, STATUS_H, centre, item_point
from harness.phone import ORIENTATIONS, PROFILES

PHONES = pytest.mark.parametrize("profile", sorted(PROFILES))
TURNED = pytest.mark.parametrize("orientation", ORIENTATIONS)
MAKE_WORKER = os.path.join(model.SOURCE, "packaging", "web", "make-worker.py")
WORKER_TEMPLATE = os.path.join(model.SOURCE, "packaging", "web", "sw.js.in")
EMPTY_SPOT = (500, 100)  # on the form, away from every control and circle of these scenarios


# ------------------------------------------------------------------ helpers

def background(phone, img):
    return phone.pixel(img, EMPTY_SPOT)


def panel(k):
    """Status panel k's inside, in the form's coordinates."""
    x0 = sum(model.PANEL_WIDTHS[:k])
    return x0 + 2, DESIGN_H - STATUS_H + 2, model.PANEL_WIDTHS[k] - 4, STATUS_H - 4


def shows_text(phone, img, rect, bg):
    """Whether a rectangle of the form shows something dark on its background."""
    pixels = phone.crop(img, rect).getdata()
    return any(sum(p) < 350 for p in pixels) and any(p == bg for p in pixels)


def wait_picture(phone, label, condition, what, timeout=5):
    """The screen once `condition(picture)` holds."""
    return phone.wait_for(lambda: (lambda img: img if condition(img) else None)(phone.screenshot(label)),
                          timeout, what)


def wait_circles(phone, batch, label):
    """The screen once every uncovered centre of the batch shows its fill."""
    centres = model.visible_centres(batch, DESIGN_W, DESIGN_H)
    check(centres, "scenario too weak: no visible circle centre in %r" % batch)

    def all_there(img):
        view = phone.viewport()
        return all(phone.pixel(img, (x + 0.5, y + 0.5), view) == c.fill for c, (x, y) in centres)
    return wait_picture(phone, label, all_there, "%d circle centres in their fill colours" % len(centres))


def settled_crop(phone, rect, label):
    """A rectangle of the form once two screenshots in a row agree on it."""
    last = None
    for _ in range(30):
        now = phone.crop(phone.screenshot(label), rect)
        if last is not None and now.tobytes() == last.tobytes():
            return now
        last = now
    check(False, "%s never settled" % label)


# ---------------------------------------------------------------- the screen

@PHONES
@TURNED
def test_fits_the_screen(phones, profile, orientation):
    """The whole form at the screen's width, drawn at the device's pixel
    ratio, at the page's top left; the user can still zoom in."""
    phone = phones(profile=profile, orientation=orientation)
    view, canvas = phone.viewport(), phone.canvas()
    screen_w, screen_h = phone.screen
    check((canvas["left"], canvas["top"], canvas["width"], canvas["height"]) == (0, 0, DESIGN_W, DESIGN_H),
          "the canvas is %r on the page" % canvas)
    check(abs(DESIGN_W * view["scale"] - screen_w) < 1 and DESIGN_H * view["scale"] <= screen_h,
          "the form is %.0f CSS pixels wide on a screen %d wide (scale %.3f)"
          % (DESIGN_W * view["scale"], screen_w, view["scale"]))
    # Qt draws a pixel for each of the screen's, up to the device's pixel
    # ratio (a screen wider than the form shows it a little enlarged).
    ratio = view["ratio"] * min(view["scale"], 1)
    check(abs(canvas["pixelWidth"] - DESIGN_W * ratio) <= 1 and abs(canvas["pixelHeight"] - DESIGN_H * ratio) <= 1,
          "Qt draws %dx%d pixels for a form of %dx%d shown at %g device pixels a pixel"
          % (canvas["pixelWidth"], canvas["pixelHeight"], DESIGN_W, DESIGN_H, view["ratio"] * view["scale"]))
    img = phone.screenshot("start")
    bg = background(phone, img)
    check(shows_text(phone, img, (BUTTON[0] + 4, BUTTON[1] + 4, BUTTON[2] - 8, BUTTON[3] - 8), bg),
          "the button's caption is not on the screen")
    check(img.getpixel(phone.to_screen(DESIGN_W - 3, DESIGN_H - STATUS_H - 3)) == bg,
          "the form's right edge is not on the screen")


@PHONES
def test_zoom_is_the_users_and_the_form_takes_its_gestures(phones, profile):
    """Two fingers zoom the page in; a double tap or a swipe on the form
    neither zooms nor scrolls it: the program has them."""
    phone = phones(profile=profile)
    start = phone.viewport()
    x, y = EMPTY_SPOT
    phone.tap(x, y)
    phone.tap(x, y)
    phone.drag((x, y), (x - 200, y + 60))
    after = phone.settle_viewport()
    check((after["scale"], after["left"], after["top"]) == (start["scale"], start["left"], start["top"]),
          "a double tap and a swipe on the form moved the page: %r, then %r" % (start, after))
    phone.pinch((300, 100), 160)
    zoomed = phone.settle_viewport()
    check(zoomed["scale"] > 1.5 * start["scale"], "a pinch did not zoom in: %r, then %r" % (start, zoomed))
    check(phone.running(), "the program has ended")


# ---------------------------------------------------------------- the finger

@PHONES
@TURNED
def test_tap_draws_and_the_status_bar_hints(phones, profile, orientation):
    """A tap on the button draws the first circle and the status bar shows
    the button's hint; a tap on the list shows the list's hint there."""
    phone = phones(profile=profile, orientation=orientation)
    bg = background(phone, phone.screenshot("start"))
    first = model.first_circle()
    phone.tap(*centre(BUTTON))
    img = wait_picture(phone, "tapped", lambda i: phone.pixel(i, (first.centre[0] + 0.5, first.centre[1] + 0.5))
                       == first.fill, "the first circle's fill %r" % (first.fill,))
    check(shows_text(phone, img, panel(0), bg), "the status bar shows no hint after a tap on the button")
    button_hint = phone.crop(img, panel(0))
    phone.tap(*item_point(1))
    img = wait_picture(phone, "list-tapped", lambda i: phone.crop(i, panel(0)).tobytes() != button_hint.tobytes(),
                       "the list's hint in the status bar")
    check(shows_text(phone, img, panel(0), bg), "the status bar shows no hint after a tap on the list")
    check(phone.running(), "the program has ended")


@PHONES
def test_list_taps_fill_the_edit(phones, profile):
    """A tap on an item copies its text into the edit field."""
    phone = phones(profile=profile)
    initial = settled_crop(phone, EDIT, "start")
    seen = {}
    for index in (0, 3, 1, 2, 0, 3):
        phone.tap(*item_point(index))
        phone.tap(*EMPTY_SPOT)
        edit = settled_crop(phone, EDIT, "item-%d" % index)
        check(edit.tobytes() != initial.tobytes(), "a tap on %r left the edit as it was" % model.LIST_ITEMS[index])
        check(seen.setdefault(index, edit).tobytes() == edit.tobytes(),
              "two taps on %r showed two different edit texts" % model.LIST_ITEMS[index])
    check(len({e.tobytes() for e in seen.values()}) == len(seen), "two items showed the same edit text")


@PHONES
def test_slider_follows_the_finger(phones, profile):
    """The handle dragged to the end: the status bar shows the value, and
    the next tap on the button draws ten circles; a tap on the groove moves
    the handle back a page."""
    phone = phones(profile=profile)
    bg = background(phone, phone.screenshot("start"))
    gen = model.Generator()
    phone.tap(*centre(BUTTON))
    wait_circles(phone, model.paint(gen, 1, DESIGN_W, DESIGN_H), "tap-at-1")
    y = centre(SLIDER)[1]
    phone.drag((SLIDER[0] + 7, y), (SLIDER[0] + SLIDER[2] + 30, y))
    img = wait_picture(phone, "dragged", lambda i: shows_text(phone, i, panel(2), bg),
                       "the slider's value in the status bar")
    phone.tap(*centre(BUTTON))
    wait_circles(phone, model.paint(gen, 10, DESIGN_W, DESIGN_H), "tap-at-10")
    at_end = phone.crop(img, panel(2)).tobytes()
    phone.tap(SLIDER[0] + 10, SLIDER[1] + 8)  # the groove (above the ticks), left of the handle at the end
    wait_picture(phone, "groove-tapped", lambda i: phone.crop(i, panel(2)).tobytes() != at_end,
                 "another value in the status bar after a tap on the groove")
    check(phone.running(), "the program has ended")


# ---------------------------------------------------------- the keyboard

def focus_edit(phone, text=model.FORM.child("Edit1").props["Text"]):
    """A tap at the end of the edit field, which holds `text`: the page's
    text field takes the focus, which brings up a phone's keyboard, and the
    field's text. The page's field may have the focus already, empty, for
    the slider: what the keyboard types before the tap reached the program
    would be the slider's."""
    phone.tap(EDIT[0] + EDIT[2] - 4, EDIT[1] + EDIT[3] // 2)
    phone.wait_for(lambda: phone.page.evaluate("(e => e && e.tagName == 'INPUT' && e.value)(document.activeElement)")
                   == text, 5, "a text field of the page to have the focus and the edit field's text")


def edit_text_shown(phone, label):
    """The edit field, without its blinking cursor: the focus moves to the
    slider first."""
    phone.tap(SLIDER[0] + 7, centre(SLIDER)[1])
    return settled_crop(phone, EDIT, label)


def backspace(phone):
    phone.key("Backspace", virtual=8)


def input_method_deletes(phone):
    """The keyboard's input method deletes the character before the cursor
    itself, in the field, as Android's keyboards do."""
    phone.page.evaluate("document.execCommand('delete')")


def pick_suggestion(phone, word):
    """The keyboard's suggestion strip: the word before the cursor replaced
    by the one picked, as the browser does it for the keyboard."""
    phone.page.evaluate("(() => { const f = document.activeElement, end = f.selectionEnd;"
                        " const start = f.value.slice(0, end).search(/\\S+$/);"
                        " f.setSelectionRange(start, end); document.execCommand('insertText', false, %r); })()"
                        % word)


KEYBOARD = [
    # what the keyboard does, the text that ends up after "Edit1"
    ("a word at once", lambda p: p.insert_text("hello"), "hello"),
    ("accented letters at once", lambda p: p.insert_text("čžšćđ"), "čžšćđ"),
    ("a composition", lambda p: (p.compose("ab"), p.compose("abc"), p.insert_text("abc")), "abc"),
    ("a suggestion", lambda p: (p.insert_text(" helo"), pick_suggestion(p, "hello")), " hello"),
    ("Backspace", lambda p: (p.insert_text("hello"), backspace(p), backspace(p)), "hel"),
    ("the input method's deletion", lambda p: (p.insert_text("hello"), input_method_deletes(p),
                                               input_method_deletes(p)), "hel"),
]
_typed = {}


def typed_key_by_key(phones, profile, text):
    """The edit field showing "Edit1" + text typed one key at a time, the
    way text came in before the keyboard's own paths worked, with the
    field as it first shows; once a phone and text."""
    if (profile, text) not in _typed:
        phone = phones(profile=profile)
        initial = edit_text_shown(phone, "reference-start")
        focus_edit(phone)
        for ch in text:
            phone.insert_text(ch)
        _typed[profile, text] = initial, edit_text_shown(phone, "reference")
    return _typed[profile, text]


@PHONES
@pytest.mark.parametrize("what, do, text", KEYBOARD, ids=[k[0] for k in KEYBOARD])
def test_keyboard_text_arrives_whole(phones, profile, what, do, text):
    initial, expected = typed_key_by_key(phones, profile, text)
    check(expected.tobytes() != initial.tobytes(), "typing %r key by key left the edit as it was" % text)
    phone = phones(profile=profile)
    focus_edit(phone)
    do(phone)
    shown = edit_text_shown(phone, "after")
    check(shown.tobytes() == expected.tobytes(), "after %s the edit does not show Edit1%s" % (what, text))
    check(phone.running(), "the program has ended")


@PHONES
def test_a_tap_elsewhere_is_no_double_tap(phones, profile):
    """A tap at the edit field's end right after a tap on the slider puts
    the cursor there, as a click does: taken for a double tap, it selected
    the field's word, which the keyboard's next letter replaced."""
    phone = phones(profile=profile)
    phone.tap(SLIDER[0] + 7, centre(SLIDER)[1])
    focus_edit(phone)
    phone.insert_text("x")
    text = model.FORM.child("Edit1").props["Text"] + "x"
    phone.wait_for(lambda: phone.page.evaluate("document.activeElement.value") == text, 5,
                   "the field to read %r" % text)


# ----------------------------------------------------- offline, installed

def worker_ready(phone):
    """The page's service worker controls it and its cache holds the release."""
    return phone.page.evaluate(
        "navigator.serviceWorker.ready.then(r => caches.keys().then(k => ({scope: r.scope, caches: k,"
        " controlled: !!navigator.serviceWorker.controller})))", await_promise=True)


def wait_worker(phone, what):
    return phone.wait_for(lambda: (lambda w: w if w["controlled"] and w["caches"] else None)(worker_ready(phone)),
                          30, what)


def test_installable(phones):
    phone = phones(profile="pixel5")
    errors = phone.page.send("Page.getInstallabilityErrors")["installabilityErrors"]
    check(errors == [], "Chromium finds the page not installable: %r" % errors)
    manifest = phone.page.send("Page.getAppManifest")
    check(not manifest.get("errors"), "the manifest has errors: %r" % manifest.get("errors"))
    check('"name": "elipse"' in manifest["data"], "the manifest names no app elipse")


def test_offline_from_a_sub_folder(phones):
    """Served from a folder of a site, visited once: the next visit starts
    and works with the network gone."""
    phone = phones(profile="pixel5", folder="apps/elipse/")
    worker = wait_worker(phone, "the service worker to keep the release")
    check(worker["scope"] == phone.url(), "the worker's scope is %s, not the page's folder" % worker["scope"])
    phone.stop_serving()
    phone.open(query="")
    first = model.first_circle()
    phone.tap(*centre(BUTTON))
    wait_picture(phone, "offline-tap", lambda i: phone.pixel(i, (first.centre[0] + 0.5, first.centre[1] + 0.5))
                 == first.fill, "the first circle without the network")


def test_new_release_on_the_next_visit(phones):
    """A new release on the server: the visit after it arrives shows the
    one kept, the next one the new one; the old release's cache is gone."""
    phone = phones(profile="pixel5")
    old = wait_worker(phone, "the service worker to keep the release")["caches"]
    page = os.path.join(phone.page_dir, "index.html")
    with open(page) as f:
        text = f.read()
    with open(page, "w") as f:
        f.write(text.replace("<title>", "<title>next release: ", 1))
    subprocess.run([sys.executable, MAKE_WORKER, WORKER_TEMPLATE, phone.page_dir, "next"], check=True)
    with open(os.path.join(phone.page_dir, "sw.js")) as f:
        release = re.search(r'const RELEASE = "([^"]+)"', f.read()).group(1)
    marked = "document.title.startsWith('next release: ')"

    phone.open()
    check(not phone.page.evaluate(marked), "the new release showed on the visit that found it")
    kept = phone.wait_for(lambda: (lambda k: k if len(k) == 1 and release in k[0] else None)(
        phone.page.evaluate("caches.keys()", await_promise=True)), 30, "the new release's cache alone")
    check(kept != old, "the cache did not change")
    phone.open()
    check(phone.page.evaluate(marked), "the next visit does not show the new release")
