/*
 * Puts a recursive mutex behind the ILockItem interface. A thread must unlock as often as it
 * locked before another can enter; both calls answer 0.
 */
#pragma once

#include "plinth/lock_item.h"

#include <mutex>

namespace plinth {

// Re-entrant on the owning thread.
class CCrtSection : public ILockItem {
public:
    CCrtSection() = default;
    ~CCrtSection() override = default;
    CCrtSection(const CCrtSection&) = delete;
    CCrtSection& operator=(const CCrtSection&) = delete;

    int32_t Lock() override
    {
        mutex_.lock();
        return 0;
    }
    int32_t Unlock() override
    {
        mutex_.unlock();
        return 0;
    }

private:
    std::recursive_mutex mutex_;
};

} // namespace plinth
