// The battle's built assets, read through the engine's own loaders: every file the battle code
// names must load as it is used, or the battle silently loses a model, a bar or a wave trigger.
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/RefPtr.h"
#include "core/FileUtils.h"
#include "scene/Animation3D.h"
#include "scene/ModelData.h"
#include "scene/ModelReader.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "scene/Sprite3D.h"
#include "scene/SpriteFrameCache.h"
#include "scene/Texture2D.h"
#include "scene/TextureCache.h"
#include "support/LogCapture.h"
#include "support/ShippedAssetsFixture.h"
#include "ui/ActionManagerEx.h"
#include "ui/Button.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

const char* const kEnemyColours[] = {"blue", "red", "yellow", "green", "violet", "white"};
const char* const kHeroColours[] = {"blue", "orange", "yellow", "green", "violet", "white"};

std::string format(const char* pattern, int n) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

std::vector<std::string> paints(const std::string& prefix, const char* const (&colours)[6]) {
    std::vector<std::string> out;
    for (const char* colour : colours) {
        out.push_back(prefix + colour + ".png");
    }
    return out;
}

struct ModelCase {
    ModelCase(std::string file, std::vector<std::string> paints)
        : model(std::move(file)), textures(std::move(paints)) {}
    std::string model;
    std::vector<std::string> textures; // every picture the game puts on it
    // How the battle shows it: the turn its holder gives it first, and the way the nose must
    // then point (+1 up the screen, -1 down).
    Vec3 shownTurn;
    float nose = 1;
};

// Bounds of `data` turned by `degrees` (exact for quarter turns).
void turnedBounds(const ModelData& data, const Vec3& degrees, Vec3& low, Vec3& high) {
    const Mat4 turn = modelNodeMatrix(Vec3(), degrees, Vec3(1, 1, 1));
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 p((corner & 1) ? data.boundsMax.x : data.boundsMin.x,
                     (corner & 2) ? data.boundsMax.y : data.boundsMin.y,
                     (corner & 4) ? data.boundsMax.z : data.boundsMin.z);
        const Vec3 q = turn.transformPoint(p);
        low = corner == 0
                  ? q
                  : Vec3(std::fmin(low.x, q.x), std::fmin(low.y, q.y), std::fmin(low.z, q.z));
        high = corner == 0
                   ? q
                   : Vec3(std::fmax(high.x, q.x), std::fmax(high.y, q.y), std::fmax(high.z, q.z));
    }
}

// The enemy, hero, wingman and missile tables of the battle code, by file name.
std::vector<ModelCase> modelCases() {
    std::vector<ModelCase> cases;
    for (int n = 1; n <= 6; ++n) {
        cases.push_back({format("Planemodel/objdiji%02d.c3b", n),
                         paints(format("Planemodel/diji%02d_", n), kEnemyColours)});
        if (n == 2) {
            // The transforming body of enemy 2 is shown by a layer turned (90, 0, 180) in
            // place of the enemy's own half turn, and must then face down the screen like the
            // other enemies.
            cases.back().shownTurn = Vec3(90, 0, 180);
            cases.back().nose = -1;
        }
    }
    for (int n = 1; n <= 5; ++n) {
        cases.push_back(
            {format("Planemodel/objhero%02d.c3b", n), paints("Planemodel/hero_", kHeroColours)});
    }
    for (int n = 1; n <= 4; ++n) {
        cases.push_back({format("Planemodel/fbxfeiji%02d.c3b", n),
                         paints(format("Planemodel/fbxfeiji%02d_", n), kHeroColours)});
    }
    for (int n = 1; n <= 3; ++n) {
        cases.push_back({format("Planemodel/liaoji/objliaoji%02d.c3b", n),
                         {format("Planemodel/liaoji/liaoji%02d.png", n)}});
    }
    cases.push_back({"daodanv001.c3b", {"daodan_32.png"}});
    return cases;
}

