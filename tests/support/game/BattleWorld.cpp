/*
 * Runs real battles headless on small hand-made levels. A seeded save is made once per suite and
 * copied into each test's own folder before the game launches. startLevel turns waves into JSON,
 * writes them as the file of level 1 and hands over to startBattle, which stores the level choice,
 * builds the battle scene and makes it the running one. Tests then step frames and look at the
 * layer, the recorded sounds and the collected posts.
 */
#include "support/game/BattleWorld.h"

#include "battle/GameLayer.h"
#include "battle/GameScene.h"
#include "storage/LevelManager.h"
#include "vocabulary/Notifications.h"

#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/NotificationCenter.h"
#include "scene/Scene.h"

#include <algorithm>

namespace battleworld {

namespace {

// One movement: straight down 3000 points in 1 s, so every enemy leaves the field quickly.
// One bullet pattern of one shot, one of two shots a second apart (a boss can repeat it).
const char* const kActions =
    "{\"layers\":[{\"name\":\"1\",\"objects\":[{\"x\":0,\"y\":0,\"polyline\":"
    "[{\"x\":0,\"y\":0},{\"x\":0,\"y\":-3000}]}]}]}";
const char* const kBullets =
    "{\"layers\":[{\"name\":\"1\",\"objects\":[{\"x\":0,\"y\":100}]},"
    "{\"name\":\"1\",\"objects\":[{\"x\":0,\"y\":100},{\"x\":0,\"y\":0}]}]}";

} // namespace

// Adds the quotes only and escapes nothing, so text with a quote or a backslash in it would break
// the JSON.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string levelJson(const std::vector<Wave>& waves) {
    std::string json = "{\"layers\":[";
    for (std::size_t w = 0; w < waves.size(); ++w) {
        const Wave& wave = waves[w];
        json += w ? "," : "";
        json += "{\"name\":" + quoted(wave.kind);
        // An ordinary wave gets no "properties" key at all, not one with an empty file name.
        if (!wave.file.empty()) {
            json += ",\"properties\":{\"file\":" + quoted(wave.file) + "}";
        }
        json += ",\"objects\":[";
        for (std::size_t i = 0; i < wave.placements.size(); ++i) {
            const Placement& p = wave.placements[i];
            // Looks at the characters only: "-12.5" is written bare, while "12a" and the empty
            // string are quoted.
            auto number = [](const std::string& text) {
                return text.find_first_not_of("0123456789.-") == std::string::npos && !text.empty()
                           ? text
                           : quoted(text);
            };
            json += i ? "," : "";
            json +=
                "{\"x\":" + number(p.x) + ",\"y\":" + number(p.y) +
                ",\"properties\":{\"enemyID\":" + quoted(p.enemyID) +
                ",\"enemyColor\":" + quoted(p.enemyColor) + ",\"AIAction\":" + quoted(p.AIAction) +
                ",\"BulletAction\":" + quoted(p.BulletAction) + ",\"Health\":" + quoted(p.Health) +
                ",\"Attack\":\"1\",\"ItemsGrade\":" + quoted(p.ItemsGrade) +
                ",\"distance\":\"1\"}}";
        }
        json += "]}";
    }
    return json + "]}";
}

void BattleLayer::SetUpTestSuite() {
    SeededSave::make();
}

void BattleLayer::TearDownTestSuite() {
    SeededSave::drop();
}

void BattleLayer::SetUp() {
    // The save and both tables have to be on disk before the launch below is given their folders.
    SeededSave::copyTo(writable);
    testsupport::writeFile(fixture.file("action.json"), kActions);
    testsupport::writeFile(fixture.file("bullettype.json"), kBullets);
    game = std::make_unique<GameLaunch>(
        writable.path(), std::vector<std::string>{fixture.path(), VANTOR_TEST_ASSETS});
    ASSERT_TRUE(game->launch());
    engine::AudioEngine::setBackend(audio);
    // The callback captures this fixture, so TearDown has to remove it before the object dies.
    engine::NotificationCenter::getInstance()->addObserver(
        this, kSkillButtonHuDunCallbackCooldown,
        [this](engine::Ref*) { posts.push_back(kSkillButtonHuDunCallbackCooldown); });
}

void BattleLayer::TearDown() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

LevelManager* BattleLayer::lm() {
    return LevelManager::sharedLevelManager();
}

void BattleLayer::startLevel(const std::vector<Wave>& waves, std::function<void()> beforeStart) {
    testsupport::writeFile(fixture.file("wav01.json"), levelJson(waves));
    startBattle(1, 10, std::move(beforeStart));
}

// A failed ASSERT returns from this method only. The calling test goes on, and `layer` may then
// still be null.
void BattleLayer::startBattle(int level, int guideStage, std::function<void()> beforeStart) {
    lm()->gConfig_setLevelType(1);
    lm()->gConfig_setCurrentLevel(level);
    lm()->gConfig_setNewuserguideType(guideStage);
    engine::Scene* scene = GameScene::createScene();
    ASSERT_NE(scene, nullptr);
    auto* holder = dynamic_cast<GameScene*>(scene->getChildByName("GameScene"));
    ASSERT_NE(holder, nullptr);
    layer = holder->getGameLayer();
    ASSERT_NE(layer, nullptr);
    if (beforeStart) {
        beforeStart();
    }
    engine::Director::getInstance()->replaceScene(scene);
    // Read after beforeStart has run, so a distance changed there counts as part of the starting
    // value.
    startDistance = layer->getDistance();
}

std::string BattleLayer::runningScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return "";
    }
    // The first child with a name decides; unnamed children are passed over. No running scene and
    // no named child both give an empty string.
    for (engine::Node* child : scene->getChildren()) {
        if (!child->getName().empty()) {
            return child->getName();
        }
    }
    return "";
}

bool BattleLayer::played(const std::string& effect) const {
    // Kept in a local so that both iterators come from the same container.
    auto effects = audio->playedEffects();
    return std::find(effects.begin(), effects.end(), effect) != effects.end();
}

} // namespace battleworld
