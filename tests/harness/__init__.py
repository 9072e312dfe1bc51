# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The harness of the Python suites: elipse on a private display
(session.py and a back-end per platform, platforms.py), its records
(records.py), and the model of its window and drawing (model.py)."""


class ScenarioFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)