class BattleAssets : public ShippedAssetsFixture {
protected:
    void TearDown() override {
        // The loaders log every missing or broken part by file name: the assets stay silent.
        for (const std::string& line : logs.lines) {
            ADD_FAILURE() << line;
        }
        ShippedAssetsFixture::TearDown();
    }

    testsupport::LogCapture logs;
};

TEST_F(BattleAssets, EveryModelLoadsWithEachPaintFacingTheWayTheBattleShowsIt) {
    for (const ModelCase& c : modelCases()) {
        SCOPED_TRACE(c.model);
        auto data = ModelReader::load(c.model);
        ASSERT_NE(data, nullptr);
        std::size_t triangles = 0;
        for (const ModelMesh& mesh : data->meshes) {
            triangles += mesh.indices.size() / 3;
        }
        EXPECT_LE(triangles, 400u) << "the battle draws dozens of these at once";
        // The battle turns models about the screen's vertical axis to bank them: as shown, the
        // body must lie in the screen plane, thinnest toward the eye, the nose the longer end.
        Vec3 low, high;
        turnedBounds(*data, c.shownTurn, low, high);
        const Vec3 size = high - low;
        EXPECT_GT(size.y, 2 * size.z) << "not lying in the screen plane";
        EXPECT_GT(c.nose > 0 ? high.y : -low.y, c.nose > 0 ? -low.y : high.y)
            << "the nose points the wrong way";
        for (const std::string& texture : c.textures) {
            RefPtr<Sprite3D> sprite(Sprite3D::create(c.model, texture));
            EXPECT_NE(sprite.get(), nullptr) << texture;
        }
    }
}

TEST_F(BattleAssets, TransformingEnemyHasHalfASecondOfMotionToLoop) {
    // Its body repeats the first 0.5 s of the unnamed clip for ever.
    Animation3D* clip = Animation3D::create("Planemodel/objdiji02.c3b");
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->getDuration(), 0.5f);
}

TEST_F(BattleAssets, PicturesLoadAtTheirSizes) {
    struct PictureCase {
        std::string file;
        int width; // 0: any size
        int height;
    };
    std::vector<PictureCase> cases = {{"hit.jpg", 0, 0}, {"miss.png", 0, 0}};
    for (int n = 1; n <= 7; ++n) {
        cases.push_back({format("bullets/enemy_b%02d.png", n), 0, 0});
    }
    for (int barrage = 1; barrage <= 3; ++barrage) {
        for (int kind = 1; kind <= 3; ++kind) {
            const std::string k = format("_%02d.png", kind);
            cases.push_back({format("bullets/hero_b%d", barrage) + k, 0, 0});
            cases.push_back({format("bullets/liaoji_b%02d", barrage) + k, 0, 0});
        }
    }
    // Two strips of each kind tile the 2217-point field at scale 2.
    for (int folder = 1; folder <= 6; ++folder) {
        const std::string dir = format("background/back_%02d/", folder);
        cases.push_back({dir + "bg_level01_back_01.png", 540, 1109});
        cases.push_back({dir + "bg_level01_middle_01.png", 540, 1109});
    }
    for (const PictureCase& c : cases) {
        Texture2D* texture = TextureCache::getInstance()->addImage(c.file);
        ASSERT_NE(texture, nullptr) << c.file;
        if (c.width > 0) {
            EXPECT_EQ(texture->getPixelsWide(), c.width) << c.file;
            EXPECT_EQ(texture->getPixelsHigh(), c.height) << c.file;
        }
    }
}

