#pragma once

#include "core/EventTouch.h"
#include "core/InputObserver.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

/// Recording a run (`--record FILE`) and playing it again (`--replay FILE`): the run's start,
/// then every input by frame with each frame's step and a fingerprint of the game's state, then
/// how it ended (docs/automation.md, "Recording and replaying").
namespace replay {

/// The key-value store of a data base file, by key.
using Store = std::map<std::string, std::string>;

/// Reads the store of the data base at `path` without changing the file. Null (and no error)
/// when there is no such file; false with `error` when it does not read.
bool readStore(const std::string& path, std::optional<Store>& store, std::string& error);
/// Makes a new data base at `path` holding exactly `store`; false with `error`.
bool writeStore(const std::string& path, const Store& store, std::string& error);

/// A hash of what the player's game is at this moment: the running screen's class and, for
/// every node of the scene (children in z order), its class, name, tag, position, rotation, scale,
/// visibility, opacity and text. It depends neither on drawing nor on addresses.
uint32_t fingerprint(const engine::Scene* scene);

/// One input between two frames.
struct Event {
    enum class Kind { Touch, Key, Back, Background, Foreground, FrameSize, Store, Clock };
    Kind kind = Kind::Touch;
    long frame = 0; ///< frames run before it
    engine::EventTouch::EventCode phase = engine::EventTouch::EventCode::BEGAN;
    int id = 0;
    float x = 0, y = 0; ///< a touch's point (design coordinates) or the frame size
    std::string name;   ///< a key's name, a store key
    std::string value;  ///< a store value
    double clock = 0;   ///< the clock set by a script
};

struct Frame {
    float step = 0;
    uint32_t print = 0;
    std::string screen; ///< the running screen after the frame
};

struct Recording {
    long seed = 0;
    std::optional<double> clockStart;
    float width = 450, height = 800;
    float step = 1.0f / 60.0f;
    int level = 0, sideLevel = 0;
    std::string scene;
    bool skipGuide = false;
    bool mute = false;
    /// Files of the writable folder the launch reads besides the data base, by name.
    std::map<std::string, std::string> files;
    /// The store at the start; null: a fresh folder without a data base.
    std::optional<Store> store;
    std::vector<Event> events; ///< in order
    std::vector<Frame> frames;
    std::string endScreen;
    std::optional<Store> endStore;
};

/// Files of the writable folder besides the data base that change the game: the only names a
/// recording may carry.
const std::vector<std::string>& carriedFiles();

std::string writeRecording(const Recording& recording);
/// Reads a recording; false with `error` as "FILE:LINE: reason".
bool parseRecording(const std::string& text, const std::string& fileName, Recording& out,
                    std::string& error);

/// Collects a run while it is set as the engine's input observer.
class Recorder : public engine::InputObserver {
public:
    explicit Recorder(Recording start);
    ~Recorder() override;

    /// The recorder of this run, if one is recording: a script's store writes and clock
    /// changes are inputs of the run too.
    static Recorder* active();

    void touch(engine::EventTouch::EventCode phase, int id, const engine::Vec2& location) override;
    void key(const std::string& name) override;
    void backKey() override;
    void background() override;
    void foreground() override;
    void frameSize(float width, float height) override;
    void storeWritten(const std::string& key, const std::string& value);
    void clockSet(double epochSeconds);

    /// After each frame, its loads waited for. An input handed to the game between a frame
    /// and this call counts as after the frame all the same.
    void frameDone(float step, const engine::Scene* scene);
    /// Stops observing; the run's end is then filled in.
    Recording& finish();

private:
    void add(Event event);
    Recording _recording;
    bool _observing = true;
    unsigned long _doneAt; ///< the director's frame count at the last frameDone
};

/// Checks a replayed run against its recording frame by frame.
class Checker {
public:
    explicit Checker(const Recording& recording) : _recording(recording) {}
    /// Hands the inputs recorded after `frames` frames to the game, in order.
    void playInputs(long frames);
    /// After frame `frame` (1 and up) ran: compares its fingerprint, keeping the first that
    /// differs.
    void frameDone(long frame, const engine::Scene* scene);
    /// Whether the first difference has been found.
    bool diverged() const { return !_divergence.empty(); }
    /// Lines saying where the run departed from the recording; empty when it did not.
    std::vector<std::string> report(long frames, const std::string& screen,
                                    const std::optional<Store>& store) const;

private:
    const Recording& _recording;
    std::size_t _nextEvent = 0;
    std::string _divergence;
};

} // namespace replay
