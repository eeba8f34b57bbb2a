#include "plinth/mutex_lock.h"

namespace plinth {

int32_t CMutexLock::Lock()
{
    const auto self = std::this_thread::get_id();
    std::unique_lock guard(state_);
    if (depth_ != 0 && owner_ == self) {
        ++depth_;
        return 1;
    }
    freed_.wait(guard, [this] { return depth_ == 0; });
    owner_ = self;
    depth_ = 1;
    return 1;
}

int32_t CMutexLock::Unlock()
{
    std::unique_lock guard(state_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id())
        return 0;
    if (--depth_ == 0) {
        owner_ = {};
        guard.unlock();
        freed_.notify_one();
    }
    return 1;
}

} // namespace plinth
