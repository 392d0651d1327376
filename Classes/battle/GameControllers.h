#pragma once

#include "base/Math.h"
#include "base/RefVector.h"

namespace engine {
class Node;
}

class AirCraft;
class Bullet;
class Enemyies;
class Missile;
class Player;
class Items_BaoDan;
class Items_CaiLiao;
class Items_ChongCi;
class Items_HuDun;
class Items_JiHuo;
class Items_JiHuo_max;
class Items_ShuiJing;
class Items_YaoXiang;

/// The live bullets of a battle (one battle at a time: static lists that retain what they hold).
class BulletController {
public:
    /// reset(), then bullets go to `layer`.
    static void init(engine::Node* layer);
    /// Empties both bullet lists, the eight pick-up lists and the enemy list.
    static void reset();
    /// kind 0: a PlayerBullet, kind 5: an enemy Bullet, added to the bullet layer at z 1 at
    /// `position` with `vector` (points per second); null for any other kind or when the
    /// picture cannot be loaded.
    static Bullet* spawnBullet(int kind, const engine::Vec2& position, const engine::Vec2& vector,
                               int bulletType);
    /// Detaches the bullet and drops it from its list; nothing on an empty list.
    static void playerErase(Bullet* bullet);
    static void enemyErase(Bullet* bullet);

    static engine::RefVector<Bullet> playerBullets;
    static engine::RefVector<Bullet> enemyBullets;
    static engine::RefVector<Missile> _missilePool;
    static engine::Node* _bulletLayer;
    static bool _inited;
};

/// The live enemies, bosses and uncollected pick-ups of a battle.
class EnemyController {
public:
    static void init(engine::Node* layer);
    /// A new enemy in the live list and on the enemy layer; null when it cannot be made or
    /// there is no enemy layer (logged, naming "spawnEnemy").
    static Enemyies* spawnEnemy(int modelId, int colorType);
    /// Drops enemy `index` from the list and detaches it with its clean-up (its timers and
    /// actions stop), then resets it; the enemy is freed unless someone else holds it.
    static void erase(int index);
    /// Collects every pooled pick-up at once (the victory sequence).
    static void destoryItems();

    static engine::RefVector<AirCraft> enemies;
    static engine::RefVector<AirCraft> bosses;
    static engine::RefVector<Items_BaoDan> _items_BaoDan;
    static engine::RefVector<Items_ShuiJing> _items_ShuiJing;
    static engine::RefVector<Items_ChongCi> _items_ChongCi;
    static engine::RefVector<Items_CaiLiao> _items_CaiLiao;
    static engine::RefVector<Items_HuDun> _items_HuDun;
    static engine::RefVector<Items_JiHuo> _items_JiHuo;
    static engine::RefVector<Items_JiHuo_max> _items_JiHuo_max;
    static engine::RefVector<Items_YaoXiang> _items_YaoXiang;
    static engine::Node* _enemyLayer;
    static bool _inited;
};

/// Every contact rule of a battle, once per frame from the battle layer.
class GameController {
public:
    /// The play field in battle-layer coordinates: origin (-540, -1108.5), 1080 x 2217.
    static engine::Rect playField();
    /// One collision pass: dt in seconds (the frame time), `player` the hero (null: the
    /// passes that need a hero are skipped). Called by the battle layer every unpaused frame.
    static void update(float dt, Player* player);
    /// Empties every list of the three controllers (bosses and the missile pool included) and
    /// forgets both layers. The battle layer calls it when the battle ends; it also runs when
    /// the director is destroyed, so nothing is released after the engine is gone.
    static void clearAll();
};
