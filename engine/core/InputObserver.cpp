/*
 * Hands the one global observer to the outermost ObservedInput scope by counting how many scopes
 * are open.
 */
#include "core/InputObserver.h"

namespace engine {

namespace {
InputObserver* g_observer = nullptr;
int g_depth = 0;
} // namespace

void setInputObserver(InputObserver* observer) {
    g_observer = observer;
}

ObservedInput::ObservedInput() {
    if (g_depth++ == 0) {
        _observer = g_observer;
    }
}

ObservedInput::~ObservedInput() {
    --g_depth;
}

} // namespace engine
