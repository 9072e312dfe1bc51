# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The model the real-window suites judge by, without a display: the
figures it reads from the layout resource are the ones the program must
have, and its generator replays the program's sequence.

    python3 -B -m pytest -c tests/pytest.ini tests/harness/test_model.py
"""

import pytest

from harness import model

FIGURES = [
    # what, the model's value, what the window must have
    ("Button1", model.BUTTON, (24, 8, 75, 25)),
    ("TrackBar1", model.SLIDER, (136, 8, 100, 25)),
    ("Edit1", model.EDIT, (24, 56, 80, 22)),
    ("ListBox1", model.LIST, (24, 104, 100, 80)),
    ("client size", (model.DESIGN_W, model.DESIGN_H), (793, 220)),
    ("place", model.PLACE, (240, 124)),
    ("title", model.MAIN_TITLE, "Form1"),
    ("status bar height", model.STATUS_H, 15),
    ("panel widths", model.PANEL_WIDTHS, (350, 50, 50)),
    ("list items", model.LIST_ITEMS, ("bla", "truc", "nesto", "opet neki item")),
    ("item height", model.ITEM_H, 19),
    ("button hint", model.hint("Button1"),
     ("crtanje elipsi ", " crta se onoliko elipsi kolika je vrednost trackBara")),
    ("slider hint", model.hint("TrackBar1"), ("pomeraj ", " vrednost trackBara odredjuje broj elipsi")),
    ("list hint", model.hint("ListBox1"), ("prepisi ", " klikom na listu se prepisuje tekst u edit")),
    ("first circle", model.first_circle(), ((182, 151, 139), (218, 153, 215), 432, 186)),
    ("first circle's centre", model.first_circle().centre, (442, 196)),
]


@pytest.mark.parametrize("actual, expected", [pytest.param(a, e, id=what) for what, a, e in FIGURES])
def test_window_figures(actual, expected):
    assert actual == expected


@pytest.mark.parametrize("text, expected", [
    pytest.param("object F: T\n  A = 'it''s' + #97'b'\nend", {"A": "it'sab"}, id="strings"),
    pytest.param("object F: T\n  A = -3\n  B = True\n  C = clRed\nend", {"A": -3, "B": True, "C": "clRed"},
                 id="scalars"),
    pytest.param("object F: T\n  A = <\n    item\n      W = 1\n    end\n    item\n    end>\nend",
                 {"A": ({"W": 1}, {})}, id="collection"),
])
def test_reader_values(text, expected):
    assert model.read_layout(text).props == expected


@pytest.mark.parametrize("text, message", [
    pytest.param("object F: T\n  A = 1\n", "ends early", id="no end"),
    pytest.param("object F: T\n  A 1\nend", "line 2: expected =", id="no equals sign"),
    pytest.param("object F: T\n  A = 'open\nend", "line 2: cannot read", id="unterminated string"),
    pytest.param("object F: T\nend\nend", "line 3: text after", id="text after the end"),
])
def test_reader_rejects(text, message):
    with pytest.raises(ValueError, match=message):
        model.read_layout(text)


def test_generator_is_the_programs():
    # std::mt19937 seeded 5489: the 10000th output is 4123659995 (C++ standard).
    mt = model.MT19937(5489)
    for _ in range(9999):
        mt.next()
    assert mt.next() == 4123659995
    g = model.Generator()
    assert g.random(0) == 0 and g.mt.index == 1, "Random(0) must take one output"
