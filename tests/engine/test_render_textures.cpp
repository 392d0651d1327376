/*
 * Writes real PNG and plist files into a temporary directory and loads them through TextureCache
 * and SpriteFrameCache. Synchronous loads are checked for pixel order, sharing and failures;
 * asynchronous ones for when and in which order their callbacks run. An asynchronous test
 * requests, waits with waitForAsyncLoads and then steps a frame, because the wait finishes the
 * loading while the callbacks come only with the frame. The sheet tests build plist text from
 * small string helpers, so that a single entry can be damaged while the rest stays sound, and
 * compare the return value, the surviving frame names and the log.
 */
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "core/Director.h"
#include "core/Scheduler.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/Texture2D.h"
#include "scene/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using engine::TextureCache;
using engine::Vec2;
using testsupport::LogCapture;
using testsupport::TempDir;

// A w x h PNG whose pixel (x, y) is (x, y, 7, 255).
void writePng(const std::string& path, int w, int h) {
    // RGBA32 means red, green, blue, alpha in byte order on every platform, which is what the byte
    // writes below rely on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, not by w * 4, since SDL may pad the end of a row.
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < w; ++x) {
            row[x * 4 + 0] = static_cast<uint8_t>(x);
            row[x * 4 + 1] = static_cast<uint8_t>(y);
            row[x * 4 + 2] = 7;
            row[x * 4 + 3] = 255;
        }
    }
    // ASSERT needs a void function and leaves only this helper on failure; the calling test is
    // marked failed but carries on.
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

class TextureLoading : public EngineFixture {
protected:
    // gtest constructs the fixture anew for each test, so every test works with its own TempDir
    // object.
    TempDir dir;
};

TEST_F(TextureLoading, SynchronousLoadsDecodeTopRowFirstAndAreShared) {
    // Width and height differ so that swapped dimensions or coordinates would show.
    writePng(dir.file("grid.png"), 5, 3);
    Texture2D* texture = TextureCache::getInstance()->addImage(dir.file("grid.png"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 5);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    // Red holds x and green holds y, so (4, 0) reading green 0 shows that row 0 is the top row of
    // the file, and (1, 2) is in the bottom one.
    EXPECT_EQ(texture->getPixel(4, 0), engine::Color4B(4, 0, 7, 255));
    EXPECT_EQ(texture->getPixel(1, 2), engine::Color4B(1, 2, 7, 255));
    // A second load of the same path gives the same pointer, not a second texture.
    EXPECT_EQ(TextureCache::getInstance()->addImage(dir.file("grid.png")), texture);
    Texture2D* other = Texture2D::createWithPixels(1, 1, {0, 0, 0, 0});
    EXPECT_NE(other->getId(), texture->getId());
}

TEST_F(TextureLoading, BrokenAndMissingPicturesGiveNullAndALogNamingTheFile) {
    testsupport::writeFile(dir.file("notapicture.png"), "this is text, not a PNG");
    testsupport::writeFile(dir.file("empty.png"), "");
    LogCapture logs;
    // The first file has the wrong content, the second has no bytes and the third is not written
    // at all.
    for (const char* name : {"notapicture.png", "empty.png", "absent.png"}) {
        EXPECT_EQ(TextureCache::getInstance()->addImage(dir.file(name)), nullptr) << name;
        EXPECT_TRUE(logs.contains(name)) << name;
    }
    // Failures leave no entry behind in the cache.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(TextureLoading, AsyncLoadsCompleteOnTheMainThreadInRequestOrderFailuresIncluded) {
    writePng(dir.file("a.png"), 4, 4);
    writePng(dir.file("b.png"), 2, 8);
    testsupport::writeFile(dir.file("bad.png"), "garbage");
    LogCapture logs;
    TextureCache* cache = TextureCache::getInstance();
    std::vector<std::string> order;
    std::vector<Texture2D*> results;
    auto record = [&](const std::string& name) {
        // The returned callback outlives this call of record, so it keeps its own copy of name;
        // order and results belong to the test and are held by reference.
        return [&, name](Texture2D* texture) {
            order.push_back(name);
            results.push_back(texture);
        };
    };
    cache->addImageAsync(dir.file("a.png"), record("a"));
    cache->addImageAsync(dir.file("missing.png"), record("missing"));
    cache->addImageAsync(dir.file("bad.png"), record("bad"));
    cache->addImageAsync(dir.file("b.png"), record("b"));
    // A repeated request still gets its own callback in its own turn, with the same texture as the
    // first one.
    cache->addImageAsync(dir.file("a.png"), record("a again"));
    cache->waitForAsyncLoads();
    EXPECT_TRUE(order.empty()); // nothing is delivered outside the frame

    stepFrames(1);
    // Failed loads keep their place in the queue, though they may finish sooner than the pictures
    // around them. The assert also guards the indexing of results below, which has five entries if
    // order has.
    ASSERT_EQ(order, (std::vector<std::string>{"a", "missing", "bad", "b", "a again"}));
    ASSERT_NE(results[0], nullptr);
    EXPECT_EQ(results[0]->getPixelsWide(), 4);
    EXPECT_EQ(results[1], nullptr);
    EXPECT_EQ(results[2], nullptr);
    // Only b.png is 8 high, so this ties the fourth callback to its own picture and not to a.png.
    EXPECT_EQ(results[3]->getPixelsHigh(), 8);
    EXPECT_EQ(results[4], results[0]);
    EXPECT_TRUE(logs.contains("missing.png"));
    EXPECT_TRUE(logs.contains("bad.png"));
    EXPECT_EQ(cache->getTextureForKey(dir.file("b.png")), results[3]);

    // Already cached at request time: still called back in a later frame, not inside the call.
    order.clear();
    cache->addImageAsync(dir.file("b.png"), record("cached"));
    EXPECT_TRUE(order.empty());
    cache->waitForAsyncLoads();
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"cached"}));
}

