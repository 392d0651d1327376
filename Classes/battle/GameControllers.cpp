/*
 * Runs the battle's collision pass over static lists of bullets, enemies, bosses and pick-ups. The
 * spawn functions put a node in its list and on its layer; the erase functions take it out of
 * both. GameController::update goes through fixed steps each frame: gone enemies, bullet movement,
 * hits and contacts, pick-ups, bomb and dash. Bullets are walked through copies taken early in the
 * frame. An ordinary enemy whose health is brought to 0 by a bullet stays listed until the next
 * frame's first step, while a boss falls at once.
 */
#include "battle/GameControllers.h"

#include "base/Log.h"
#include "base/Random.h"
#include "base/RefPtr.h"
#include "battle/BattleZOrder.h"
#include "battle/Bosses.h"
#include "battle/Bullet.h"
#include "battle/Enemyies.h"
#include "battle/Missile.h"
#include "battle/Player.h"
#include "battle/PlayerBullet.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "effects/Effect.h"
#include "items/Items_BaoDan.h"
#include "items/Items_CaiLiao.h"
#include "items/Items_ChongCi.h"
#include "items/Items_HuDun.h"
#include "items/Items_JiHuo.h"
#include "items/Items_JiHuo_max.h"
#include "items/Items_ShuiJing.h"
#include "items/Items_YaoXiang.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"

// These lists hold references, so a node taken off its layer lives on until its list lets it go;
// the erase functions must do both.
engine::RefVector<Bullet> BulletController::playerBullets;
engine::RefVector<Bullet> BulletController::enemyBullets;
engine::RefVector<Missile> BulletController::_missilePool;
// A plain pointer that keeps nothing alive: it must be replaced or cleared before the layer is
// destroyed, and the same goes for _enemyLayer.
engine::Node* BulletController::_bulletLayer = nullptr;
bool BulletController::_inited = false;

engine::RefVector<AirCraft> EnemyController::enemies;
engine::RefVector<AirCraft> EnemyController::bosses;
engine::RefVector<Items_BaoDan> EnemyController::_items_BaoDan;
engine::RefVector<Items_ShuiJing> EnemyController::_items_ShuiJing;
engine::RefVector<Items_ChongCi> EnemyController::_items_ChongCi;
engine::RefVector<Items_CaiLiao> EnemyController::_items_CaiLiao;
engine::RefVector<Items_HuDun> EnemyController::_items_HuDun;
engine::RefVector<Items_JiHuo> EnemyController::_items_JiHuo;
engine::RefVector<Items_JiHuo_max> EnemyController::_items_JiHuo_max;
engine::RefVector<Items_YaoXiang> EnemyController::_items_YaoXiang;
engine::Node* EnemyController::_enemyLayer = nullptr;
bool EnemyController::_inited = false;

