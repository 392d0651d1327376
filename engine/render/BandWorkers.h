#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

/// A few threads that draw the bands of a frame: `run` hands out jobs 0..n-1 to the workers
/// and the calling thread alike, and returns when all are done. Made for one caller at a time
/// (the backend's main-thread draw); the threads sleep between frames.
class BandWorkers {
public:
    /// `threads` counts the caller: 1 runs every job on the calling thread.
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int threads() const { return static_cast<int>(_workers.size()) + 1; }
    void run(int jobs, const std::function<void(int job)>& job);

    /// Threads to draw with: VANTOR_RASTER_THREADS when it is a number from 1 to 64, else the
    /// machine's cores, at most 8 (more stopped paying at 1080 x 1920).
    static int defaultThreads();

private:
    void workerMain();
    /// Takes jobs of the current round until none is left.
    void drain();

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    const std::function<void(int)>* _job = nullptr;
    int _jobs = 0;
    int _next = 0;     // next job to hand out (under the mutex)
    int _finished = 0; // jobs done this round
    uint64_t _round = 0;
    bool _stop = false;
};

} // namespace engine