TEST_F(TextureLoading, ALoadAskedForFromACallbackCompletesInALaterFrame) {
    // The loading screen's pattern: each completion asks for the next picture.
    writePng(dir.file("a.png"), 4, 4);
    writePng(dir.file("b.png"), 4, 4);
    TextureCache* cache = TextureCache::getInstance();
    std::vector<std::string> order;
    cache->addImageAsync(dir.file("a.png"), [&](Texture2D* texture) {
        // The text records success or failure, so a null texture shows up in the comparison of
        // order.
        order.push_back(texture ? "a" : "a failed");
        // Asked for while the frame is delivering callbacks. The cache must accept new requests at
        // that point and leave them for a later frame.
        cache->addImageAsync(dir.file("b.png"),
                             [&](Texture2D* next) { order.push_back(next ? "b" : "b failed"); });
    });
    cache->waitForAsyncLoads();
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    // A second wait is needed because b.png was requested during the frame above, after the first
    // wait had returned.
    cache->waitForAsyncLoads();
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextureLoading, UnboundCallbacksAndAPendingShutdownNeverCallBack) {
    writePng(dir.file("a.png"), 4, 4);
    int calls = 0;
    TextureCache::getInstance()->addImageAsync(dir.file("a.png"), [&](Texture2D*) { ++calls; });
    // Unbinding comes before the wait and the frame, so the load may still finish but has no
    // callback left to run.
    TextureCache::getInstance()->unbindAllImageAsync();
    TextureCache::getInstance()->waitForAsyncLoads();
    stepFrames(1);
    EXPECT_EQ(calls, 0);

    // Left in flight when the engine goes down: joined, dropped, nothing leaks.
    TextureCache::getInstance()->addImageAsync(dir.file("a.png"), [&](Texture2D*) { ++calls; });
    engine::Director::destroyInstance();
    // Frames are stepped after the shutdown to give a leftover callback the chance to run and be
    // counted.
    stepFrames(2);
    EXPECT_EQ(calls, 0);
}

// --- sprite sheets ---

std::string sheet(const std::string& frames, const std::string& extra = std::string()) {
    // Extra lands in the root dict beside "frames", so it has to be complete key and value pairs,
    // such as a metadata dict. Nothing is escaped: the pieces go into the XML as they are.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict>" + extra + "</dict></plist>";
}

