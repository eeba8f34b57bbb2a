#pragma once
// The reactor an owner embeds by value: a select tracker plus its worker
// threads. Set `name`, then Start; Stop (never from one of its own workers)
// joins every worker. A stopped reactor may be started again.

#include "tidestream/tcp_select_tracker.h"

#include "plinth/crt_section.h"
#include "plinth/thread/base_thread.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tidestream {

template <class Tracker>
class CReactor_T : public Tracker {
public:
    class CWorkThread : public plinth::CBaseThread {
    public:
        explicit CWorkThread(CReactor_T* reactor) : m_reactor(reactor) {}
        ~CWorkThread() override = default;

    protected:
        bool Run() override;

    private:
        CReactor_T* m_reactor; // outlives its threads
    };

    CReactor_T() = default;
    ~CReactor_T() override;

    // True when at least one worker runs (also when already started).
    bool Start(uint32_t workerCount);
    bool Stop();
    bool WorkerLoop();

    bool IsStarted() const { return m_started.load() != 0; }
    uint32_t WorkerCount() const { return m_workerCount; }

    std::string name;

private:
    uint32_t m_workerCount = 0;
    std::vector<CWorkThread*> m_threads;
    std::atomic<uint8_t> m_stopping{0};
    std::atomic<uint8_t> m_started{0};
    plinth::CCrtSection m_lock;
};

using CReactor = CReactor_T<tcp_select_tracker>;
extern template class CReactor_T<tcp_select_tracker>;

} // namespace tidestream
