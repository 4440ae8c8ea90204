// A thread a test runs beside it (another program writing a file, say). It is asked to stop and
// joined when it goes out of scope, however the test ends (a failed ASSERT returns at once), so
// a test never leaves a thread running, which would end its whole program.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace testsupport {

class JoinedThread {
public:
    // Runs `body` with the flag that asks it to stop; it should return soon once it is set.
    explicit JoinedThread(std::function<void(const std::atomic<bool>& stop)> body)
        : thread_([this, body = std::move(body)] { body(stop_); }) {}
    ~JoinedThread() { stop(); }
    JoinedThread(const JoinedThread&) = delete;
    JoinedThread& operator=(const JoinedThread&) = delete;

    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace testsupport
