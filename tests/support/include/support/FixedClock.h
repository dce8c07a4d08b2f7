#pragma once
// Pins rtl's clock (rtl::Now, rtl::Date) to a chosen moment for the life of
// the object, then puts back whatever clock was installed before.

#include <atomic>
#include <functional>
#include <memory>

#include "rtl/Clock.h"

namespace kstest {

class FixedClock {
public:
    explicit FixedClock(rtl::TDateTime now) : previous_(rtl::CurrentClock()), now_(std::make_shared<std::atomic<double>>(now)) {
        auto state = now_;
        rtl::SetClock([state] { return state->load(); });
    }
    FixedClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
        : FixedClock(rtl::EncodeDateTime(year, month, day, hour, minute, second, msec)) {}
    ~FixedClock() { rtl::SetClock(previous_); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void Set(rtl::TDateTime now) { now_->store(now); }
    rtl::TDateTime Get() const { return now_->load(); }
    void AdvanceDays(double days) { now_->store(now_->load() + days); }
    void AdvanceSeconds(double seconds) { AdvanceDays(seconds / 86400.0); }

private:
    std::function<rtl::TDateTime()> previous_;
    std::shared_ptr<std::atomic<double>> now_;
};

}  // namespace kstest
