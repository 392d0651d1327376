"""The tables and the levels, checked by the level tools' own rules."""

import os
import sys

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "levels"))

import level_rules  # noqa: E402


def check(assets):
    return level_rules.check_folder(assets.root)