namespace {

constexpr int kMissileEnemy = 99; // missile placements fly as enemies but are not counted
// Enemies may sink to -1200, which is 91.5 points below the lower edge of playField at -1108.5,
// before they count as gone.
constexpr float kOffBottom = -1200;
constexpr float kShieldMargin = 100;
constexpr float kBossDebrisSpread = 300;
constexpr int kBossDebrisCount = 6;

SoundManager* sound() {
    return SoundManager::sharedSoundManager();
}

void post(const char* name) {
    engine::NotificationCenter::getInstance()->postNotification(name);
}

// Compares the raw positions, so both nodes need parents with the same origin and scale; otherwise
// the collision tests measure the wrong gap.
float distance(const engine::Node* a, const engine::Node* b) {
    return a->getPosition().distance(b->getPosition());
}

void explodeAt(const engine::Vec2& position) {
    if (!EnemyController::_enemyLayer) {
        return;
    }
    if (Effect* effect = Effect::create()) {
        effect->explode(EnemyController::_enemyLayer, position);
    }
}

/// The static lists hold engine nodes: they must be empty before the director and its
/// scheduler go, or their last release would reach an engine that no longer exists.
void registerTeardown() {
    // The flag adds the hook once, however many init and spawn calls come here.
    static bool registered = false;
    if (!registered) {
        registered = true;
        engine::Director::addTeardownHook([] { GameController::clearAll(); });
    }
}

template <class Item>
void dropItem(engine::RefVector<Item>& pool, Player* owner, const engine::Vec2& position) {
    Item* item = Item::create(owner);
    if (!item) {
        return; // create logged the missing animation; no drop this time
    }
    item->setStateNormal();
    item->showPosition(position);
    if (EnemyController::_enemyLayer) {
        EnemyController::_enemyLayer->addChild(item, battle_z::kItem);
    }
    pool.pushBack(item);
}

/// Drop code of an enemy: 1 crystal … 8 maximum fire power; anything else drops nothing.
void dropForCode(int itemType, Player* owner, const engine::Vec2& position) {
    // A new code needs its pool here and also in pickUps, destoryItems and
    // BulletController::reset, or its items are not collected or cleared with the others.
    switch (itemType) {
    case 1:
        dropItem(EnemyController::_items_ShuiJing, owner, position);
        break;
    case 2:
        dropItem(EnemyController::_items_CaiLiao, owner, position);
        break;
    case 3:
        dropItem(EnemyController::_items_BaoDan, owner, position);
        break;
    case 4:
        dropItem(EnemyController::_items_HuDun, owner, position);
        break;
    case 5:
        dropItem(EnemyController::_items_ChongCi, owner, position);
        break;
    case 6:
        dropItem(EnemyController::_items_YaoXiang, owner, position);
        break;
    case 7:
        dropItem(EnemyController::_items_JiHuo, owner, position);
        break;
    case 8:
        dropItem(EnemyController::_items_JiHuo_max, owner, position);
        break;
    default:
        break;
    }
}

/// Collects the latest-pooled item of `pool` within reach of the hero, at most one.
template <class Item> void collectOne(engine::RefVector<Item>& pool, Player* player) {
    float reach = Items_Base::getRadius() + player->getRadius();
    for (int i = static_cast<int>(pool.size()) - 1; i >= 0; --i) {
        // Keeps the item alive past eraseObject, since pickupNotification is still read from it.
        engine::RefPtr<Item> item(pool[static_cast<std::size_t>(i)]);
        if (distance(item.get(), player) <= reach) {
            item->destoryBaoDan();
            pool.eraseObject(item.get());
            post(item->pickupNotification());
            // Returning at once also means the loop does not touch the pool again after a handler
            // may have changed it.
            return;
        }
    }
}

template <class Item> void collectAll(engine::RefVector<Item>& pool) {
    while (!pool.empty()) {
        // The item leaves the pool before it is destroyed, so each turn shortens the pool and the
        // loop ends.
        engine::RefPtr<Item> item(pool.back());
        pool.popBack();
        item->destoryBaoDan();
    }
}

int modelIdOf(AirCraft* enemy) {
    auto* plane = dynamic_cast<Enemyies*>(enemy);
    // An AirCraft that is no Enemyies gives 0, which differs from 99, so it is counted.
    return plane ? plane->getModelId() : 0;
}

int itemTypeOf(AirCraft* enemy) {
    auto* plane = dynamic_cast<Enemyies*>(enemy);
    return plane ? plane->getItemType() : 0;
}

bool heroDown(const Player* player) {
    return player->getHeroState() == Player::kboom;
}

// Step 1: enemies that flew off the bottom or were brought to 0 last frame.
void removeGoneEnemies(Player* player) {
    LevelManager* level = LevelManager::sharedLevelManager();
    auto& enemies = EnemyController::enemies;
    // Backwards, so an erase shifts only entries already visited.
    for (int i = static_cast<int>(enemies.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(enemies.size())) {
            continue; // a notification handler emptied the list under us
        }
        engine::RefPtr<AirCraft> enemy(enemies[static_cast<std::size_t>(i)]);
        bool counted = modelIdOf(enemy.get()) != kMissileEnemy;
        // This test comes first: an enemy past the bottom with no health left counts as passed and
        // gives neither explosion nor drop.
        if (enemy->getPositionY() <= kOffBottom) {
            if (counted) {
                level->passedCount += 1;
                post(kGameLayerUpdateJinDuBlood);
            }
            EnemyController::erase(i);
        } else if (enemy->getHp() <= 0) {
            explodeAt(enemy->getPosition());
            dropForCode(itemTypeOf(enemy.get()), player, enemy->getPosition());
            if (counted) {
                level->killedCount += 1;
                post(kGameLayerUpdateJinDuBlood);
            }
            EnemyController::erase(i);
            sound()->effect_baozha01();
        }
    }
}

// Steps 2 and 3: bullets fly; those outside the play field go without a flash.
void moveBullets(const engine::RefVector<Bullet>& snapshot, float dt, void (*erase)(Bullet*)) {
    engine::Rect field = GameController::playField();
    for (int i = static_cast<int>(snapshot.size()) - 1; i >= 0; --i) {
        Bullet* bullet = snapshot[static_cast<std::size_t>(i)];
        // The test uses the position before the move, so a bullet leaving the field is erased one
        // frame later: at y 1100 with 900 points per second and dt 1/60 it moves 15 to 1115, and
        // the next pass finds it above 1108.5.
        if (field.containsPoint(bullet->getPosition())) {
            bullet->setPosition(bullet->getPosition() + bullet->getVector() * dt);
        } else {
            erase(bullet);
        }
    }
}

// Step 4: at most one hero bullet per boss per frame.
void hitBosses(const engine::RefVector<Bullet>& heroBullets, Player* player) {
    auto& bosses = EnemyController::bosses;
    for (int b = static_cast<int>(bosses.size()) - 1; b >= 0; --b) {
        if (b >= static_cast<int>(bosses.size())) {
            continue;
        }
        // Holds the boss through the handlers and through its removal from the list below.
        engine::RefPtr<AirCraft> boss(bosses[static_cast<std::size_t>(b)]);
        Bullet* hit = nullptr;
        for (int i = static_cast<int>(heroBullets.size()) - 1; i >= 0 && !hit; --i) {
            Bullet* bullet = heroBullets[static_cast<std::size_t>(i)];
            // With a boss radius of 60 and a bullet radius of 10 the hit distance is 70. The
            // newest bullet within reach is taken, as the walk starts at the back.
            if (distance(bullet, boss.get()) <= bullet->getRadius() + boss->getRadius()) {
                hit = bullet;
            }
        }
        if (!hit) {
            continue;
        }
        boss->setHp(boss->getHp() - hit->getDamage());
        post(kGameLayerUpdateBossoBlood);
        if (boss->getHp() > 0) {
            sound()->effect_bullet_hit();
            hit->destroyEffect();
            BulletController::playerErase(hit);
            continue;
        }
        engine::Vec2 at = boss->getPosition();
        for (int k = 0; k < kBossDebrisCount; ++k) {
            // Two statements: the draws keep their order on every compiler.
            float dx = kBossDebrisSpread * engine::random::rand01();
            float dy = kBossDebrisSpread * engine::random::rand01();
            explodeAt(at + engine::Vec2(dx, dy));
        }
        hit->destroyEffect();
        sound()->effect_baozha01();
        BulletController::playerErase(hit);
        // Off the list before it falls, so no later step or frame can hit it, or crash the hero
        // into it, while it tumbles.
        bosses.eraseObject(boss.get());
        if (auto* fallen = dynamic_cast<Bosses*>(boss.get())) {
            fallen->boom();
        } else {
            boss->die();
        }
        dropItem(EnemyController::_items_CaiLiao, player, at);
    }
}

// Step 5: a boss body destroys an unshielded hero.
void bossBodies(Player* player) {
    if (heroDown(player) || player->isProtected() || player->isDashing()) {
        return;
    }
    auto& bosses = EnemyController::bosses;
    // The condition looks at the hero again before each boss, so a hero already down is not
    // destroyed a second time.
    for (int b = static_cast<int>(bosses.size()) - 1; b >= 0 && !heroDown(player); --b) {
        AirCraft* boss = bosses[static_cast<std::size_t>(b)];
        if (distance(boss, player) <= boss->getRadius() + player->getRadius()) {
            sound()->effect_hero_pengzhuang();
            player->boom();
        }
    }
}

// Step 6: every overlapping hero bullet hits every enemy it overlaps.
void hitEnemies(const engine::RefVector<Bullet>& heroBullets) {
    auto& enemies = EnemyController::enemies;
    for (int e = static_cast<int>(enemies.size()) - 1; e >= 0; --e) {
        if (e >= static_cast<int>(enemies.size())) {
            continue;
        }
        AirCraft* enemy = enemies[static_cast<std::size_t>(e)];
        for (int i = static_cast<int>(heroBullets.size()) - 1; i >= 0; --i) {
            Bullet* bullet = heroBullets[static_cast<std::size_t>(i)];
            // The copy still holds bullets spent on a boss or another enemy in this frame, so one
            // bullet can hurt several overlapping targets.
            if (distance(bullet, enemy) <= bullet->getRadius() + enemy->getRadius()) {
                // Health may go below 0: 15 hit twice for 10 ends at -5. The enemy stays in the
                // list until removeGoneEnemies handles it in the next frame.
                enemy->setHp(enemy->getHp() - bullet->getDamage());
                sound()->effect_bullet_hit();
                bullet->destroyEffect();
                BulletController::playerErase(bullet);
            }
        }
    }
}

// Step 7: rams of the shield or dash, and bodies that hit an unshielded hero.
void enemiesNearHero(Player* player) {
    auto& enemies = EnemyController::enemies;
    for (int e = static_cast<int>(enemies.size()) - 1; e >= 0 && !heroDown(player); --e) {
        if (e >= static_cast<int>(enemies.size())) {
            continue;
        }
        AirCraft* enemy = enemies[static_cast<std::size_t>(e)];
        float d = distance(enemy, player);
        float r = enemy->getRadius() + player->getRadius();
        bool shielded = player->isProtected() || player->isDashing();
        // An enemy radius of 30 and a hero radius of 30 give a body contact at 60 and a shield
        // reach of 160.
        if (d <= r + kShieldMargin && shielded) {
            enemy->hurt(enemy->getHp());
            return; // one ram per frame
        }
        if (d <= r && !shielded) {
            sound()->effect_hero_pengzhuang();
            player->boom();
        }
    }
}

// Step 8: enemy bullets on the hero: absorbed, dodged or taken.
void enemyBulletsOnHero(const engine::RefVector<Bullet>& enemyBullets, Player* player) {
    for (int i = static_cast<int>(enemyBullets.size()) - 1; i >= 0; --i) {
        Bullet* bullet = enemyBullets[static_cast<std::size_t>(i)];
        float d = distance(bullet, player);
        float r = bullet->getRadius() + player->getRadius();
        bool shielded = player->isProtected() || player->isDashing();
        if (d <= r + kShieldMargin && shielded) {
            sound()->effect_bullet_proteced();
            bullet->destroyEffect();
            BulletController::enemyErase(bullet);
        }
        // A bullet absorbed in the outer margin ends its turn here; one absorbed within the summed
        // radii goes on to the return below, which ends the walk for this frame.
        if (d > r) {
            continue;
        }
        if (heroDown(player) || shielded) {
            return;
        }
        // k runs from 1 to 100, so a dodge rate of 5 avoids the hit for k = 1 to 5, five cases in
        // a hundred; a rate of 0 never dodges and 100 always does.
        int k = 1 + static_cast<int>(engine::random::next31() % 100);
        if (k <= player->getDodgeRate()) {
            sound()->effect_hero_miss();
            bullet->missEffect();
            BulletController::enemyErase(bullet);
            // A dodge ends the walk, so the remaining bullets wait for the next frame, while a hit
            // the hero survives lets the walk go on.
            return;
        }
        player->hurt(bullet->getDamage() * (1 - player->getDamageReduction() / 100));
        post(kPlayerMinusAttack);
        sound()->effect_hero_attacked();
        if (player->getHp() <= 0) {
            explodeAt(bullet->getPosition());
            bullet->destroyEffect();
            BulletController::enemyErase(bullet);
            player->boom();
            return;
        }
        bullet->destroyEffect();
        BulletController::enemyErase(bullet);
    }
}

// Step 9: at most one pick-up of each kind per frame, in this order.
void pickUps(Player* player) {
    collectOne(EnemyController::_items_BaoDan, player);
    collectOne(EnemyController::_items_ShuiJing, player);
    collectOne(EnemyController::_items_ChongCi, player);
    collectOne(EnemyController::_items_CaiLiao, player);
    collectOne(EnemyController::_items_HuDun, player);
    collectOne(EnemyController::_items_JiHuo, player);
    collectOne(EnemyController::_items_JiHuo_max, player);
    collectOne(EnemyController::_items_YaoXiang, player);
}

// Step 10: the bomb clears every enemy and enemy bullet (bosses take their own bomb damage).
void bomb(const engine::RefVector<Bullet>& enemyBullets) {
    // A copy, so the walk stays valid if die() changes the enemy list.
    engine::RefVector<AirCraft> live = EnemyController::enemies;
    for (AirCraft* enemy : live) {
        enemy->die();
    }
    for (int i = static_cast<int>(enemyBullets.size()) - 1; i >= 0; --i) {
        Bullet* bullet = enemyBullets[static_cast<std::size_t>(i)];
        bullet->destroyEffect();
        BulletController::enemyErase(bullet);
    }
}

// Step 11: while dashing, the field falls behind the hero.
void dash(float step) {
    // The step is applied once a frame without dt: 20 takes an enemy from y 300 to 280. Bosses,
    // hero bullets and items are not moved here.
    for (AirCraft* enemy : EnemyController::enemies) {
        enemy->setPositionY(enemy->getPositionY() - step);
    }
    for (Bullet* bullet : BulletController::enemyBullets) {
        bullet->setPositionY(bullet->getPositionY() - step);
    }
}

void eraseBullet(engine::RefVector<Bullet>& list, Bullet* bullet) {
    // With an empty list nothing is done at all, so a bullet still on its layer stays there.
    if (list.empty() || !bullet) {
        return;
    }
    // Once the bullet has left its parent, the list may hold the last reference; this one keeps
    // the pointer valid to the end of the function.
    engine::RefPtr<Bullet> keep(bullet);
    bullet->removeFromParentAndCleanup(true);
    list.eraseObject(bullet);
}

} // namespace