TEST_F(BattleAssets, NearBackgroundStripsAreMostlyTransparentAndFarOnesOpaque) {
    for (int folder = 1; folder <= 6; ++folder) {
        const std::string dir = format("background/back_%02d/", folder);
        for (const char* name : {"bg_level01_back_01.png", "bg_level01_middle_01.png"}) {
            Texture2D* texture = TextureCache::getInstance()->addImage(dir + name);
            ASSERT_NE(texture, nullptr) << dir << name;
            const std::vector<uint8_t>& rgba = texture->getPixels();
            std::size_t clear = 0;
            for (std::size_t i = 3; i < rgba.size(); i += 4) {
                clear += rgba[i] < 16 ? 1 : 0;
            }
            const double share = static_cast<double>(clear) / (rgba.size() / 4);
            if (std::string(name) == "bg_level01_back_01.png") {
                EXPECT_EQ(clear, 0u) << dir << name << ": the far strip hides the clear colour";
            } else {
                EXPECT_GT(share, 0.5) << dir << name << ": the far strip must show through";
            }
        }
    }
}

// The bottom row of one strip lies right under the top row of the next: the jump across that join
// must look like any other row step of the picture, not like a cut shape or an unmatched gradient.
TEST_F(BattleAssets, BackgroundStripsJoinEndToEndWithoutASeam) {
    for (int folder = 1; folder <= 6; ++folder) {
        const std::string dir = format("background/back_%02d/", folder);
        for (const char* name : {"bg_level01_back_01.png", "bg_level01_middle_01.png"}) {
            Texture2D* texture = TextureCache::getInstance()->addImage(dir + name);
            ASSERT_NE(texture, nullptr) << dir << name;
            const std::vector<uint8_t>& rgba = texture->getPixels();
            const std::size_t rowBytes = static_cast<std::size_t>(texture->getPixelsWide()) * 4;
            const std::size_t rows = rgba.size() / rowBytes;
            ASSERT_GT(rows, 2u) << dir << name;
            // Mean difference per channel between two rows, 0 … 255.
            auto step = [&](std::size_t a, std::size_t b) {
                long sum = 0;
                for (std::size_t i = 0; i < rowBytes; ++i) {
                    sum += std::abs(int(rgba[a * rowBytes + i]) - int(rgba[b * rowBytes + i]));
                }
                return static_cast<double>(sum) / rowBytes;
            };
            std::vector<double> inner;
            for (std::size_t y = 0; y + 1 < rows; ++y) {
                inner.push_back(step(y, y + 1));
            }
            std::sort(inner.begin(), inner.end());
            const double usual = inner[inner.size() * 99 / 100];
            EXPECT_LE(step(rows - 1, 0), usual) << dir << name << ": the strips show a seam";
        }
    }
}

TEST_F(BattleAssets, ParticleFilesLoadWithoutComplaint) {
    const std::vector<std::string> files = {"effect/debris.plist",
                                            "effect/emission.plist",
                                            "effect/emissionPart.plist",
                                            "effect/engine.plist",
                                            "effect/flare.plist",
                                            "effect/glow.plist",
                                            "effect/missileFlare.plist",
                                            "effect/toonSmoke.plist",
                                            "effect/effect_engine_lizi_chongci.plist"};
    for (const std::string& file : files) {
        RefPtr<ParticleSystem> system(ParticleSystem::create(file));
        EXPECT_NE(system.get(), nullptr) << file;
    }
}

TEST_F(BattleAssets, ExplosionBurstsEndAndRemoveThemselves) {
    // Explosions add these and never remove them: a burst that emits for ever would pile up.
    for (int n = 1; n <= 4; ++n) {
        const std::string file = format("effect/boom_lizi/boom_lizi%02d.plist", n);
        RefPtr<ParticleSystem> burst(ParticleSystem::create(file));
        ASSERT_NE(burst.get(), nullptr) << file;
        burst->setAutoRemoveOnFinish(true);
        scene->addChild(burst.get());
        stepFrames(10);
        EXPECT_EQ(burst->getParent(), scene) << file << " is gone before it showed";
        stepFrames(3 * 60);
        EXPECT_EQ(burst->getParent(), nullptr) << file << " still burns after 3 s";
    }
}

TEST_F(BattleAssets, ExplosionSheetHoldsItsThirtyFourFrames) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("explosion.plist"));
    for (int n = 1; n <= 34; ++n) {
        const std::string frame = format("explosion_%02d.png", n);
        EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), nullptr) << frame;
    }
}

