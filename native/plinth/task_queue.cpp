#include "plinth/task_queue.h"

namespace plinth {

CTaskQueue::~CTaskQueue()
{
    Close();
}

bool CTaskQueue::Open(int32_t capacity)
{
    CAutoLock guard(*this);
    if (opened_)
        return false;
    items_.clear();
    count_ = 0;
    {
        std::lock_guard wait(waitMutex_);
        spaceCount_ = capacity <= 0 ? kMaxCount : capacity;
        itemCount_ = 0;
        closeSignalled_ = false;
        waitObjectsLive_ = true;
    }
    opened_ = true;
    closed_ = false;
    return true;
}

bool CTaskQueue::Push(const CRefObj<ITask>& item, bool atBack)
{
    if (!opened_ || !item)
        return false;
    {
        std::unique_lock wait(waitMutex_);
        const uint64_t generation = generation_;
        const auto ended = [&] { return generation_ != generation || closeSignalled_ || !waitObjectsLive_; };
        spaceFreed_.wait(wait, [&] { return ended() || spaceCount_ > 0; });
        if (ended())
            return false;
        --spaceCount_;
    }
    {
        CAutoLock guard(*this);
        // A Close between the wait and here already emptied the list; the
        // item must not be left behind in a closed queue.
        if (!opened_)
            return false;
        if (atBack)
            items_.push_back(item);
        else
            items_.push_front(item);
        ++count_;
    }
    std::lock_guard wait(waitMutex_);
    if (!waitObjectsLive_ || itemCount_ >= kMaxCount)
        return false;
    ++itemCount_;
    return true;
}

bool CTaskQueue::Pop(CRefObj<ITask>& out)
{
    if (!opened_)
        return false;
    {
        std::lock_guard wait(waitMutex_);
        if (!waitObjectsLive_ || closeSignalled_ || itemCount_ == 0)
            return false;
        --itemCount_;
    }
    {
        CAutoLock guard(*this);
        if (items_.empty())
            return false;
        out = std::move(items_.front());
        items_.pop_front();
        --count_;
    }
    {
        std::lock_guard wait(waitMutex_);
        if (!waitObjectsLive_ || spaceCount_ >= kMaxCount)
            return false;
        ++spaceCount_;
    }
    spaceFreed_.notify_one();
    return true;
}

bool CTaskQueue::Close()
{
    std::list<CRefObj<ITask>> dropped;
    {
        CAutoLock guard(*this);
        if (!opened_)
            return false;
        opened_ = false;
        closed_ = true;
        {
            std::lock_guard wait(waitMutex_);
            closeSignalled_ = true;
            waitObjectsLive_ = false;
            ++generation_;
        }
        spaceFreed_.notify_all();
        count_ = 0;
        dropped.swap(items_);
        // The items die here, under the lock, as the owners of the queue expect.
        dropped.clear();
    }
    return true;
}

} // namespace plinth
