#pragma once
// Kernel objects of the stand-in and the handle table that names them.

#include "win/win_types.h"

#include <poll.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vnwin {

enum class Kind { Event, Thread, Pipe, Console, DiskFile, Process };

struct KernelObject {
    explicit KernelObject(Kind k) : kind(k) {}
    virtual ~KernelObject() = default;
    const Kind kind;
};

// An overlapped operation waiting for its descriptor; progressed by the
// waits on its event. Cancelled when its handle closes, after which it
// never touches the caller's OVERLAPPED again.
struct PendingOp {
    int fd = -1;
    short events = 0;                 // POLLIN / POLLOUT
    std::function<bool()> progress;   // true when finished (result stored)
    std::mutex mutex;                 // held while progressing and while cancelling
    bool cancelled = false;
    void cancel()
    {
        std::lock_guard guard(mutex);
        cancelled = true;
    }
};

struct EventObject : KernelObject {
    EventObject(bool manual, bool initial);
    explicit EventObject(Kind k);
    ~EventObject() override;
    void set();
    void reset();
    bool tryConsume();
    void addOp(std::shared_ptr<PendingOp> op);
    // Runs every pending op once; finished ones signal the event.
    void progressOps();
    void collectPollFds(std::vector<pollfd>& fds);

    int wakeFd = -1;  // eventfd, readable while signalled
    bool manualReset = false;
    std::mutex mutex;
    bool signalled = false;
    std::vector<std::shared_ptr<PendingOp>> ops;
};

HANDLE addHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> lookup(HANDLE handle);
template <class T>
std::shared_ptr<T> lookupAs(HANDLE handle, Kind kind)
{
    auto object = lookup(handle);
    if (!object || object->kind != kind)
        return {};
    return std::static_pointer_cast<T>(object);
}
std::shared_ptr<KernelObject> removeHandle(HANDLE handle);

// Clock seam used by the waits too.
uint64_t nowTicks();

} // namespace vnwin
