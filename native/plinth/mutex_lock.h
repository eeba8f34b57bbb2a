#pragma once

#include "plinth/lock_item.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plinth {

// An unnamed mutex, re-entrant for the thread that owns it. A named mutex
// would be visible to (and claimable by) other processes and users, so no
// lock of this library is ever created with a name.
class CMutexLock final : public ILockItem {
public:
    CMutexLock() = default;
    explicit CMutexLock(const char* name) = delete;
    explicit CMutexLock(const wchar_t* name) = delete;
    ~CMutexLock() override = default;
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    // 1 when the mutex was taken; waits without limit.
    int32_t Lock() override;
    // 1 when released; 0 when the calling thread did not own it.
    int32_t Unlock() override;

private:
    std::mutex state_;
    std::condition_variable freed_;
    std::thread::id owner_;
    unsigned depth_ = 0;
};

} // namespace plinth
