/*
 * Shares numbered jobs between sleeping threads and the thread that calls run. run publishes a
 * round under _mutex (job pointer, job count, zeroed counters, a new _round), wakes the workers
 * and joins in through drain. Each thread in drain claims one index under the lock and runs it
 * unlocked, and the thread that finishes the last job signals _done.
 */
#include "render/BandWorkers.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

BandWorkers::BandWorkers(int threads) {
    const int extra = std::clamp(threads, 1, 64) - 1;
    _workers.reserve(static_cast<std::size_t>(extra));
    for (int i = 0; i < extra; ++i) {
        _workers.emplace_back([this] { workerMain(); });
    }
}

BandWorkers::~BandWorkers() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& worker : _workers) {
        worker.join();
    }
}

int BandWorkers::defaultThreads() {
    if (const char* setting = std::getenv("VANTOR_RASTER_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(setting, &end, 10);
        if (end != setting && *end == '\0' && n >= 1 && n <= 64) {
            return static_cast<int>(n);
        }
    }
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may report 0; the clamp turns that into 1.
    return std::clamp(static_cast<int>(cores), 1, 8);
}

void BandWorkers::run(int jobs, const std::function<void(int)>& job) {
    if (jobs <= 0) {
        return;
    }
    if (_workers.empty() || jobs == 1) {
        for (int i = 0; i < jobs; ++i) {
            job(i);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _job = &job;
        _jobs = jobs;
        _next = 0;
        _finished = 0;
        ++_round;
    }
    _wake.notify_all();
    drain();
    std::unique_lock<std::mutex> lock(_mutex);
    // Workers may still be inside their last jobs when drain returns here, and they reach the
    // caller's function through _job, so run must not return before the count is full.
    _done.wait(lock, [this] { return _finished == _jobs; });
    _job = nullptr;
}

void BandWorkers::drain() {
    std::unique_lock<std::mutex> lock(_mutex);
    while (_job && _next < _jobs) {
        const int mine = _next++;
        const std::function<void(int)>* job = _job;
        lock.unlock();
        (*job)(mine);
        lock.lock();
        if (++_finished == _jobs) {
            _done.notify_one();
        }
    }
}

void BandWorkers::workerMain() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // The round number, not the notification, is what counts: a worker still busy during
            // notify_all finds the new round here without sleeping.
            _wake.wait(lock, [&] { return _stop || _round != seen; });
            if (_stop) {
                return;
            }
            seen = _round;
        }
        drain();
    }
}

} // namespace engine
