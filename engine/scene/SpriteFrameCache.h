#pragma once

#include "base/RefPtr.h"
#include "scene/SpriteFrame.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Texture2D;
class PlistValue;

/// Sprite frames by name, filled from sprite sheets (a ".plist" of frame rectangles next to
/// its ".png"; the format is in docs/formats.md). A frame name added twice keeps the latest.
///
/// Main thread only. The director drops the cache in `destroyInstance`.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    /// Loads the sheet `plist`; its picture is the sheet's "textureFileName" metadata, or the
    /// plist's path with ".png" in place of ".plist". Returns false with a log line naming the
    /// file when the sheet or its picture is missing or broken; frames with broken entries are
    /// skipped (logged), the good ones are kept. Loading a sheet again changes nothing.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// The same with the picture given.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// Parses a sheet from its text (`plist` names it in logs and marks it loaded).
    bool addSpriteFramesWithFileContent(const std::string& content, const std::string& plist,
                                        Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// Null (with a log line naming the frame) when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// Names of the frames a sheet brought, in the sheet's order.
    std::vector<std::string> getSpriteFrameNamesOfFile(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Drops the frames nobody else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    /// The sheet's picture: its "textureFileName" metadata (next to the plist), else the
    /// plist's name with ".png".
    static std::string textureFileNameOf(const PlistValue& root, const std::string& plist);
    bool addFrames(const PlistValue& root, const std::string& plist, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    std::map<std::string, std::vector<std::string>> _framesOfFile;
};

} // namespace engine
