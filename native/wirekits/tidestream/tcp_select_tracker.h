#pragma once

#include "tidestream/select_tracker.h"
#include "tidestream/tcp_task.h"

namespace tidestream {

// The select tracker as seen by socket streams: it accepts their socket waits.
class tcp_select_tracker : public select_tracker<CTCPTask>, public ITCPTaskTracker {
public:
    tcp_select_tracker() = default;
    ~tcp_select_tracker() override = default;

    // False while stopped or without a wake-up socket (timer-only mode).
    bool AddTask(ITCPTask* task) override { return AddPending(task); }
};

} // namespace tidestream
