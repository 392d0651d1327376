// `--fps`: the corner shows frames per second and the share of the 16.7 ms budget the drawing
// took, and the line at exit the run's means, all from the clock the overlay is given.
#include "FpsOverlay.h"

#include "support/ShippedAssetsFixture.h"

#include "core/Director.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

// Stands in for the drawing backend: takes `drawSeconds` of the fake clock per frame.
class SlowBackend : public RenderBackend {
public:
    SlowBackend(double& clock, double drawSeconds) : _clock(clock), _draw(drawSeconds) {}
    void render(const Renderer& renderer) override {
        _clock += _draw;
        lastCommands = renderer.commands().size();
    }
    std::size_t lastCommands = 0;

private:
    double& _clock;
    double _draw;
};

struct FpsCase {
    const char* name;
    double frameSeconds; // from one frame's start to the next
    double drawSeconds;
    const char* shown;
    const char* summaryEnd;
};

class FpsOverlayTest : public ShippedAssetsFixture,
                       public ::testing::WithParamInterface<FpsCase> {};

TEST_P(FpsOverlayTest, ShowsTheDrawingsShareOfTheBudget) {
    const FpsCase& c = GetParam();
    double now = 100;
    auto inner = std::make_shared<SlowBackend>(now, c.drawSeconds);
    auto overlay = std::make_shared<FpsOverlay>(inner, [&now] { return now; });
    Director::getInstance()->setRenderBackend(overlay);
    stepFrames(1);
    const double firstFrame = now - c.drawSeconds;
    EXPECT_EQ(overlay->text(), "-- fps");
    EXPECT_GT(inner->lastCommands, 0u) << "the label is drawn over the scene";
    // One second of frames: two refreshes of the corner.
    for (int i = 1; now < firstFrame + 1.0; ++i) {
        now = firstFrame + i * c.frameSeconds;
        stepFrames(1);
    }
    EXPECT_EQ(overlay->text(), c.shown);
    EXPECT_NEAR(overlay->drawMs(), c.drawSeconds * 1000, 1e-6);
    const std::string summary = overlay->summary();
    EXPECT_EQ(summary.substr(summary.find(':')), c.summaryEnd);
    Director::getInstance()->setRenderBackend(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FpsOverlayTest,
    ::testing::Values(
        FpsCase{"inside", 1.0 / 60, 0.005, "60.0 fps  draw 30 %",
                ": 60.0 frames per second, drawn in 5.00 ms (30 % of the 16.7 ms budget)"},
        FpsCase{"overBudget", 1.0 / 30, 0.025, "30.0 fps  draw 150 %",
                ": 30.0 frames per second, drawn in 25.00 ms (150 % of the 16.7 ms budget)"}),
    [](const ::testing::TestParamInfo<FpsCase>& info) { return info.param.name; });

} // namespace
