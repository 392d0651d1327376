/*
 * Checks the table that builds screens by name: what it accepts, what it refuses with a log line,
 * and that the game's own screens are in it.
 */
#include "shell/SceneRegistry.h"

#include "support/EngineFixture.h"
#include "support/LogCapture.h"

#include "scene/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class SceneRegistryTest : public EngineFixture {
protected:
    // The registry is one shared instance, so screens left in it would show up in the next test.
    void TearDown() override {
        SceneRegistry::getInstance().clear();
        EngineFixture::TearDown();
    }
};

} // namespace

TEST_F(SceneRegistryTest, BuildsRegisteredScreensAndRefusesTheRest) {
    SceneRegistry& registry = SceneRegistry::getInstance();
    int built = 0;
    registry.registerScene("Zeta", [&] {
        ++built;
        return Scene::create();
    });
    // A builder that returns null is accepted here; the failure shows only when createScene calls
    // it.
    registry.registerScene("Alpha", [] { return static_cast<Scene*>(nullptr); });
    testsupport::LogCapture log;
    registry.registerScene("", [] { return Scene::create(); });
    registry.registerScene("Empty", nullptr);
    // One line for the empty name and one for the null builder; neither reaches names(), which
    // lists Alpha first although Zeta was registered first.
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"Alpha", "Zeta"}));

    EXPECT_NE(registry.createScene("Zeta"), nullptr);
    EXPECT_NE(registry.createScene("Zeta"), nullptr);
    EXPECT_EQ(built, 2) << "every call builds a fresh scene";
    EXPECT_EQ(registry.createScene("Alpha"), nullptr);
    EXPECT_TRUE(log.contains("the screen Alpha could not be built"));
    EXPECT_EQ(registry.createScene("Nope"), nullptr);
    EXPECT_TRUE(log.contains("no screen named Nope"));

    registry.registerScene("Alpha", [] { return Scene::create(); });
    EXPECT_NE(registry.createScene("Alpha"), nullptr) << "a second registration replaces";
}

TEST_F(SceneRegistryTest, TheGameRegistersItsStandaloneScreens) {
    registerGameScenes();
    // The second call shows that registering again leaves the screens in place.
    registerGameScenes();
    SceneRegistry& registry = SceneRegistry::getInstance();
    for (const char* name : {"ShanPingLayer", "MainScene", "PlaneConfigScene"}) {
        EXPECT_TRUE(registry.hasScene(name)) << name;
    }
}
