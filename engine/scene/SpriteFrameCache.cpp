/*
 * Turns sprite sheets into named frames and hands them out by name. Each loading call gets a
 * parsed plist and a texture, then passes both to addFrames, which checks every entry and fills
 * two maps: frames by name, and the list of names each sheet brought. The second map also serves
 * as the record of loaded sheets, so the file loaders consult it first and return early when the
 * sheet is there. A sheet is entered only after at least one of its frames was accepted, so a
 * failed load can be tried again.
 */
#include "scene/SpriteFrameCache.h"

#include "base/Log.h"
#include "base/Plist.h"
#include "core/FileUtils.h"
#include "scene/TextureCache.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

SpriteFrameCache* gInstance = nullptr;

// Swaps the extension for ".png", taking a dot as an extension only when it comes after the last
// slash: "ui/main.plist" gives "ui/main.png", while "v1.2/main" gives "v1.2/main.png".
std::string pictureNextTo(const std::string& plist) {
    const std::string::size_type dot = plist.rfind('.');
    const std::string::size_type slash = plist.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return plist + ".png";
    }
    return plist.substr(0, dot) + ".png";
}

// Reads numbers laid out as `pattern` ("n" for each number, other characters literal, blanks
// ignored), e.g. "{{n,n},{n,n}}". False unless the whole text matches.
bool parseFloats(const std::string& text, const char* pattern, float* out) {
    // Blanks are dropped first so that the pattern can be matched character by character: "{ 2, 4
    // }" is read as "{2,4}".
    std::string compact;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            compact += c;
        }
    }
    const char* p = compact.c_str();
    for (const char* q = pattern; *q; ++q) {
        if (*q == 'n') {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            // An unmoved end pointer means there was no number here. strtod also accepts "inf" and
            // "nan", which the finite check refuses, so callers can compare the results without
            // caring about NaN.
            if (end == p || !std::isfinite(value) || std::fabs(value) > 1e7) {
                return false;
            }
            *out++ = static_cast<float>(value);
            p = end;
        } else if (*p++ != *q) {
            return false;
        }
    }
    return *p == '\0';
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!gInstance) {
        gInstance = new SpriteFrameCache();
    }
    return gInstance;
}

void SpriteFrameCache::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // The empty name makes the overload below pick the picture from the sheet itself.
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    // This comes before the texture name is looked at, so a sheet that is already loaded keeps its
    // picture even when another one is named.
    if (isSpriteFramesWithFileLoaded(plist)) {
        return true;
    }
    // The reader logs a missing or broken file.
    const PlistValue root = FileUtils::getInstance()->getPlistFromFile(plist);
    if (root.isNull()) {
        log("SpriteFrameCache: sheet \"%s\" not loaded", plist.c_str());
        return false;
    }
    const std::string picture = textureFile.empty() ? textureFileNameOf(root, plist) : textureFile;
    Texture2D* texture = TextureCache::getInstance()->addImage(picture);
    if (!texture) {
        log("SpriteFrameCache: sheet \"%s\" has no picture \"%s\"", plist.c_str(), picture.c_str());
        return false;
    }
    return addFrames(root, plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (isSpriteFramesWithFileLoaded(plist)) {
        return true;
    }
    if (!texture) {
        log("SpriteFrameCache: sheet \"%s\" given no picture", plist.c_str());
        return false;
    }
    const PlistValue root = FileUtils::getInstance()->getPlistFromFile(plist);
    if (root.isNull()) {
        log("SpriteFrameCache: sheet \"%s\" not loaded", plist.c_str());
        return false;
    }
    return addFrames(root, plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& content,
                                                      const std::string& plist,
                                                      Texture2D* texture) {
    // There is no check for a loaded sheet here: the text is parsed on every call, and frames with
    // the same names are replaced.
    if (!texture) {
        log("SpriteFrameCache: sheet \"%s\" given no picture", plist.c_str());
        return false;
    }
    const PlistValue root = PlistValue::fromString(content, plist);
    if (root.isNull()) {
        log("SpriteFrameCache: sheet \"%s\" not loaded", plist.c_str());
        return false;
    }
    return addFrames(root, plist, texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _framesOfFile.count(plist) != 0;
}

// A frame added this way is not entered in any sheet's list of names.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) {
        return;
    }
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = _frames.find(name);
    if (found == _frames.end()) {
        log("SpriteFrameCache: no sprite frame \"%s\"", name.c_str());
        return nullptr;
    }
    // The pointer is borrowed: the cache keeps its own reference, and a caller that needs the
    // frame after it is removed must hold one too.
    return found->second.get();
}

