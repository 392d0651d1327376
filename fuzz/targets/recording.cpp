// Recordings of runs (--replay): the parser, then what the replay relies on in one that read,
// and the writer's text read back as the same recording.
#include "FuzzTarget.h"

#include "Replay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborts, since a target that merely returned would count as having passed.
void mustHold(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "recording: %s\n", what);
        std::abort();
    }
}

} // namespace

VANTOR_FUZZ_TARGET(recording, nullptr)(const std::uint8_t* data, std::size_t size) {
    replay::Recording recording;
    std::string error;
    if (!replay::parseRecording(fuzzing::text(data, size), "fuzz.rec", recording, error)) {
        // rfind from position 0 tests only the start, so the message must begin with the
        // recording's name and a colon.
        mustHold(error.rfind("fuzz.rec:", 0) == 0, "an error without its line");
        return;
    }
    mustHold(recording.width >= 1 && recording.height >= 1, "a frame size of nothing");
    // Infinity passes the first test and is caught by the second; NaN already fails the first.
    mustHold(recording.step > 0 && std::isfinite(recording.step), "a step that is no frame time");
    long last = 0;
    for (const replay::Event& e : recording.events) {
        // Starting last at 0 rules out negative frames, and equal frames are allowed. The upper
        // end is inclusive: with 3 frames an event may carry 0 to 3, so e.frame is not always a
        // valid index into frames.
        mustHold(e.frame >= last && e.frame <= static_cast<long>(recording.frames.size()),
                 "an input out of frame order");
        last = e.frame;
        mustHold(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.clock),
                 "an input's number is not a number");
    }
    for (const replay::Frame& f : recording.frames) {
        mustHold(f.step > 0 && std::isfinite(f.step), "a frame's step is no frame time");
    }
    replay::Recording again;
    mustHold(replay::parseRecording(replay::writeRecording(recording), "again.rec", again, error),
             "what the writer wrote does not read");
    // Frames and events are compared by count only, the stores and files by value.
    mustHold(again.frames.size() == recording.frames.size() &&
                 again.events.size() == recording.events.size() && again.store == recording.store &&
                 again.endStore == recording.endStore && again.files == recording.files,
             "what the writer wrote reads as another recording");
}