struct SkeletonCase {
    const char* file;
    const char* armature;
    int index;        // the animation the game plays
    float speed;      // at the speed scale the game sets
    float endsWithin; // seconds: it must report completion by then (the game waits for it)
    float notBefore;  // and not before (a banner that flashes past is not read)
};

TEST_F(BattleAssets, OneShotSkeletonsCompleteInTime) {
    const std::vector<SkeletonCase> cases = {
        // The start banner, played at 0.7: about two seconds.
        {"effect/ReadyGo_Animation/ReadyGo_Animation.ExportJson", "ReadyGo_Animation", 0, 0.7f,
         2.3f, 1.7f},
        {"effect/HeroAttacked/HeroAttacked.ExportJson", "HeroAttacked", 0, 1, 1, 0.1f},
        // The missile comes only when its warning completes.
        {"effect/effect_daodanCome/effect_daodanCome.ExportJson", "effect_daodanCome", 0, 1, 2,
         0.5f},
    };
    for (const SkeletonCase& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(c.file));
        Armature* armature = Armature::create(c.armature);
        ASSERT_NE(armature, nullptr);
        scene->addChild(armature);
        int completedAt = -1;
        int frame = 0;
        armature->getAnimation()->setMovementEventCallFunc(
            [&](Armature*, MovementEventType type, const std::string&) {
                if (type == MovementEventType::COMPLETE && completedAt < 0) {
                    completedAt = frame;
                }
            });
        armature->getAnimation()->setSpeedScale(c.speed);
        armature->getAnimation()->playWithIndex(c.index);
        for (frame = 1; frame <= static_cast<int>(c.endsWithin * 60) && completedAt < 0; ++frame) {
            stepFrames(1);
        }
        ASSERT_GE(completedAt, 0) << "no completion within " << c.endsWithin << " s";
        EXPECT_GE(completedAt, static_cast<int>(c.notBefore * 60));
        armature->removeFromParent();
    }
}

TEST_F(BattleAssets, PickUpsIdleInLoopsAndCollectOnceEachWithItsOwnLook) {
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "items/item_zuanshi/item_zuanshi.ExportJson"));
    auto data = ArmatureDataManager::getInstance()->getArmatureData("item_zuanshi");
    ASSERT_NE(data, nullptr);
    // Idle / collect indices of the eight kinds: crystal, bomb, dash, material, shield, fire
    // power, maximum fire power, medicine.
    ASSERT_GE(data->movements.size(), 16u);
    const int icon = data->findBone("icon");
    ASSERT_GE(icon, 0);
    std::set<int> looks;
    for (int kind = 0; kind < 8; ++kind) {
        const MovementData& idle = data->movements[static_cast<std::size_t>(2 * kind)];
        const MovementData& collect = data->movements[static_cast<std::size_t>(2 * kind + 1)];
        EXPECT_TRUE(idle.loop) << idle.name;
        EXPECT_FALSE(collect.loop) << collect.name;
        // Played at half speed, the collect must be over well before the item goes (3 s).
        EXPECT_LE(collect.duration / data->frameRate / 0.5f, 2.0f) << collect.name;
        int shown = -1;
        for (const MovementBoneData& track : idle.bones) {
            if (track.bone == "icon" && !track.frames.empty() && track.frames[0].hasDisplay) {
                shown = track.frames[0].display;
            }
        }
        EXPECT_GE(shown, 0) << idle.name << " shows no badge";
        looks.insert(shown);
    }
    EXPECT_EQ(looks.size(), 8u) << "two kinds look the same";
    Armature* item = Armature::create("item_zuanshi");
    ASSERT_NE(item, nullptr);
}