// --- BulletController --------------------------------------------------------------------

void BulletController::init(engine::Node* layer) {
    registerTeardown();
    // reset clears _bulletLayer along with the enemy and item lists, so the layer is set after it,
    // and enemies have to be spawned after this call to stay listed.
    reset();
    _bulletLayer = layer;
}

void BulletController::reset() {
    _inited = false;
    _bulletLayer = nullptr;
    playerBullets.clear();
    enemyBullets.clear();
    EnemyController::_items_BaoDan.clear();
    EnemyController::_items_ShuiJing.clear();
    EnemyController::_items_ChongCi.clear();
    EnemyController::_items_CaiLiao.clear();
    EnemyController::_items_HuDun.clear();
    EnemyController::_items_JiHuo.clear();
    EnemyController::_items_JiHuo_max.clear();
    EnemyController::_items_YaoXiang.clear();
    // Bosses, missiles and the enemy layer are left alone here; clearAll drops those too.
    EnemyController::enemies.clear();
}

Bullet* BulletController::spawnBullet(int kind, const engine::Vec2& position,
                                      const engine::Vec2& vector, int bulletType) {
    Bullet* bullet = nullptr;
    if (kind == GameEntity::kHeroBullet) {
        bullet = PlayerBullet::create(bulletType);
    } else if (kind == GameEntity::kEnemyBullet) {
        bullet = Bullet::create(bulletType);
    }
    if (!bullet) {
        return nullptr;
    }
    // The hook has to be in place before a list holds its first node, even when init was not
    // called.
    registerTeardown();
    (kind == GameEntity::kHeroBullet ? playerBullets : enemyBullets).pushBack(bullet);
    // Without a layer the bullet is still listed, so it moves and collides but is not drawn.
    if (_bulletLayer) {
        _bulletLayer->addChild(bullet, battle_z::kBullet);
    }
    bullet->setPosition(position);
    bullet->setVector(vector);
    return bullet;
}

