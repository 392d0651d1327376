#pragma once

#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include "core/Director.h"
#include "platform/GLView.h"
#include "render/Renderer.h"
#include "scene/ModelReader.h"

#include <string>

/// A design view of 1080 x 1920 under the 3D projection, a temporary folder for model files,
/// and the renderer's view-projection the director would use.
class Sprite3DFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::GLView* view = engine::GLView::createWithRect("test", engine::Rect(0, 0, 540, 960));
        view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::SHOW_ALL);
        engine::Director::getInstance()->setOpenGLView(view);
        renderer.setViewProjection(engine::Renderer::designFromClip(
            engine::Director::getInstance()->getProjectionMatrix(), engine::Size(1080, 1920)));
    }
    void TearDown() override {
        engine::ModelReader::clearCache();
        renderer.clear();
        EngineFixture::TearDown();
    }

    /// Writes `text` as a model file in the temporary folder and returns its path.
    std::string model(const std::string& name, const std::string& text) {
        const std::string path = folder.file(name);
        testsupport::writeFile(path, text);
        return path;
    }

    testsupport::TempDir folder;
    engine::Renderer renderer;
};

/// A cube of side 100 centred on its origin, one mesh, normals per face (24 vertices).
inline std::string cubeModel() {
    // Each face: four corners counter-clockwise seen from outside, and its normal.
    struct Face {
        float n[3];
        float c[4][3];
    };
    const Face faces[6] = {
        {{0, 0, 1}, {{-50, -50, 50}, {50, -50, 50}, {50, 50, 50}, {-50, 50, 50}}},
        {{0, 0, -1}, {{50, -50, -50}, {-50, -50, -50}, {-50, 50, -50}, {50, 50, -50}}},
        {{1, 0, 0}, {{50, -50, 50}, {50, -50, -50}, {50, 50, -50}, {50, 50, 50}}},
        {{-1, 0, 0}, {{-50, -50, -50}, {-50, -50, 50}, {-50, 50, 50}, {-50, 50, -50}}},
        {{0, 1, 0}, {{-50, 50, 50}, {50, 50, 50}, {50, 50, -50}, {-50, 50, -50}}},
        {{0, -1, 0}, {{-50, -50, -50}, {50, -50, -50}, {50, -50, 50}, {-50, -50, 50}}},
    };
    std::string positions, normals, uvs, indices;
    for (int f = 0; f < 6; ++f) {
        for (int v = 0; v < 4; ++v) {
            for (int k = 0; k < 3; ++k) {
                positions += (positions.empty() ? "" : ",") + std::to_string(faces[f].c[v][k]);
                normals += (normals.empty() ? "" : ",") + std::to_string(faces[f].n[k]);
            }
            uvs += std::string(uvs.empty() ? "" : ",") + (v == 1 || v == 2 ? "1" : "0") + "," +
                   (v >= 2 ? "0" : "1");
        }
        const int b = f * 4;
        for (int i : {b, b + 1, b + 2, b, b + 2, b + 3}) {
            indices += (indices.empty() ? "" : ",") + std::to_string(i);
        }
    }
    return "{\"version\":1,\"meshes\":[{\"name\":\"cube\",\"positions\":[" + positions +
           "],\"normals\":[" + normals + "],\"uvs\":[" + uvs + "],\"indices\":[" + indices + "]}]}";
}