TEST_F(BattleAssets, BossWarningTimelineEndsSoTheBossComes) {
    ui::Widget* root =
        ui::GUIReader::getInstance()->widgetFromJsonFile("UIEffectUIXLayer/UIEffectUIXLayer.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    int endedAt = -1;
    int frame = 0;
    ASSERT_NE(ui::ActionManagerEx::getInstance()->playActionByName("UIEffectUIXLayer.json", "warn",
                                                                   [&] { endedAt = frame; }),
              nullptr);
    for (frame = 1; frame <= 5 * 60 && endedAt < 0; ++frame) {
        stepFrames(1);
    }
    EXPECT_GE(endedAt, 60) << "the warning must be seen before the boss comes";
    EXPECT_GT(endedAt, 0) << "no end within 5 s";
}

TEST_F(BattleAssets, OverlayHoldsEveryWidgetTheBattleLooksUp) {
    ui::Widget* root = ui::GUIReader::getInstance()->widgetFromJsonFile(
        "GameLayerControlUIXLayer/GameLayerControlUIXLayer.json");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    enum class Kind { BUTTON, IMAGE, BAR, TEXT };
    struct WidgetCase {
        const char* name;
        Kind kind;
        const char* inside; // the widget it must be found in, or null
    };
    const std::vector<WidgetCase> cases = {
        {"Button_pause", Kind::BUTTON, nullptr},
        {"Button_skill_chongci", Kind::BUTTON, nullptr},
        {"Button_skill_daodan", Kind::BUTTON, nullptr},
        {"Button_skill_hujia", Kind::BUTTON, nullptr},
        {"Button_skill_huoliquankai", Kind::BUTTON, nullptr},
        {"Button_skill_yaoxiang", Kind::BUTTON, nullptr},
        {"Button_skill_leitingzhansheng", Kind::BUTTON, nullptr},
        {"Image_jindu", Kind::IMAGE, nullptr},
        {"ProgressBar_guanqia", Kind::BAR, "Image_jindu"},
        {"Image_heroplane", Kind::IMAGE, "Image_jindu"},
        {"ProgressBar_blood", Kind::BAR, nullptr},
        {"Image_Boss", Kind::IMAGE, nullptr},
        {"ProgressBar_boss", Kind::BAR, "Image_Boss"},
        {"Label_points", Kind::TEXT, nullptr},
        {"Label_CaiLiao", Kind::TEXT, nullptr},
        {"Label_BaoDan", Kind::TEXT, nullptr},
        {"Label_HuDun", Kind::TEXT, nullptr},
        {"Label_ChongCi", Kind::TEXT, nullptr},
        {"Label_YaoXiang", Kind::TEXT, nullptr},
        {"Label_JiHuo_Max", Kind::TEXT, nullptr},
    };
    for (const WidgetCase& c : cases) {
        Node* parent = c.inside ? ui::Helper::seekWidgetByName(root, c.inside) : root;
        ASSERT_NE(parent, nullptr) << c.inside;
        ui::Widget* widget = ui::Helper::seekWidgetByName(parent, c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        switch (c.kind) {
        case Kind::BUTTON:
            EXPECT_NE(dynamic_cast<ui::Button*>(widget), nullptr) << c.name;
            break;
        case Kind::IMAGE:
            EXPECT_NE(dynamic_cast<ui::ImageView*>(widget), nullptr) << c.name;
            break;
        case Kind::BAR:
            EXPECT_NE(dynamic_cast<ui::LoadingBar*>(widget), nullptr) << c.name;
            break;
        case Kind::TEXT:
            EXPECT_NE(dynamic_cast<ui::Text*>(widget), nullptr) << c.name;
            break;
        }
    }
    // The plane marker climbs 2.2 points per percent from y 0: the bar must span exactly that.
    ui::Widget* bar = ui::Helper::seekWidgetByName(root, "ProgressBar_guanqia");
    ASSERT_NE(bar, nullptr);
    const Rect span = bar->getBoundingBox();
    EXPECT_NEAR(span.getMinY(), 0, 0.5);
    EXPECT_NEAR(span.getMaxY(), 220, 0.5);
}

} // namespace