void BulletController::playerErase(Bullet* bullet) {
    eraseBullet(playerBullets, bullet);
}

void BulletController::enemyErase(Bullet* bullet) {
    eraseBullet(enemyBullets, bullet);
}

// --- EnemyController ---------------------------------------------------------------------

void EnemyController::init(engine::Node* layer) {
    registerTeardown();
    _enemyLayer = layer;
    _inited = true;
}

Enemyies* EnemyController::spawnEnemy(int modelId, int colorType) {
    if (!_enemyLayer) {
        engine::log("assertion failed: spawnEnemy needs an enemy layer (EnemyController::init)");
        return nullptr;
    }
    Enemyies* enemy = Enemyies::create(modelId, colorType);
    if (!enemy) {
        return nullptr;
    }
    registerTeardown();
    enemies.pushBack(enemy);
    _enemyLayer->addChild(enemy);
    return enemy;
}

void EnemyController::erase(int index) {
    // Silent, because a notification handler may have cleared the list between finding the index
    // and erasing it; a wrong index into a filled list is logged instead.
    if (enemies.empty()) {
        return;
    }
    if (index < 0 || index >= static_cast<int>(enemies.size())) {
        engine::log("EnemyController::erase: no enemy %d of %zu", index, enemies.size());
        return;
    }
    // Needed because the list and the parent both let go of the enemy before reset is called on
    // it.
    engine::RefPtr<AirCraft> enemy(enemies[static_cast<std::size_t>(index)]);
    enemy->unscheduleAllCallbacks();
    enemies.erase(static_cast<std::size_t>(index));
    // With its clean-up: the flight path repeats for ever, and a running action keeps its
    // node alive in the action manager long after the battle.
    enemy->removeFromParentAndCleanup(true);
    enemy->reset();
}

