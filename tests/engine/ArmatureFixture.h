#pragma once

#include "armature/ArmatureDataManager.h"
#include "core/FileUtils.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

/// A fresh engine with a temporary asset folder (the only search path) for skeletal-animation
/// files and their pictures; the data manager is dropped after each case.
class ArmatureFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({assets.path()});
    }
    void TearDown() override {
        engine::ArmatureDataManager::destroyInstance();
        // The director drops these too, but a case that never made one still filled them.
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        EngineFixture::TearDown();
        engine::FileUtils::destroyInstance();
    }

    /// Writes `text` to the asset `name` (folders made as needed).
    void writeAsset(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(assets.file(name)).parent_path());
        testsupport::writeFile(assets.file(name), text);
    }

    /// A `width` x `height` PNG of one colour at the asset `name`.
    void writePicture(const std::string& name, int width, int height) {
        std::filesystem::create_directories(std::filesystem::path(assets.file(name)).parent_path());
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 40, 255));
        ASSERT_EQ(IMG_SavePNG(surface, assets.file(name).c_str()), 0);
        SDL_FreeSurface(surface);
    }

    engine::ArmatureDataManager* manager() { return engine::ArmatureDataManager::getInstance(); }

    testsupport::TempDir assets;
    testsupport::LogCapture logs;
};
