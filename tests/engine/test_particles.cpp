/*
 * Checks the particle system from reading its settings out of a property list file to the vertices
 * it hands to the renderer. The fixture provides a running scene, a temporary directory as search
 * path and a fixed random seed. Simulation tests build a ParticleConfig, put the system into the
 * scene with stage(), advance it with stepFrames() at a sixtieth of a second per frame, and
 * compare counts, positions or vertices with values worked out by hand. Loading tests write small
 * files with writeAsset() and read the messages caught by LogCapture.
 */
#include "base/Plist.h"
#include "base/Random.h"
#include "base/RefPtr.h"
#include "core/FileUtils.h"
#include "render/Renderer.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Texture2D.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// A particle file whose root dictionary holds `keys`.
std::string particleFile(const std::string& keys) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + keys +
           "</dict>\n</plist>\n";
}

std::string real(const char* key, double value) {
    // std::to_string writes six decimals, so 0.75 becomes 0.750000 and anything much below a
    // millionth would turn into zero.
    return std::string("<key>") + key + "</key><real>" + std::to_string(value) + "</real>\n";
}

std::string text(const char* key, const char* value) {
    return std::string("<key>") + key + "</key><string>" + value + "</string>\n";
}

// Centre of each drawn quad (four vertices per particle), in design coordinates.
std::vector<Vec2> quadCentres(const Renderer& renderer) {
    // Vertices 0 and 3 of a quad are opposite corners, so their midpoint is the centre however the
    // quad is turned. The result is meaningful only if the renderer holds nothing but quads.
    std::vector<Vec2> centres;
    const auto& v = renderer.vertices();
    // Adding 3 to i, rather than subtracting from the unsigned size, keeps the test correct for an
    // empty list and skips an incomplete quad.
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
        centres.emplace_back((v[i].x + v[i + 3].x) / 2, (v[i].y + v[i + 3].y) / 2);
    }
    return centres;
}

class ParticleTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because runScene() below needs the engine it sets up.
        EngineFixture::SetUp();
        // A fresh FileUtils has no search paths from earlier tests, so names resolve against this
        // test's directory.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->addSearchPath(dir.path());
        // Tests with variance then draw the same numbers on each run, whatever ran before them.
        random::seed(7);
        _scene = runScene();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Drops the search path that points into dir, so that it does not reach the next test.
        FileUtils::destroyInstance();
    }

    void writeAsset(const std::string& name, const std::string& bytes) {
        // Names such as "effect/fire.plist" contain a folder that has to exist before the file can
        // be written.
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        testsupport::writeFile(dir.file(name), bytes);
    }

    // Still particles that live long: counting and placing them is then exact.
    static ParticleConfig stillConfig(int maxParticles, float rate) {
        // With a life of 100 s no particle dies within the second or two that a test runs, and
        // with speed 0 each stays where it was born. The count is then rate times time, up to
        // maxParticles.
        ParticleConfig config;
        config.maxParticles = maxParticles;
        config.emissionRate = rate;
        config.life = 100;
        config.speed = 0;
        config.startSize = 10;
        return config;
    }

    // Adds `node` to the running scene and returns the scene.
    Scene* stage(Node* node) {
        // Returning the scene lets a test visit it or take the node out again without reaching for
        // the private member.
        _scene->addChild(node);
        return _scene;
    }

    TempDir dir;

private:
    Scene* _scene = nullptr;
};

