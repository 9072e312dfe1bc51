# SPDX-FileCopyrightText: 2026 The elipse developers
# SPDX-License-Identifier: MIT

"""The harness of the Python suites: elipse on a private display
(session.py and a back-end per platform, platforms.py), its records
(records.py), and the model of its window and drawing (model.py)."""

import os


class ScenarioFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


def keep_artifacts(folder, name, shots, output=None):
    """Keeps a failed run's screenshots, (label, image) pairs, and the
    program's output (bytes) in folder as NAME-NN-LABEL.png and
    NAME-output.txt, in place of an earlier run's."""
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        if old.startswith(name + "-") and old.endswith((".png", ".txt")):
            os.remove(os.path.join(folder, old))
    for i, (label, image) in enumerate(shots):
        image.save(os.path.join(folder, "%s-%02d-%s.png" % (name, i, label)))
    if output is not None:
        with open(os.path.join(folder, name + "-output.txt"), "wb") as f:
            f.write(output)
    print("screenshots and output of the failed run: %s/%s-*" % (folder, name), flush=True)
