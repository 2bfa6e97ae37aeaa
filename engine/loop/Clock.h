#pragma once
// The one source of real time. A window run reads the steady clock; headless runs and tests
// use a simulated clock that the frame loop advances by exactly one frame per frame.
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() const = 0;
    int64_t NowMs() const { return static_cast<int64_t>(NowSeconds() * 1000.0); }
};

class SteadyClock final : public Clock {
public:
    SteadyClock() : start_(std::chrono::steady_clock::now()) {}
    double NowSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

class SimulatedClock final : public Clock {
public:
    double NowSeconds() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
};

}  // namespace engine