void EnemyController::destoryItems() {
    collectAll(_items_BaoDan);
    collectAll(_items_ShuiJing);
    collectAll(_items_ChongCi);
    collectAll(_items_CaiLiao);
    collectAll(_items_HuDun);
    collectAll(_items_JiHuo);
    collectAll(_items_JiHuo_max);
    collectAll(_items_YaoXiang);
}

// --- GameController ----------------------------------------------------------------------

engine::Rect GameController::playField() {
    // Origin, then size: x runs from -540 to 540 and y from -1108.5 to 1108.5.
    return engine::Rect(-540, -1108.5f, 1080, 2217);
}

void GameController::clearAll() {
    // Empties the bullets, items and ordinary enemies; the rest follows below. Clearing
    // _enemyLayer also makes explodeAt and the bullet marks do nothing until the next
    // EnemyController::init.
    BulletController::reset();
    BulletController::_missilePool.clear();
    EnemyController::bosses.clear();
    EnemyController::_enemyLayer = nullptr;
    EnemyController::_inited = false;
}

void GameController::update(float dt, Player* player) {
    LevelManager* level = LevelManager::sharedLevelManager();
    engine::RefPtr<Player> hero(player); // a handler may drop the battle's hold on it

    // Runs first, so enemies brought to 0 in the last frame are gone before bullets and the hero
    // are tested against them.
    removeGoneEnemies(player);

    // Removals during the walks below leave these copies alone.
    engine::RefVector<Bullet> enemySnapshot = BulletController::enemyBullets;
    moveBullets(enemySnapshot, dt, &BulletController::enemyErase);
    engine::RefVector<Bullet> heroSnapshot = BulletController::playerBullets;
    moveBullets(heroSnapshot, dt, &BulletController::playerErase);

    // Comes before the boss contact test, so a boss shot down in this frame can no longer destroy
    // the hero.
    hitBosses(heroSnapshot, player);
    // Without a hero the contact and pick-up steps are skipped; bullets still fly and hit.
    if (player) {
        bossBodies(player);
    }
    hitEnemies(heroSnapshot);
    if (player) {
        enemiesNearHero(player);
        enemyBulletsOnHero(enemySnapshot, player);
        pickUps(player);
    }
    // Read after the pick-ups, so a flag raised by a handler earlier in this pass acts in the same
    // frame. Nothing here clears it: as long as it is set, the bomb step runs every frame.
    if (level->bombActive) {
        bomb(enemySnapshot);
    }
    if (level->dashActive) {
        dash(static_cast<float>(level->scrollStep));
    }
}
