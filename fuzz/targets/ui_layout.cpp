// UI layouts and their timeline animations: the widget tree built on a running scene, then
// every animation the file names played through to its end.
#include "FuzzTarget.h"
#include "NumberVariant.h"

#include "base/JsonRead.h"
#include "base/JsonText.h"
#include "core/Director.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/GUIReader.h"
#include "ui/Helper.h"
#include "ui/Widget.h"

#include <json/json.h>

namespace {

// Runs each input through feed twice, as it came and as numberVariant rewrites it. A pass builds a
// widget tree from the JSON, hangs it on the running scene, starts animations named in the same
// text and steps the director. The text itself is handed over, so kFile serves as the common name
// under which the layout is read, its animations are played and its actions are released.
const char* const kFile = "FuzzUIXLayer.json";

void setUp() {
    fuzzing::useBuiltAssetsOnAScene();
}

// The animation names of the document as the screens would ask for them.
std::vector<std::string> animationNames(const std::string& text) {
    std::vector<std::string> names;
    Json::Value root;
    std::string error;
    // Text that does not parse, or that has no animations array, gives an empty list, so feed then
    // plays nothing.
    if (!engine::parseJson(text, root, error, false)) {
        return names;
    }
    const Json::Value& list = engine::json::member(root, "animations");
    if (!list.isArray()) {
        return names;
    }
    for (const Json::Value& animation : list) {
        std::string name;
        if (engine::json::readString(engine::json::member(animation, "name"), name)) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

static void feed(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzing::text(data, size);
    engine::Director* director = engine::Director::getInstance();
    engine::ui::Widget* root =
        engine::ui::GUIReader::getInstance()->widgetFromJsonString(text, kFile);
    if (root != nullptr) {
        director->getRunningScene()->addChild(root);
        engine::ui::Helper::seekWidgetByName(root, "Button_start");
        engine::ui::ActionManagerEx* actions = engine::ui::ActionManagerEx::getInstance();
        int played = 0;
        for (const std::string& name : animationNames(text)) {
            // The count rises before the test, so eight names are played and a ninth ends the
            // loop.
            if (++played > 8) {
                break;
            }
            actions->playActionByName(kFile, name);
        }
        // One ordinary frame, half a second, then a thirty-second leap that carries the timelines
        // on to their end.
        director->mainLoop(1.0f / 60);
        director->mainLoop(0.5f);
        director->mainLoop(30.0f);
        root->removeFromParentAndCleanup(true);
    }
    // Reached even when no tree was built, so that actions held under kFile do not stay behind for
    // the next pass, which uses the same name.
    engine::ui::ActionManagerEx::getInstance()->releaseActions(kFile);
    director->mainLoop(1.0f / 60);
}

VANTOR_FUZZ_TARGET(ui_layout, setUp)(const std::uint8_t* data, std::size_t size) {
    feed(data, size);
    const std::string variant = fuzzing::numberVariant(data, size);
    feed(reinterpret_cast<const std::uint8_t*>(variant.data()), variant.size());
}