std::vector<std::string>
SpriteFrameCache::getSpriteFrameNamesOfFile(const std::string& plist) const {
    auto found = _framesOfFile.find(plist);
    return found == _framesOfFile.end() ? std::vector<std::string>() : found->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto found = _framesOfFile.find(plist);
    if (found == _framesOfFile.end()) {
        return;
    }
    for (const std::string& name : found->second) {
        _frames.erase(name);
    }
    // The entry goes last because the loop above walks the name list stored inside it.
    _framesOfFile.erase(found);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means that the map's own reference is the last. Erasing returns the next
        // iterator, so the loop never steps from a removed element.
        it = it->second->getReferenceCount() == 1 ? _frames.erase(it) : std::next(it);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    // Clearing the sheet lists as well lets the same sheets be loaded again.
    _framesOfFile.clear();
}

std::string SpriteFrameCache::textureFileNameOf(const PlistValue& root, const std::string& plist) {
    const std::string named = root["metadata"]["textureFileName"].asString();
    if (named.empty()) {
        return pictureNextTo(plist);
    }
    if (named[0] == '/') {
        return named;
    }
    // A relative name is taken from the plist's folder: "ui.png" named in "sheets/ui.plist"
    // becomes "sheets/ui.png".
    const std::string::size_type slash = plist.rfind('/');
    return slash == std::string::npos ? named : plist.substr(0, slash + 1) + named;
}

// The texture must not be null; the callers check that first. Bad entries are skipped one by one,
// and a false result means that no frame was added to the map.
bool SpriteFrameCache::addFrames(const PlistValue& root, const std::string& plist,
                                 Texture2D* texture) {
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        log("SpriteFrameCache: sheet \"%s\" has no \"frames\" dictionary", plist.c_str());
        return false;
    }
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    std::vector<std::string> names;
    for (const PlistValue::Entry& entry : frames->entries()) {
        const std::string& name = entry.first;
        const PlistValue& info = entry.second;
        float rect[4];
        if (!info.isDict() || !parseFloats(info["frame"].asString(), "{{n,n},{n,n}}", rect)) {
            log("SpriteFrameCache: sheet \"%s\": frame \"%s\" has no valid \"frame\"; skipped",
                plist.c_str(), name.c_str());
            continue;
        }
        const bool rotated = info["rotated"].asBool(false);
        // The rect is tested as it is stored in the sheet, before any turning, because that is the
        // area that must fit the picture. Touching the edge is allowed: x 96 with width 32 fits a
        // picture 128 wide.
        if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 ||
            rect[0] + rect[2] > texW || rect[1] + rect[3] > texH) {
            log("SpriteFrameCache: sheet \"%s\": frame \"%s\" lies outside the %d x %d "
                "picture; skipped",
                plist.c_str(), name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        // Stored rotated frames are upright w x h = stored h x w.
        const Size upright = rotated ? Size(rect[3], rect[2]) : Size(rect[2], rect[3]);
        float offset[2] = {0, 0};
        if (info.find("offset") && !parseFloats(info["offset"].asString(), "{n,n}", offset)) {
            log("SpriteFrameCache: sheet \"%s\": frame \"%s\" has a broken \"offset\"; "
                "using {0,0}",
                plist.c_str(), name.c_str());
            // Both are reset because a text such as "{5,x}" has already written the 5.
            offset[0] = offset[1] = 0;
        }
        float source[2] = {upright.width, upright.height};
        if (info.find("sourceSize") &&
            (!parseFloats(info["sourceSize"].asString(), "{n,n}", source) ||
             source[0] < upright.width || source[1] < upright.height)) {
            log("SpriteFrameCache: sheet \"%s\": frame \"%s\" has a broken \"sourceSize\"; "
                "using the frame size",
                plist.c_str(), name.c_str());
            source[0] = upright.width;
            source[1] = upright.height;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            texture, Rect(rect[0], rect[1], rect[2], rect[3]), rotated, Vec2(offset[0], offset[1]),
            Size(source[0], source[1]));
        _frames[name] = frame;
        names.push_back(name);
    }
    if (names.empty()) {
        log("SpriteFrameCache: sheet \"%s\" has no usable frame", plist.c_str());
        return false;
    }
    _framesOfFile[plist] = std::move(names);
    return true;
}

} // namespace engine
