"""The player's profile as the game stores it: table data(key, value) of vantor.db3."""

import json
import sqlite3

DATA_BASE = "vantor.db3"
MATERIALS = 4
PLANES = 10


def read_store(path):
    """Every key of the store as text. A file that does not read raises sqlite3.Error."""
    connection = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        return dict(connection.execute("SELECT key, value FROM data"))
    finally:
        connection.close()


def number(store, key, default=0):
    """A whole number from the store; a value that is not one counts as the default."""
    try:
        return int(str(store.get(key, "")).strip())
    except ValueError:
        return default


class Profile:
    """What the policy and the report read from a store."""

    def __init__(self, store):
        self.store = store
        self.completed = number(store, "complateLevel")
        self.guide = number(store, "newuserguideType")
        self.coins = number(store, "money_jinbi")
        self.crystals = number(store, "money_zuanshi")
        self.stamina = number(store, "money_tili")
        self.chests = number(store, "money_items_baoxiang")
        self.materials = [number(store, "cailiao_items_%02d" % k) for k in range(1, MATERIALS + 1)]
        self.plane = min(max(number(store, "currentHero", 1), 1), PLANES)
        self.stocks = {kind: number(store, key) for kind, key in STOCKS.items()}
        self.wingmen = [(number(store, "liaoji_locked_%02d" % k), number(store, "liaoji_dengji_%02d" % k),
                         number(store, "liaoji_chuzhan_%02d" % k)) for k in (1, 2, 3)]
        self.barrages = [number(store, "danmu_locked_%02d" % k) for k in (1, 2, 3)]
        self.armours = [number(store, "hujia_locked_%02d" % k) for k in (1, 2, 3)]
        self.side_passed = [number(store, "task_zhixian_%02d" % k) for k in (1, 2, 3, 4)]

    def plane_level(self, plane=None):
        return number(self.store, "hero_dengji_%02d" % (plane or self.plane), 1)

    def plane_star(self, plane=None):
        return number(self.store, "hero_xingji_%02d" % (plane or self.plane))

    def medals(self, plane=None):
        return [number(self.store, "hero_xunzhang_%02d_%s" % (plane or self.plane, track), 1)
                for track in "abcd"]

    def stars(self, level):
        """The stars stored for a main level, or None when the list does not say."""
        try:
            rows = json.loads(self.store.get("level_renwuList_info", ""))
            row = rows[level - 1]
            return int(row["Star"]) if isinstance(row, dict) else None
        except (ValueError, TypeError, KeyError, IndexError):
            return None


STOCKS = {
    "fire_power": "money_items_jihuo_max",
    "bomb": "money_items_baodan",
    "shield": "money_items_hudun",
    "dash": "money_items_chongci",
    "medicine": "money_items_yaoxiang",
}
