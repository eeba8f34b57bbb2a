#pragma once
// What the reactor knows of a socket wait, and the two faces the reactor
// shows to its users: socket waits (ITCPTaskTracker) and timers (ITimer).

#include "plinth/reference.h"
#include "plinth/task.h"

#include <cstdint>

namespace tidestream {

enum TCPTaskKind : uint32_t {
    kTaskRead = 0,
    kTaskWrite = 1,
    kTaskError = 2, // set by the reactor when the socket reported an error
    kTaskConnect = 4,
};

class ITCPTask : public virtual plinth::IReference {
public:
    // Handles the outcome of the wait; runs on a reactor worker.
    virtual bool Execute() = 0;
    // True once the owner's deadline has passed.
    virtual bool timeout() = 0;
    // Milliseconds to the owner's deadline: 0 when due, 0xFFFFFFFF for none.
    virtual uint32_t GetRemainTime() = 0;
    // True once the owner has taken the wait back: the reactor drops it unrun.
    virtual bool Withdrawn() { return false; }

    int socket = -1;
    uint32_t direction = 0; // 0 readability, 1 writability
    uint32_t kind = kTaskRead;
};

class ITCPTaskTracker {
public:
    virtual ~ITCPTaskTracker() = default;
    virtual bool AddTask(ITCPTask* task) = 0;
};

class ITimer {
public:
    virtual ~ITimer() = default;
    // The first run is one interval after the call; a repeating timer runs
    // again one interval after each run.
    virtual bool SetTimer(plinth::ITask* task, uint64_t interval, bool once) = 0;
    // Cancels every timer of that task.
    virtual bool KillTimer(plinth::ITask* task) = 0;
};

} // namespace tidestream
