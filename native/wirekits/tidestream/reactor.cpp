#include "tidestream/reactor.h"

#include "plinth/module_log.h"

namespace tidestream {

template <class Tracker>
bool CReactor_T<Tracker>::CWorkThread::Run()
{
    if (stopRequested())
        return false;
    return m_reactor->WorkerLoop();
}

template <class Tracker>
CReactor_T<Tracker>::~CReactor_T()
{
    Stop();
}

template <class Tracker>
bool CReactor_T<Tracker>::Start(uint32_t workerCount)
{
    if (m_started.load())
        return true;
    m_stopping = 0;
    m_workerCount = workerCount;
    this->m_name = name;
    if (!Tracker::Start()) {
        plinth::module_log(4, "[reactor] start tracker failed, name=%s, this=%p", name.c_str(),
                           static_cast<void*>(this));
        return false;
    }
    for (uint32_t i = 0; i < workerCount; ++i) {
        auto* thread = new CWorkThread(this);
        thread->SetName(name.c_str());
        if (!thread->Start()) {
            delete thread;
            break;
        }
        plinth::CAutoLock guard(m_lock);
        m_threads.push_back(thread);
    }
    plinth::CAutoLock guard(m_lock);
    if (m_threads.empty())
        return false;
    m_started = 1;
    return true;
}

template <class Tracker>
bool CReactor_T<Tracker>::Stop()
{
    if (!m_started.load())
        return true;
    m_stopping = 1;
    this->StopTracker();
    std::vector<CWorkThread*> threads;
    {
        plinth::CAutoLock guard(m_lock);
        threads.swap(m_threads);
    }
    for (CWorkThread* thread : threads) {
        // The stop code wakes one worker; one that sleeps in its own wait is
        // woken again rather than left to finish a wait of up to ten seconds.
        while (!thread->Stop(20))
            this->Notify(kWakeStop);
        delete thread;
    }
    m_started = 0;
    return true;
}

template <class Tracker>
bool CReactor_T<Tracker>::WorkerLoop()
{
    if (m_stopping.load())
        return false;
    plinth::CRefObj<CTCPTask> task;
    while (this->Poll(task)) {
        if (task) {
            task->Execute();
            task = nullptr;
        }
    }
    if (!m_stopping.load())
        plinth::module_log(4, "[reactor] worker thread exit abnormally, name=%s, this=%p", name.c_str(),
                           static_cast<void*>(this));
    return false;
}

template class CReactor_T<tcp_select_tracker>;

} // namespace tidestream
