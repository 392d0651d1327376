/*
 * Tracks the most recently constructed application; destroying an older one leaves the pointer
 * alone.
 */
#include "platform/Application.h"

namespace engine {

Application* Application::sInstance = nullptr;

Application::Application() {
    sInstance = this;
}

Application::~Application() {
    if (sInstance == this) {
        sInstance = nullptr;
    }
}

Application* Application::getInstance() {
    return sInstance;
}

} // namespace engine
