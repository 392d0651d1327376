/*
 * Plays the two shake actions that the shared manager hands out on a plain node and follows the
 * node frame by frame. In each of eight runs, two cases under four seeds, the node has to swing
 * along a diagonal by at most 15 units and be back at its start on the last frame. The manager has
 * to exist before a fixture counts objects, hence the suite set-up.
 */
#include "battle/AIActionManager.h"

#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include "actions/Action.h"
#include "base/Random.h"
#include "core/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ScreenShake : public EngineFixture {
protected:
    // The manager lives for the whole process; made before the fixture counts objects.
    static void SetUpTestSuite() { AIActionManager::sharedAIActionManager(); }
};

struct ShakeCase {
    const char* name;
    bool menu;
    float duration;
};

TEST_F(ScreenShake, EndsWhereItStartedAfterItsDuration) {
    const std::vector<ShakeCase> cases = {{"short", false, 0.08f}, {"menu", true, 0.56f}};
    engine::Scene* scene = runScene();
    for (long seed : {1L, 2L, 3L, 4L}) {
        for (const ShakeCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            engine::random::seed(seed);
            engine::Node* node = engine::Node::create();
            node->setPosition(100, 200);
            scene->addChild(node);
            AIActionManager* manager = AIActionManager::sharedAIActionManager();
            testsupport::LogCapture log;
            engine::Action* action = node->runAction(c.menu ? manager->pingmuHuangDong_menu()
                                                            : manager->pingmuHuangDong());
            EXPECT_EQ(log.lines, std::vector<std::string>{}) << "its draw is a debug line";
            float farthest = 0;
            // Nearest whole frame at 60 a second: 0.08 s is 4.8 and gives 5, 0.56 s is 33.6 and
            // gives 34. The loop steps all but the last, which is stepped alone further down.
            int frames = static_cast<int>(std::lround(c.duration * 60));
            for (int i = 0; i < frames - 1; ++i) {
                stepFrames(1);
                farthest = std::max(farthest, std::fabs(node->getPositionX() - 100));
                EXPECT_NEAR(node->getPositionX() - 100, node->getPositionY() - 200, 1e-3f)
                    << "the shake moves along the diagonal";
            }
            EXPECT_FALSE(action->isDone()) << "still shaking one frame before its end";
            EXPECT_GT(farthest, 0.0f);
            EXPECT_LE(farthest, 15.0f + 1e-3f);
            stepFrames(1);
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
            EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
            EXPECT_FLOAT_EQ(node->getPositionY(), 200.0f);
            // Empties the scene so that the next run starts with its own node only.
            scene->removeAllChildren();
        }
    }
}

} // namespace
