/*
 * Turns backend calls into Call records appended to one vector, so that a sequence can be
 * compared, printed or filtered later. Calls without arguments go through record, the others fill
 * a Call themselves, and lines and playedEffects derive their results from that vector. Beside the
 * log, two flags model the music: playBackgroundMusic sets them for the new track, while
 * finishBackgroundMusic and stopBackgroundMusic change the ended state that
 * hasBackgroundMusicEnded reports.
 */
#include "audio/RecordingAudioBackend.h"

#include <sstream>

namespace engine {

// Compares all fields whatever the kind. Fields a kind does not use keep their defaults in the
// calls recorded here, so two StopEffect calls with the same id are equal. The floats must match
// exactly.
bool RecordingAudioBackend::Call::operator==(const Call& other) const {
    return kind == other.kind && path == other.path && loop == other.loop && id == other.id &&
           pitch == other.pitch && pan == other.pan && gain == other.gain;
}

std::string RecordingAudioBackend::Call::toString() const {
    std::ostringstream out;
    // There is no default branch, so a Kind added without a case here gives an empty line.
    switch (kind) {
    case Kind::PlayMusic:
        out << "playMusic " << path << (loop ? " loop" : " once");
        break;
    case Kind::StopMusic:
        out << "stopMusic";
        break;
    case Kind::PauseMusic:
        out << "pauseMusic";
        break;
    case Kind::ResumeMusic:
        out << "resumeMusic";
        break;
    case Kind::PlayEffect:
        // Floats print with the stream's default six significant digits, so 1.0f appears as 1, and
        // two close values can share a line though operator== tells them apart.
        out << "playEffect#" << id << ' ' << path << (loop ? " loop" : " once")
            << " pitch=" << pitch << " pan=" << pan << " gain=" << gain;
        break;
    case Kind::StopEffect:
        out << "stopEffect#" << id;
        break;
    case Kind::StopAllEffects:
        out << "stopAllEffects";
        break;
    case Kind::PauseAllEffects:
        out << "pauseAllEffects";
        break;
    case Kind::ResumeAllEffects:
        out << "resumeAllEffects";
        break;
    }
    return out.str();
}

void RecordingAudioBackend::record(Call::Kind kind) {
    Call call;
    call.kind = kind;
    _calls.push_back(call);
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    Call call;
    call.kind = Call::Kind::PlayMusic;
    call.path = path;
    call.loop = loop;
    _calls.push_back(call);
    _musicLooping = loop;
    _musicEnded = false;
}

void RecordingAudioBackend::stopBackgroundMusic() {
    record(Call::Kind::StopMusic);
    // A stopped track does not count as ended, even if it had finished before the stop.
    _musicEnded = false;
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    record(Call::Kind::PauseMusic);
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    record(Call::Kind::ResumeMusic);
}

bool RecordingAudioBackend::playEffect(unsigned int id, const std::string& path, bool loop,
                                       float pitch, float pan, float gain) {
    Call call;
    call.kind = Call::Kind::PlayEffect;
    call.path = path;
    call.loop = loop;
    call.id = id;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    // Recorded before the answer is chosen, so playedEffects lists refused effects too.
    _calls.push_back(call);
    return !_refuseEffects;
}

void RecordingAudioBackend::stopEffect(unsigned int id) {
    Call call;
    call.kind = Call::Kind::StopEffect;
    call.id = id;
    _calls.push_back(call);
}

void RecordingAudioBackend::stopAllEffects() {
    record(Call::Kind::StopAllEffects);
}

void RecordingAudioBackend::pauseAllEffects() {
    record(Call::Kind::PauseAllEffects);
}

void RecordingAudioBackend::resumeAllEffects() {
    record(Call::Kind::ResumeAllEffects);
}

std::vector<std::string> RecordingAudioBackend::lines() const {
    std::vector<std::string> result;
    result.reserve(_calls.size());
    for (const Call& call : _calls) {
        result.push_back(call.toString());
    }
    return result;
}

std::vector<std::string> RecordingAudioBackend::playedEffects() const {
    std::vector<std::string> result;
    for (const Call& call : _calls) {
        if (call.kind == Call::Kind::PlayEffect) {
            result.push_back(call.path);
        }
    }
    return result;
}

void RecordingAudioBackend::finishBackgroundMusic() {
    if (!_musicLooping) {
        _musicEnded = true;
    }
}

} // namespace engine
