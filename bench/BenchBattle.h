#pragma once

#include "BenchFolders.h"

#include "shell/AppDelegate.h"

#include "platform/HeadlessHost.h"

#include <cstdlib>
#include <string>

namespace bench {

/// A save past its first-run reset, so each battle starts from the same profile quickly.
inline const std::string& seededSave() {
    static const std::string folder = [] {
        std::string dir = makeTempFolder();
        AppDelegate app;
        engine::HeadlessHost host(app, benchConfig(dir));
        if (!host.launch()) {
            std::abort();
        }
        host.shutdown();
        return dir;
    }();
    return folder;
}

/// The weave: drags low on the screen from the centre 100 points left, 200 right and back,
/// over 1, 2 and 1 s, each a touch of its own (as a player's thumb does).
struct Drag {
    float fromX, toX;
    int frames;
};
inline constexpr Drag kWeave[] = {{540, 440, 60}, {440, 640, 120}, {640, 540, 60}};
inline constexpr float kFingerY = 500;

} // namespace bench