std::string frameEntry(const std::string& name, const std::string& body) {
    // An empty body is allowed and gives a frame without a rect, as the missingRect case uses.
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// One plist document and what loading it should leave behind. A sheet may load and still log:
// loads is true with logged set when a single entry or optional value is bad.
struct SheetCase {
    const char* name;
    std::string document;
    bool loads;
    std::vector<std::string> frames; // names that exist afterwards
    const char* logged;              // part of a log line, or null
};

class SpriteSheets : public EngineFixture, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(SpriteSheets, BrokenSheetsLoadWhatIsSoundAndSayWhatIsNot) {
    const SheetCase& c = GetParam();
    TempDir dir;
    // The picture has the plist's base name, so documents that name no picture use this one. Its
    // 64 x 32 size is the limit the frame rects are measured against.
    writePng(dir.file("sheet.png"), 64, 32);
    testsupport::writeFile(dir.file("sheet.plist"), c.document);
    LogCapture logs;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache->addSpriteFramesWithFile(dir.file("sheet.plist")), c.loads) << c.name;
    // Compares the full list, so an extra broken frame fails the case just as a lost good one
    // does.
    EXPECT_EQ(cache->getSpriteFrameNamesOfFile(dir.file("sheet.plist")), c.frames) << c.name;
    if (c.logged) {
        // The log has to name both the culprit and the sheet it came from.
        EXPECT_TRUE(logs.contains(c.logged)) << c.name;
        EXPECT_TRUE(logs.contains("sheet.plist")) << c.name;
    } else {
        // The message is evaluated only when the check fails, that is when lines has an entry, so
        // front() is not called on an empty list.
        EXPECT_TRUE(logs.lines.empty()) << c.name << ": " << logs.lines.front();
    }
}

// Fits well inside the 64 x 32 picture. In the mixed cases it stands beside one bad entry and has
// to survive it.
const std::string kGood = frameEntry("good.png", "<key>frame</key><string>{{0,0},{16,8}}</string>");

// A bad rect costs only its own frame: {{60,0},{16,8}} ends at 60 + 16 = 76, past the width of 64,
// and 1e400 is beyond the range of a double. A bad offset or sourceSize is logged but the frame
// stays. Whole sheets fail when the XML is cut (80 characters end inside the closing tag of the
// "frames" key), when no usable frame is left, when a data element appears, or when the named
// picture is absent; sheet.png is then no substitute.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SpriteSheets,
    ::testing::Values(
        SheetCase{"sound", sheet(kGood), true, {"good.png"}, nullptr},
        SheetCase{"notXml", "{\"frames\": {}}", false, {}, "sheet.plist"},
        SheetCase{"truncated", sheet(kGood).substr(0, 80), false, {}, "sheet.plist"},
        SheetCase{"noFramesDict",
                  "<plist version=\"1.0\"><dict><key>metadata</key><dict/></dict></plist>",
                  false,
                  {},
                  "no \"frames\""},
        SheetCase{"framesIsAString",
                  "<plist version=\"1.0\"><dict><key>frames</key><string>x</string></dict>"
                  "</plist>",
                  false,
                  {},
                  "no \"frames\""},
        SheetCase{"emptyFrames", sheet(""), false, {}, "no usable frame"},
        SheetCase{
            "shortRect",
            sheet(kGood + frameEntry("short.png", "<key>frame</key><string>{{0,0},{16}}</string>")),
            true,
            {"good.png"},
            "short.png"},
        SheetCase{"rectWithText",
                  sheet(kGood +
                        frameEntry("words.png", "<key>frame</key><string>{{a,0},{1,1}}</string>")),
                  true,
                  {"good.png"},
                  "words.png"},
        SheetCase{"missingRect",
                  sheet(kGood + frameEntry("norect.png", "")),
                  true,
                  {"good.png"},
                  "norect.png"},
        SheetCase{"outsideThePicture",
                  sheet(kGood +
                        frameEntry("wide.png", "<key>frame</key><string>{{60,0},{16,8}}</string>")),
                  true,
                  {"good.png"},
                  "wide.png"},
        SheetCase{
            "negativeSize",
            sheet(kGood + frameEntry("neg.png", "<key>frame</key><string>{{8,8},{-4,4}}</string>")),
            true,
            {"good.png"},
            "neg.png"},
        SheetCase{"hugeNumber",
                  sheet(kGood + frameEntry("huge.png",
                                           "<key>frame</key><string>{{0,0},{1e400,4}}</string>")),
                  true,
                  {"good.png"},
                  "huge.png"},
        SheetCase{"brokenOffsetKeepsTheFrame",
                  sheet(frameEntry("off.png", "<key>frame</key><string>{{0,0},{16,8}}</string>"
                                              "<key>offset</key><string>{1}</string>")),
                  true,
                  {"off.png"},
                  "\"offset\""},
        SheetCase{"sourceSmallerThanFrame",
                  sheet(frameEntry("src.png", "<key>frame</key><string>{{0,0},{16,8}}</string>"
                                              "<key>sourceSize</key><string>{4,4}</string>")),
                  true,
                  {"src.png"},
                  "\"sourceSize\""},
        SheetCase{"dataElementRejected",
                  sheet(kGood, "<key>metadata</key><dict><key>x</key><data>AA==</data></dict>"),
                  false,
                  {},
                  "sheet.plist"},
        SheetCase{"pictureMissing",
                  sheet(kGood, "<key>metadata</key><dict><key>textureFileName</key>"
                               "<string>gone.png</string></dict>"),
                  false,
                  {},
                  "gone.png"}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return info.param.name; });

