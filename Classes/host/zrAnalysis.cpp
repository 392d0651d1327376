#include "host/zrAnalysis.h"

zrAnalysis* zrAnalysis::sharedzrAnalysis() {
    // Lives for the whole process, like every game singleton.
    static zrAnalysis* instance = new zrAnalysis();
    return instance;
}

void zrAnalysis::zrConfig() {}

void zrAnalysis::gameLanched() {}
