"""The tables and the levels, checked by the level tools' own rules."""

import importlib.util
import os

LEVEL_CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "levels",
                           "check_assets.py")


def _level_check():
    # Loaded under its own name: it shares its file name with the whole-folder check.
    found = importlib.util.spec_from_file_location("level_check_assets", LEVEL_CHECK)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def check(assets):
    return _level_check().check_folder(assets.root)
