#pragma once

#include "scene/Node.h"

#include <string>
#include <vector>

namespace engine {
class Label;
class MenuItem;
class ProgressTimer;
class Sprite;
} // namespace engine

/// What the six skill buttons share: a round face that posts the skill's request when tapped,
/// and a cool-down shown as a darkened face refilled clockwise by a bright copy, with the
/// seconds left ("%.1f") on top. The count-down ticks every 0.1 s on the button's own timer;
/// while the battle is paused a tick stops the ring and counts nothing, so paused time does
/// not count. Each button class names its request, the notification that starts its cool-down
/// and what it posts when the cool-down ends.
class SkillButtonBase : public engine::Node {
public:
    /// Cool-down length in seconds; 1 before init, then the creation value.
    virtual float getCDTime() const { return CDTime; }
    virtual void setCDTime(float seconds) { CDTime = seconds; }

    /// The face was tapped: posts the button's request (no sender).
    void ClickCallBack(engine::Ref* sender);
    /// One 0.1 s tick of the count-down.
    void CoolDownReduce(float dt);
    /// The ring is full: the button is back and the end notifications go out.
    void CoolDownCallBack(engine::Node* node);

    /// Subscribes to the cool-down start; onExit drops every subscription.
    void onEnter() override;
    void onExit() override;

    /// Seconds left in the current cool-down (the full length while idle).
    float getCdLeft() const { return cdLeft; }
    bool isCoolingDown() const { return _coolingDown; }
    /// With none of its item left the face is darkened as at the start of a cool-down, so it
    /// does not look ready; a tap still posts the request (whose handler plays the refusal).
    /// The battle layer keeps it in step with its counters.
    void setOutOfStock(bool outOfStock);
    bool isOutOfStock() const { return _outOfStock; }
    /// Children; the mask and the ring are null when the picture could not be loaded.
    engine::MenuItem* getMenuItem() const { return menuItem; }
    engine::Sprite* getMask() const { return mask; }
    engine::ProgressTimer* getProgress() const { return progress; }
    engine::Label* getCdLabel() const { return cdLabel; }
    /// The request a tap posts, e.g. "GameLayer_Items_cost_BaoDan".
    const std::string& getClickNotification() const { return _clickNotification; }

    /// A tap on the centre of the face where it is on screen, through the touch dispatch like
    /// a finger's: nothing while the button or an ancestor is hidden, while it cools down, or
    /// while something in front (the pause window) takes the touch. True when it posted. The
    /// desktop keys use it.
    bool press();
    /// The centre of the face on the screen (design coordinates), where press() taps.
    engine::Vec2 screenCentre() const;

protected:
    SkillButtonBase(std::string clickNotification, std::string startNotification,
                    std::vector<std::string> endNotifications);

    using engine::Node::init;
    /// Builds the children (after create's node init); false only when the node itself cannot
    /// initialise. A missing picture is logged and leaves a face without picture, mask or ring.
    bool init(const std::string& normalImage, const std::string& selectedImage,
              const std::string& maskImage, float cdTime);
    /// A full cool-down from now: ring from 0, label from the full length. A request during
    /// a cool-down restarts it.
    void startCoolDown();

    float cdInitial = 0;
    float CDTime = 1.0f;
    float cdLeft = 0;
    engine::MenuItem* menuItem = nullptr; // children (the item inside the menu)
    engine::Sprite* mask = nullptr;
    engine::ProgressTimer* progress = nullptr;
    engine::Label* cdLabel = nullptr;

private:
    /// The node the ring's action runs on (the ring, or the button without one).
    engine::Node* ringNode();
    void showCoolDown(bool shown);
    void showSeconds();

    std::string _clickNotification;
    std::string _startNotification;
    std::vector<std::string> _endNotifications;
    bool _coolingDown = false;
    bool _outOfStock = false;
    unsigned _clicks = 0; // taps that reached the face
};
