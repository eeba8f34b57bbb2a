#pragma once
// FIFO of counted socket waits shared by the reactor's workers. Producers
// block only while the queue is full; TryPop never waits; Close wakes every
// blocked producer and releases what is queued.

#include "plinth/ref_obj.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace tidestream {

template <class T>
class CTCPTaskQueue {
public:
    static constexpr int32_t kMaxCount = 0x7FFFFFFF;

    CTCPTaskQueue() = default;
    ~CTCPTaskQueue() { Close(); }
    CTCPTaskQueue(const CTCPTaskQueue&) = delete;
    CTCPTaskQueue& operator=(const CTCPTaskQueue&) = delete;

    // Capacity 0 means kMaxCount. False when already open.
    bool Open(int32_t capacity)
    {
        std::lock_guard guard(mutex_);
        if (open_)
            return false;
        items_.clear();
        capacity_ = capacity <= 0 ? kMaxCount : capacity;
        open_ = true;
        ++generation_;
        return true;
    }

    bool Push(const plinth::CRefObj<T>& task)
    {
        std::unique_lock guard(mutex_);
        if (!open_)
            return false;
        const uint64_t generation = generation_;
        spaceFreed_.wait(guard, [&] {
            return !open_ || generation_ != generation || static_cast<int64_t>(items_.size()) < capacity_;
        });
        if (!open_ || generation_ != generation)
            return false;
        items_.push_back(task);
        return true;
    }

    bool TryPop(plinth::CRefObj<T>& out)
    {
        plinth::CRefObj<T> taken;
        {
            std::lock_guard guard(mutex_);
            if (!open_ || items_.empty())
                return false;
            taken = std::move(items_.front());
            items_.pop_front();
        }
        spaceFreed_.notify_one();
        out = std::move(taken); // what out held before is released outside the lock
        return true;
    }

    bool Close()
    {
        std::deque<plinth::CRefObj<T>> dropped;
        {
            std::lock_guard guard(mutex_);
            if (!open_)
                return false;
            open_ = false;
            ++generation_;
            dropped.swap(items_);
        }
        spaceFreed_.notify_all();
        // Released outside the lock: a dying task may release a stream whose
        // destructor talks to this reactor again.
        dropped.clear();
        return true;
    }

    bool isOpen() const
    {
        std::lock_guard guard(mutex_);
        return open_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable spaceFreed_;
    std::deque<plinth::CRefObj<T>> items_;
    int64_t capacity_ = kMaxCount;
    bool open_ = false;
    uint64_t generation_ = 0;
};

} // namespace tidestream