TEST_F(ParticleTest, FileKeysBecomeTheSettings) {
    // The numbers differ from one another, so a key stored in the wrong field shows up. One blend
    // factor is given by name and the other by number, and positionVarianceY is left out to see it
    // stay 0.
    writeAsset(
        "effect/fire.plist",
        particleFile("<key>maxParticles</key><integer>40</integer>\n" + real("emissionRate", 20) +
                     real("duration", 1.5) + real("life", 0.75) + real("lifeVariance", 0.25) +
                     real("speed", 80) + real("speedVariance", 10) + real("angle", 270) +
                     real("angleVariance", 15) + real("gravityX", 5) + real("gravityY", -50) +
                     real("radialAccel", 3) + real("tangentialAccel", -4) + real("startSize", 24) +
                     real("endSize", 4) + real("positionVarianceX", 7) +
                     "<key>startColor</key><dict><key>red</key><real>1</real>"
                     "<key>green</key><real>0.5</real><key>blue</key><real>0</real>"
                     "<key>alpha</key><real>1</real></dict>\n"
                     "<key>endColor</key><dict><key>alpha</key><real>0</real></dict>\n" +
                     text("blendSource", "ONE") +
                     "<key>blendDestination</key><integer>1</integer>\n" +
                     text("positionType", "grouped")));
    LogCapture log;
    ParticleSystem* system = ParticleSystem::create("effect/fire.plist");
    ASSERT_NE(system, nullptr);
    // The message after << is evaluated only when the check fails, and then lines has a first
    // entry to print.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    const ParticleConfig& c = system->getConfig();
    EXPECT_EQ(system->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 20);
    EXPECT_FLOAT_EQ(system->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(c.life, 0.75f);
    EXPECT_FLOAT_EQ(c.lifeVariance, 0.25f);
    EXPECT_FLOAT_EQ(c.speed, 80);
    EXPECT_FLOAT_EQ(c.angle, 270);
    EXPECT_FLOAT_EQ(c.angleVariance, 15);
    EXPECT_EQ(c.gravity, Vec2(5, -50));
    EXPECT_FLOAT_EQ(c.radialAccel, 3);
    EXPECT_FLOAT_EQ(c.tangentialAccel, -4);
    EXPECT_FLOAT_EQ(c.startSize, 24);
    EXPECT_FLOAT_EQ(c.endSize, 4);
    EXPECT_EQ(c.positionVariance, Vec2(7, 0));
    EXPECT_EQ(c.startColor, Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(c.endColor, Color4F(1, 1, 1, 0)); // components not given keep their defaults
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ADDITIVE_ONE);
    EXPECT_EQ(system->getPositionType(), ParticlePositionType::GROUPED);
    // No picture named: the generated dot.
    ASSERT_NE(system->getTexture(), nullptr);
    // The middle of the generated dot is nearly opaque while its corner is fully transparent.
    EXPECT_GT(system->getTexture()->getPixel(16, 16).a, 200);
    EXPECT_EQ(system->getTexture()->getPixel(0, 0).a, 0);
}

TEST_F(ParticleTest, BlendFactorsByNameOrGlNumber) {
    struct Case {
        std::string object;
        bool ok;
        BlendFactor factor;
    };
    // Names must match in upper case, and numbers count only as integers: 1 is accepted as
    // <integer> but refused as <real>. 772 shows that an integer outside the four listed ones is
    // refused as well.
    const Case cases[] = {
        {"<string>ZERO</string>", true, BlendFactor::ZERO},
        {"<string>ONE</string>", true, BlendFactor::ONE},
        {"<string>SRC_ALPHA</string>", true, BlendFactor::SRC_ALPHA},
        {"<string>ONE_MINUS_SRC_ALPHA</string>", true, BlendFactor::ONE_MINUS_SRC_ALPHA},
        {"<integer>0</integer>", true, BlendFactor::ZERO},
        {"<integer>1</integer>", true, BlendFactor::ONE},
        {"<integer>770</integer>", true, BlendFactor::SRC_ALPHA},
        {"<integer>771</integer>", true, BlendFactor::ONE_MINUS_SRC_ALPHA},
        {"<integer>772</integer>", false, BlendFactor::ZERO},
        {"<string>one</string>", false, BlendFactor::ZERO},
        {"<real>1</real>", false, BlendFactor::ZERO},
        {"<true/>", false, BlendFactor::ZERO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        PlistValue value = PlistValue::fromString("<plist>" + c.object + "</plist>");
        BlendFactor factor = BlendFactor::ZERO;
        EXPECT_EQ(ParticleConfig::parseBlendFactor(value, factor), c.ok);
        // After a refusal the content of factor is left unchecked, so those rows carry ZERO just
        // to fill the field.
        if (c.ok) {
            EXPECT_EQ(factor, c.factor);
        }
    }
}

TEST_F(ParticleTest, BrokenFilesGiveNullOrDefaultsAndALogLineNamingTheFile) {
    struct Case {
        const char* name;
        std::string bytes; // empty: the file is not written at all
        bool created;
        const char* logged;
    };
    // The first four rows fail as a whole and give null; in the others one bad value is logged and
    // the rest loads. 9223372036854775807 fits a signed 64-bit integer but not an int, and 1e300
    // fits a double but not a float, whose limit is about 3.4e38, so both must be caught before
    // narrowing.
    const Case cases[] = {
        {"missing.plist", "", false, "not found"},
        {"garbage.plist", "not a property list", false, "not XML"},
        {"array.plist", "<plist><array/></plist>", false, "does not hold a dictionary"},
        {"data.plist", particleFile("<key>texture</key><data>AA==</data>"), false, "not supported"},
        {"word.plist", particleFile(text("life", "long")), true, "\"life\""},
        {"negative.plist", particleFile(real("life", -2)), true, "\"life\""},
        {"huge.plist", particleFile("<key>maxParticles</key><integer>99999999</integer>"), true,
         "\"maxParticles\""},
        {"past_int.plist",
         particleFile("<key>maxParticles</key><integer>9223372036854775807</integer>"), true,
         "\"maxParticles\""},
        {"past_float.plist", particleFile("<key>speed</key><real>1e300</real>"), true, "\"speed\""},
        {"past_float_text.plist", particleFile(text("startSize", "1e39")), true, "\"startSize\""},
        {"colour.plist", particleFile(text("startColor", "red")), true, "\"startColor\""},
        {"channel.plist",
         particleFile("<key>endColor</key><dict><key>red</key><real>3</real></dict>"), true,
         "\"red\""},
        {"blend.plist", particleFile(text("blendSource", "LIGHTER")), true, "\"blendSource\""},
        {"type.plist", particleFile(text("positionType", "orbit")), true, "\"positionType\""},
        {"picture.plist", particleFile(text("texture", "nowhere.png")), true, "nowhere.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) {
            writeAsset(c.name, c.bytes);
        }
        // Made anew for each row, so a message from an earlier file cannot satisfy this one.
        LogCapture log;
        ParticleSystem* system = ParticleSystem::create(c.name);
        EXPECT_EQ(system != nullptr, c.created);
        // Guards the lines[0] below. An ASSERT leaves the whole test, so the remaining rows are
        // not run after it fails.
        ASSERT_FALSE(log.lines.empty());
        EXPECT_TRUE(log.contains(c.name)) << log.lines[0];
        EXPECT_TRUE(log.contains(c.logged)) << log.lines[0];
        if (system) {
            // The bad key kept its default and the system still works.
            EXPECT_GT(system->getConfig().life, 0);
            // 100 is the default: the two oversized counts fall back to it instead of being cut
            // down to some limit.
            EXPECT_EQ(system->getConfig().maxParticles, 100);
            EXPECT_NE(system->getTexture(), nullptr);
        }
    }
}

TEST_F(ParticleTest, EmitsTheRateTimesTheElapsedTime) {
    struct Case {
        float rate;
        int frames;
        std::size_t expected;
    };
    // Expected is rate * frames / 60, rounded down. At 250/s a frame owes 4.17 particles, so
    // dropping the fraction each time would give 24 after six frames instead of 25. At 0.5/s the
    // first particle is due after 120 frames, hence none at 119 and one at 121.
    const Case cases[] = {{60, 1, 1},   {60, 45, 45},   {30, 61, 30},  {12, 10, 2},
                          {250, 6, 25}, {0.5f, 119, 0}, {0.5f, 121, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s for " << c.frames << " frames");
        ParticleSystem* system = ParticleSystem::createWithConfig(stillConfig(1000, c.rate));
        Scene* scene = stage(system);
        stepFrames(c.frames);
        EXPECT_EQ(system->getParticleCount(), c.expected);
        // Takes this row's system out, so that the next row steps its own alone.
        scene->removeChild(system);
    }
}

TEST_F(ParticleTest, WithoutARateTheSystemStaysFullAndNeverPassesItsCapacity) {
    // A rate of 0 asks the system to work one out from capacity and life.
    ParticleConfig config = stillConfig(20, 0);
    config.life = 2;
    ParticleSystem* system = ParticleSystem::createWithConfig(config);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 10); // 20 particles over a 2 s life
    stage(system);
    stepFrames(60);
    // One second at 10/s, and with a life of 2 s none has died yet.
    EXPECT_EQ(system->getParticleCount(), 10u);

    // 1000/s owes more than 16 particles in the first frame alone, twice the capacity, so the
    // surplus has to be discarded.
    ParticleSystem* crowded = ParticleSystem::createWithConfig(stillConfig(8, 1000));
    stage(crowded);
    stepFrames(3);
    EXPECT_EQ(crowded->getParticleCount(), 8u);
    EXPECT_TRUE(crowded->isFull());
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLife) {
    ParticleConfig config = stillConfig(100, 60);
    config.life = 0.5f;
    config.duration = 0.1f; // six particles, born in the first six frames
    ParticleSystem* system = ParticleSystem::createWithConfig(config);
    stage(system);
    stepFrames(8);
    EXPECT_EQ(system->getParticleCount(), 6u);
    EXPECT_FALSE(system->isActive());
    // 26 frames have now run against a life of 30 frames, so even the oldest particle is still
    // there.
    stepFrames(18); // 0.43 s
    EXPECT_EQ(system->getParticleCount(), 6u);
    for (const ParticleSystem::Particle& p : system->getParticles()) {
        EXPECT_GT(p.timeToLive, 0);
        EXPECT_LE(p.timeToLive, 0.5f);
    }
    stepFrames(5); // the first-born is past 0.5 s
    // After 31 frames the first-born has outlived its 30, while the second sits right on the
    // limit, where rounding decides. The check therefore asks for fewer than six and not for five.
    EXPECT_LT(system->getParticleCount(), 6u);
    // Frame 39: the last particle, born in frame 6, is past its 30 frames too.
    stepFrames(8);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(ParticleTest, FinishedSystemRemovesItselfOnlyWithAutoRemove) {
    ParticleConfig config = stillConfig(100, 60);
    config.life = 0.25f;
    config.duration = 0.5f;
    ParticleSystem* kept = ParticleSystem::createWithConfig(config);
    // Held here so that it can be looked at after the scene let it go.
    RefPtr<ParticleSystem> removed = ParticleSystem::createWithConfig(config);
    // The one difference between the two systems, so what happens to the parent can be put down to
    // this flag.
    removed->setAutoRemoveOnFinish(true);
    Scene* scene = stage(kept);
    stage(removed.get());

    int lastActiveFrame = 0;
    // Emission ends at 0.5 s and the last particles die 0.25 s later, near frame 45. Sixty frames
    // leave room for the removal, and stepping singly lets the loop note the last frame that ended
    // with kept still active.
    for (int frame = 1; frame <= 60; ++frame) {
        stepFrames(1);
        if (kept->isActive()) {
            lastActiveFrame = frame;
        }
    }
    EXPECT_EQ(lastActiveFrame, 29); // stops in frame 30, at 0.5 s
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_FALSE(kept->isActive());
    EXPECT_EQ(kept->getParticleCount(), 0u);
    // Only kept is left as a child.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ParticleTest, StopEndsEmissionAndResetStartsAfresh) {
    ParticleSystem* system = ParticleSystem::createWithConfig(stillConfig(100, 60));
    stage(system);
    stepFrames(10);
    system->stopSystem();
    stepFrames(10);
    // Stopping ends the births but leaves living particles alone: still the ten from the first ten
    // frames.
    EXPECT_EQ(system->getParticleCount(), 10u);
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());
    stepFrames(5);
    // Exactly five in five frames, so nothing is owed from the time before the reset.
    EXPECT_EQ(system->getParticleCount(), 5u);
}

TEST_F(ParticleTest, PositionTypeDecidesWhoCarriesTheParticles) {
    struct Case {
        ParticlePositionType type;
        Vec2 afterEmitterMoved;
        Vec2 afterParentMoved;
    };
    // One still particle born at the emitter at (100, 100) in a parent at (1000, 0); then the
    // emitter moves to (300, 100), then the parent to (1000, 500).
    const Case cases[] = {
        {ParticlePositionType::GROUPED, {1300, 100}, {1300, 600}},
        {ParticlePositionType::RELATIVE, {1100, 100}, {1100, 600}},
        {ParticlePositionType::FREE, {1100, 100}, {1100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Node* parent = Node::create();
        parent->setPosition(1000, 0);
        Scene* scene = stage(parent);
        // Capacity 1 at 60/s gives one particle in the first frame and no more, so there is a
        // single quad to follow.
        ParticleSystem* system = ParticleSystem::createWithConfig(stillConfig(1, 60));
        // Type and position are set before the first step, because the particle is born in it.
        system->setPositionType(c.type);
        system->setPosition(100, 100);
        parent->addChild(system);
        stepFrames(1);
        ASSERT_EQ(system->getParticleCount(), 1u);

        Renderer renderer;
        system->setPosition(300, 100);
        // No frame is stepped between the moves and the visits, so a changed quad can come only
        // from the transforms.
        scene->visit(renderer);
        ASSERT_EQ(quadCentres(renderer).size(), 1u);
        EXPECT_NEAR(quadCentres(renderer)[0].x, c.afterEmitterMoved.x, 1e-3f);
        EXPECT_NEAR(quadCentres(renderer)[0].y, c.afterEmitterMoved.y, 1e-3f);

        // Vertices pile up over visits; without this the quad of the first visit would still be at
        // index 0.
        renderer.clear();
        parent->setPosition(1000, 500);
        scene->visit(renderer);
        ASSERT_EQ(quadCentres(renderer).size(), 1u);
        EXPECT_NEAR(quadCentres(renderer)[0].x, c.afterParentMoved.x, 1e-3f);
        EXPECT_NEAR(quadCentres(renderer)[0].y, c.afterParentMoved.y, 1e-3f);
        scene->removeChild(parent);
    }
}

TEST_F(ParticleTest, RelativeParticlesKeepTheSizeAndTurnTheyWereBornWith) {
    ParticleConfig config = stillConfig(1, 60);
    config.positionType = ParticlePositionType::RELATIVE;
    config.speed = 60;
    config.angle = 0; // along the emitter's +x
    ParticleSystem* system = ParticleSystem::createWithConfig(config);
    system->setScale(3);
    system->setRotation(90); // clockwise: the emitter's +x points down
    Scene* scene = stage(system);
    stepFrames(1);
    // The emitter is put back right after the birth. Were its current transform applied to the
    // particle, the quad would be 10 wide and would have gone 60 to the right instead of 180 down.
    system->setScale(1);
    system->setRotation(0);
    stepFrames(59);
    Renderer renderer;
    scene->visit(renderer);
    ASSERT_EQ(renderer.vertices().size(), 4u);
    const Vertex& bl = renderer.vertices()[0];
    const Vertex& tr = renderer.vertices()[3];
    // 10 points scaled by 3, turned a quarter (a square looks the same, its size does not).
    EXPECT_NEAR(std::fabs(tr.x - bl.x), 30, 1e-3f);
    EXPECT_NEAR(std::fabs(tr.y - bl.y), 30, 1e-3f);
    // 60 frames at 180 points/s downwards.
    EXPECT_NEAR(quadCentres(renderer)[0].x, 0, 1e-2f);
    EXPECT_NEAR(quadCentres(renderer)[0].y, -180, 1e-2f);
}

TEST_F(ParticleTest, GravityPullsAlongItsVector) {
    // One pull straight down, one to the right and one aslant, so swapped or dropped components
    // show.
    const Vec2 pulls[] = {{0, -200}, {300, 0}, {-120, 160}};
    for (const Vec2& g : pulls) {
        SCOPED_TRACE(testing::Message() << g.x << ", " << g.y);
        ParticleConfig config = stillConfig(1, 60);
        config.gravity = g;
        ParticleSystem* system = ParticleSystem::createWithConfig(config);
        Scene* scene = stage(system);
        stepFrames(60);
        ASSERT_EQ(system->getParticleCount(), 1u);
        const ParticleSystem::Particle& p = system->getParticles()[0];
        // Half g t² after one second, within the error of the frame steps.
        const Vec2 expected = g * 0.5f;
        // Adding the pull once per frame instead of continuously shifts the path by about one part
        // in 60, well inside the 3 %. The extra 1e-3 keeps the tolerance above zero for a
        // component that should be 0.
        EXPECT_NEAR(p.position.x, expected.x, std::fabs(expected.x) * 0.03f + 1e-3f);
        EXPECT_NEAR(p.position.y, expected.y, std::fabs(expected.y) * 0.03f + 1e-3f);
        EXPECT_NEAR(p.velocity.x, g.x, std::fabs(g.x) * 0.03f + 1e-3f);
        EXPECT_NEAR(p.velocity.y, g.y, std::fabs(g.y) * 0.03f + 1e-3f);
        scene->removeChild(system);
    }
}

TEST_F(ParticleTest, RadialPushesAwayAndTangentialTurnsCounterClockwise) {
    struct Case {
        float radial;
        float tangential;
        Vec2 direction; // of the change against a plain run, after 0.5 s
    };
    // The particle moves along +x, so a radial pull changes x, and a quarter turn
    // counter-clockwise from +x makes a positive tangential pull change y upwards.
    const Case cases[] = {
        {200, 0, {1, 0}}, {-200, 0, {-1, 0}}, {0, 200, {0, 1}}, {0, -200, {0, -1}}};
    // Returns the position after 0.5 s. Speed is needed here: a particle resting on its birth
    // point has no direction away from it.
    auto run = [&](float radial, float tangential) {
        ParticleConfig config = stillConfig(1, 60);
        config.speed = 100;
        config.angle = 0; // moving along +x, away from the birth point
        config.radialAccel = radial;
        config.tangentialAccel = tangential;
        ParticleSystem* system = ParticleSystem::createWithConfig(config);
        Scene* scene = stage(system);
        stepFrames(30);
        Vec2 position = system->getParticles().at(0).position;
        scene->removeChild(system);
        return position;
    };
    // The run without pulls covers 100 * 0.5 = 50; subtracting it from the others leaves the
    // effect of the acceleration.
    const Vec2 plain = run(0, 0);
    EXPECT_NEAR(plain.x, 50, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radial << ", " << c.tangential);
        const Vec2 change = run(c.radial, c.tangential) - plain;
        // A radial pull of 200 moves the particle about 0.5 * 200 * 0.25 = 25 in this time, so 5
        // is a loose lower bound that rules out no effect at all.
        EXPECT_GT(change.length(), 5);
        // A dot product above 0.9 allows about 25 degrees of deviation, which leaves room for the
        // path bending as the particle moves.
        EXPECT_GT(change.getNormalized().dot(c.direction), 0.9f);
    }
}

TEST_F(ParticleTest, SizeAndColourMoveFromStartToEndOverTheLife) {
    ParticleConfig config = stillConfig(1, 60);
    config.life = 1;
    config.startSize = 40;
    config.endSize = 0;
    config.startColor = Color4F(1, 0, 0, 1);
    config.endColor = Color4F(0, 0, 1, 0);
    ParticleSystem* system = ParticleSystem::createWithConfig(config);
    stage(system);
    stepFrames(30); // born and stepped in the first frame: half its life gone
    const ParticleSystem::Particle& p = system->getParticles().at(0);
    // Halfway from 40 to 0 is 20, and red, blue and alpha each stand halfway between 0 and 1.
    EXPECT_NEAR(p.size, 20, 0.1f);
    EXPECT_NEAR(p.color.r, 0.5f, 0.01f);
    EXPECT_NEAR(p.color.b, 0.5f, 0.01f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.01f);

    // A negative end size keeps the start size.
    ParticleConfig steady = stillConfig(1, 60);
    steady.startSize = 12;
    steady.startSizeVariance = 4;
    steady.endSize = -1;
    ParticleSystem* kept = ParticleSystem::createWithConfig(steady);
    stage(kept);
    stepFrames(1);
    // With a variance of 4 the size at birth need not be 12, so it is read after the first frame
    // and used as the reference.
    const float born = kept->getParticles().at(0).size;
    stepFrames(30);
    EXPECT_FLOAT_EQ(kept->getParticles().at(0).size, born);
}

TEST_F(ParticleTest, AllParticlesGoToTheRendererInOneBatchedCommand) {
    // 600/s is ten particles a frame, so the capacity of 50 is reached in exactly the five frames
    // stepped below.
    ParticleConfig config = stillConfig(50, 600);
    config.positionVariance = Vec2(200, 200);
    // Start and end colour are equal, so the vertex colour does not depend on a particle's age.
    config.startColor = Color4F(1, 0, 0, 1);
    config.endColor = Color4F(1, 0, 0, 1);
    config.blend = BlendFunc::ADDITIVE;
    ParticleSystem* system = ParticleSystem::createWithConfig(config);
    system->setOpacity(128);
    Scene* scene = stage(system);
    stepFrames(5);
    ASSERT_EQ(system->getParticleCount(), 50u);

    Renderer renderer;
    scene->visit(renderer);
    ASSERT_EQ(renderer.commands().size(), 1u);
    const Renderer::Command& command = renderer.commands()[0];
    EXPECT_EQ(command.kind, Renderer::Command::Kind::TRIANGLES);
    EXPECT_EQ(command.texture, system->getTexture());
    EXPECT_EQ(command.blend, BlendFunc::ADDITIVE);
    // Two triangles of three indices per quad: 50 * 6 = 300.
    EXPECT_EQ(command.indexCount, 300u);
    EXPECT_EQ(renderer.getTriangleCount(), 100u);
    for (const Vertex& v : renderer.vertices()) {
        // The opacity of 128 ends up in alpha alone, and the red stays at 255.
        EXPECT_EQ(v.color, Color4B(255, 0, 0, 128));
    }

    // Source factor one: the colour carries the alpha, so fading works under that blend too.
    system->setBlendFunc(BlendFunc::ADDITIVE_ONE);
    renderer.clear();
    scene->visit(renderer);
    ASSERT_EQ(renderer.commands().size(), 1u);
    // Red is now multiplied by the alpha: 255 * 128 / 255 = 128.
    EXPECT_EQ(renderer.vertices()[0].color, Color4B(128, 0, 0, 128));
}

TEST_F(ParticleTest, ASeedReplaysTheSameParticles) {
    ParticleConfig config = stillConfig(30, 60);
    config.speed = 100;
    config.speedVariance = 50;
    config.angleVariance = 180;
    // Life varies between 50 and 150 s, so none dies in the half second stepped and the particle
    // count stays predictable.
    config.lifeVariance = 50;
    config.startSizeVariance = 5;
    auto run = [&](long seed) {
        // Seeded before the system is created, so that any number drawn from then on is part of
        // the replay.
        random::seed(seed);
        ParticleSystem* system = ParticleSystem::createWithConfig(config);
        Scene* scene = stage(system);
        stepFrames(30);
        std::vector<float> state;
        for (const ParticleSystem::Particle& p : system->getParticles()) {
            state.insert(state.end(), {p.position.x, p.position.y, p.size, p.timeToLive});
        }
        scene->removeChild(system);
        return state;
    };
    const std::vector<float> first = run(11);
    // 30 frames at 60/s fill the capacity of 30, with four floats stored for each particle.
    EXPECT_EQ(first.size(), 30u * 4);
    // Compared without a tolerance: the same seed has to repeat each float exactly.
    EXPECT_EQ(run(11), first);
    EXPECT_NE(run(12), first);
}

TEST_F(ParticleTest, PictureIsFoundAsNamedOrBesideTheFile) {
    const std::string dot = std::string(VANTOR_TEST_ASSETS) + "/effect/particle_dot.png";
    // Checked first because copy_file throws when its source is missing.
    ASSERT_TRUE(std::filesystem::exists(dot));
    std::filesystem::create_directories(dir.file("effect"));
    std::filesystem::copy_file(dot, dir.file("effect/spark.png"));
    // No spark.png lies directly in the search directory, so this name can be found only next to
    // the plist in "effect". The other file gives the path from the search directory.
    writeAsset("effect/beside.plist", particleFile(text("texture", "spark.png")));
    writeAsset("effect/named.plist", particleFile(text("texture", "effect/spark.png")));

    LogCapture log;
    ParticleSystem* beside = ParticleSystem::create("effect/beside.plist");
    ParticleSystem* named = ParticleSystem::create("effect/named.plist");
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(named, nullptr);
    // An empty log shows that neither system fell back to another picture.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_NE(beside->getTexture()->getPath().find("effect/spark.png"), std::string::npos);
    // Both names lead to the same file, and the equal pointers show that its texture is shared
    // rather than loaded twice.
    EXPECT_EQ(beside->getTexture(), named->getTexture());
}

} // namespace
