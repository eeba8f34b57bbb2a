#pragma once
// The task thread of the older call path: queued calls run one after the
// other through call_sync and are reported to their receivers. Nothing in
// the library starts the thread or queues on it.

#include "http/http_object.h"

#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"
#include "plinth/reference.h"
#include "plinth/thread/base_thread.h"

#include <cstdint>
#include <list>
#include <string>

namespace http {

class iresult_receiver : public virtual plinth::IReference {
public:
    // code 0: success, else the error value or HTTP status.
    virtual void on_result(int32_t code, const std::string& response) = 0;
};

// One call of the older path with its log lines; the receiver (if any) is told.
void run_sync_task(ihttp_object* call, iresult_receiver* receiver, int32_t timeoutMs, int32_t registerFlag);

class http_task_thread : public plinth::CBaseThread {
public:
    struct task {
        plinth::CRefObj<ihttp_object> call;
        plinth::CRefObj<iresult_receiver> receiver;
        int32_t timeout = 0;
        int32_t register_flag = 0;
    };

    ~http_task_thread() override;
    bool Stop(uint32_t milliseconds) override;
    using plinth::CBaseThread::Stop;

protected:
    bool Run() override;

private:
    std::list<task> m_queue;
    plinth::CCrtSection m_queueLock;
    plinth::CCrtSection m_stopLock;
};

} // namespace http