class SpriteSheetTest : public EngineFixture {
protected:
    TempDir dir;
};

TEST_F(SpriteSheetTest, FramesCarryRectRotationTrimAndTheNamedPicture) {
    writePng(dir.file("atlas.png"), 64, 32);
    // The hero rect is written with spaces and the other values without, so both spellings must
    // parse. The picture is named in the metadata, as there is no ships.png to fall back on.
    testsupport::writeFile(
        dir.file("ships.plist"),
        sheet(frameEntry("hero.png", "<key>frame</key><string>{{16, 0}, {16, 32}}</string>"
                                     "<key>rotated</key><true/>"
                                     "<key>offset</key><string>{2,-1}</string>"
                                     "<key>sourceSize</key><string>{40,20}</string>") +
                  frameEntry("dot.png", "<key>frame</key><string>{{0,0},{4,4}}</string>"),
              "<key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string>"
              "<key>format</key><integer>1</integer></dict>"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(dir.file("ships.plist")));
    EXPECT_TRUE(cache->addSpriteFramesWithFile(dir.file("ships.plist"))); // again: no change
    SpriteFrame* hero = cache->getSpriteFrameByName("hero.png");
    ASSERT_NE(hero, nullptr);
    // The rect keeps the stored 16 x 32 size. Upright the frame is 32 x 16, which fits the 40 x 20
    // source size; compared unturned, its height of 32 would not.
    EXPECT_EQ(hero->getRect(), Rect(16, 0, 16, 32));
    EXPECT_TRUE(hero->isRotated());
    EXPECT_EQ(hero->getOffset(), Vec2(2, -1));
    EXPECT_EQ(hero->getOriginalSize(), Size(40, 20));
    EXPECT_EQ(hero->getTexture()->getPixelsWide(), 64);
    SpriteFrame* dot = cache->getSpriteFrameByName("dot.png");
    ASSERT_NE(dot, nullptr);
    // Without a sourceSize the original size is that of the rect.
    EXPECT_EQ(dot->getOriginalSize(), Size(4, 4));
    // Frames of one sheet share a single texture object.
    EXPECT_EQ(dot->getTexture(), hero->getTexture());

    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("hero.png");
    ASSERT_NE(sprite, nullptr);
    // The sprite takes the untrimmed source size, not the size of the stored area.
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));

    cache->removeSpriteFramesFromFile(dir.file("ships.plist"));
    // Capture starts only now, so the dot.png line must come from the failed lookup and not from
    // loading or removing the sheet.
    LogCapture logs;
    EXPECT_EQ(cache->getSpriteFrameByName("dot.png"), nullptr);
    EXPECT_TRUE(logs.contains("dot.png"));
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(dir.file("ships.plist")));
}

TEST_F(SpriteSheetTest, ThePictureDefaultsToThePlistNameAndAMissingSheetIsLogged) {
    writePng(dir.file("fx.png"), 8, 8);
    // No metadata is written, so fx.plist has to find fx.png by itself. The frame covers the
    // picture exactly, which also shows that a rect ending right at the edge, 0 + 8 = 8, is
    // accepted.
    testsupport::writeFile(dir.file("fx.plist"),
                           sheet(frameEntry("spark", "<key>frame</key><string>{{0,0},{8,8}}"
                                                     "</string>")));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("fx.plist")));
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("spark"), nullptr);

    LogCapture logs;
    // An absent plist gives false and a log line with its name, the same outcome as a sheet that
    // cannot be read.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("nope.plist")));
    EXPECT_TRUE(logs.contains("nope.plist"));
}

} // namespace
