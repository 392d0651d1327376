#pragma once

#include "base/Ref.h"

/// The analytics reporter. For now it only carries the calls start-up makes; queueing and
/// uploading the launch event arrive with the analytics work, behind these same entry points.
class zrAnalysis : public engine::Ref {
public:
    static zrAnalysis* sharedzrAnalysis();

    /// Applies the reporter's settings (server address, device facts).
    void zrConfig();
    void setZrLogFlag(bool flag) { _logFlag = flag; }
    bool getZrLogFlag() const { return _logFlag; }
    /// Records the game-start event and uploads the pending events. Does nothing yet.
    void gameLanched();

private:
    zrAnalysis() = default;
    bool init() { return true; }
    bool _logFlag = false;
};
