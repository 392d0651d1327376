"""The spending policy: what a simple player buys before the next battle (docs/balance.md).

Coins go to the plane's next level first; only coins beyond the next level's price buy item-shop
refills, so the plane keeps levelling. Crystals go to the star-up when the materials allow it,
then to wingman 1, barrages and armours, keeping a reserve for the next star-up; on a new day,
with crystals still to spare, one spin of the lucky wheel.
"""

from dataclasses import dataclass, field

LEVEL_UP_BAY_FROM = 2  # main levels passed before the level-up bay opens
WINGMAN_BAY_FROM = 3
STAR_UP_CRYSTALS = 100
WINGMAN_LEVEL_PRICE = 50
WINGMAN_TOP_LEVEL = 10
BARRAGE_PRICES = (0, 150, 250)
ARMOUR_PRICES = (400, 600, 1000)
WHEEL_SPIN_PRICE = 50
TOP_PLANE_LEVEL = 50
# Item shop rows: (row, stock kind, coins).
SHOP_ROWS = ((2, "bomb", 200), (3, "shield", 300), (1, "fire_power", 200))
SHOP_STOCK_WANTED = 2


@dataclass
class Settings:
    crystal_reserve: int = STAR_UP_CRYSTALS
    revives: int = 0
    defeats_before_replays: int = 3
    replays: int = 2
    attempts_per_level: int = 12
    side_level_attempts: int = 3
    battles_per_day: int = 12
    # Crystals beyond the reserve, after the bays, that a day's wheel spin may take 50 of.
    wheel_spare: int = 50


@dataclass
class Plan:
    """The hangar steps in order, then the item-shop rows to tap."""

    hangar: list = field(default_factory=list)
    shop: list = field(default_factory=list)
    coins: int = 0
    crystals: int = 0


def level_up_price(level):
    return level * 100


def can_level_up(level):
    # Planes level by one up to the top of a band of ten; x9 waits for the star-up.
    return level < TOP_PLANE_LEVEL and level % 10 != 9


def plan(profile, settings, new_day=False):
    coins, crystals = profile.coins, profile.crystals
    materials = list(profile.materials)
    steps = []
    if profile.completed >= LEVEL_UP_BAY_FROM:
        plane, level = profile.plane, profile.plane_level()
        while True:
            bought = 0
            while can_level_up(level) and coins >= level_up_price(level):
                coins -= level_up_price(level)
                level += 1
                bought += 1
            if bought:
                steps.append(("level_up", bought))
            grade = profile.plane_star(plane)  # of each material
            if (level % 10 == 9 and plane <= 5 and crystals >= STAR_UP_CRYSTALS
                    and all(m >= grade for m in materials)):
                steps.append(("star_up", plane))
                crystals -= STAR_UP_CRYSTALS
                materials = [m - grade for m in materials]
                if plane == 5:
                    break  # a star and level 50, the top
                # The next plane becomes current, one level above where the old one stopped.
                plane, level = plane + 1, level + 2
                continue
            break
        next_price = level_up_price(level) if can_level_up(level) else 0
    else:
        next_price = 0
    spare = crystals - settings.crystal_reserve
    if profile.completed >= WINGMAN_BAY_FROM and profile.guide >= 5:
        locked, wingman_level, deployed = profile.wingmen[0]
        ups = 0
        while wingman_level + ups < WINGMAN_TOP_LEVEL and spare >= WINGMAN_LEVEL_PRICE:
            spare -= WINGMAN_LEVEL_PRICE
            ups += 1
        if not locked or ups or not deployed:
            steps.append(("wingman", not locked, ups, not deployed))
    for k, price in enumerate(BARRAGE_PRICES):
        if not profile.barrages[k] and price and spare >= price:
            spare -= price
            steps.append(("barrage", k + 1))
    for k, price in enumerate(ARMOUR_PRICES):
        if not profile.armours[k] and spare >= price:
            spare -= price
            steps.append(("armour", k + 1))
    if new_day and spare >= settings.wheel_spare:
        spare -= WHEEL_SPIN_PRICE
        steps.append(("wheel", 1))
    shop = []
    for row, kind, price in SHOP_ROWS:
        while profile.stocks[kind] + shop.count(row) < SHOP_STOCK_WANTED and coins - price >= next_price:
            coins -= price
            shop.append(row)
    return Plan(steps, shop, coins, spare + settings.crystal_reserve)
