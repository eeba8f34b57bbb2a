#include "plinth/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

namespace plinth {

struct EventObject {
    std::mutex mutex;
    std::condition_variable cv;
    bool manualReset = false;
    bool signalled = false;
};

event_handle event_create(bool manualReset, bool initiallySignalled)
{
    auto* event = new (std::nothrow) EventObject();
    if (!event)
        return nullptr;
    event->manualReset = manualReset;
    event->signalled = initiallySignalled;
    return event;
}

int event_set(event_handle event)
{
    if (!event)
        return 1;
    {
        std::lock_guard guard(event->mutex);
        event->signalled = true;
    }
    if (event->manualReset)
        event->cv.notify_all();
    else
        event->cv.notify_one();
    return 0;
}

int event_reset(event_handle event)
{
    if (!event)
        return 1;
    std::lock_guard guard(event->mutex);
    event->signalled = false;
    return 0;
}

int event_wait(event_handle event, uint32_t milliseconds)
{
    if (!event)
        return -1;
    std::unique_lock guard(event->mutex);
    const auto isSet = [event] { return event->signalled; };
    if (milliseconds == kInfinite)
        event->cv.wait(guard, isSet);
    else if (!event->cv.wait_for(guard, std::chrono::milliseconds(milliseconds), isSet))
        return 1;
    if (!event->manualReset)
        event->signalled = false;
    return 0;
}

void event_close(event_handle event)
{
    delete event;
}

} // namespace plinth
