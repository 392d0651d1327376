#pragma once

#include "ui/ActionObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace ui {

/// The named timeline animations of the loaded layout files, by layout file and animation name.
///
/// The layout reader registers a file's animations when it loads the file, bound to the widget
/// tree it just made; loading the same file again binds them to the newer tree (the older tree
/// keeps its widgets but its animations are gone). Files are keyed by their file name without
/// the folder: "MainUIXLayer/MainUIXLayer.json" and "MainUIXLayer.json" are the same file.
///
/// Playing animations advance with the director's scheduler. Animations hold their widgets
/// weakly: a destroyed widget is dropped from its timelines, so an animation outliving its
/// screen does nothing instead of touching freed memory.
class ActionManagerEx {
public:
    static ActionManagerEx* getInstance();
    /// Stops and forgets every animation (the title screen's start button; hosts and tests).
    static void destroyInstance();

    /// Starts `animation` of `layoutFile` from its first frame; `completion` (may be empty)
    /// runs once when it ends (never for a looping one, nor after a stop or a release).
    /// Returns the animation, or null (with a log line) when there is no such animation.
    ActionObject* playActionByName(const std::string& layoutFile, const std::string& animation,
                                   ActionObject::Completion completion = nullptr);
    /// Stops it where it is (no completion); unknown names are ignored.
    void stopActionByName(const std::string& layoutFile, const std::string& animation);
    ActionObject* getActionByName(const std::string& layoutFile,
                                  const std::string& animation) const;
    /// Stops and forgets the animations of one file (screens call it on leaving).
    void releaseActions(const std::string& layoutFile);
    /// Stops and forgets every animation.
    void releaseActions();

    /// Called by the layout reader: the animations of `layoutFile`, replacing earlier ones.
    void setActions(const std::string& layoutFile,
                    std::vector<std::shared_ptr<ActionObject>> actions);
    /// Number of animations registered for `layoutFile`.
    std::size_t getActionCount(const std::string& layoutFile) const;

    /// Called by every widget's destructor; does nothing when there is no manager.
    static void widgetDestroyed(const Widget* widget);

private:
    ActionManagerEx() = default;
    ~ActionManagerEx();
    static std::string keyFor(const std::string& layoutFile);
    void ensureTicking();
    void tick(float dt);
    void stopTicking();

    std::map<std::string, std::vector<std::shared_ptr<ActionObject>>> _actions;
    std::vector<std::shared_ptr<ActionObject>> _playing;
};

} // namespace ui
} // namespace engine
