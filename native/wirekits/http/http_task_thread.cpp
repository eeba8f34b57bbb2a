#include "http/http_task_thread.h"

#include "http/call_sync.h"
#include "http/cookie_jar.h"

#include "plinth/module_log.h"

#include <chrono>
#include <thread>

namespace http {

void run_sync_task(ihttp_object* call, iresult_receiver* receiver, int32_t timeoutMs, int32_t registerFlag)
{
    const char* url = call ? call->url() : nullptr;
    const char* postData = call ? call->post_data() : nullptr;
    plinth::module_log(8, "[http_call] call %s, param: %s!", url ? url : "", postData ? postData : "");
    int32_t code = 0;
    std::string response;
    try {
        response = call_sync(call, static_cast<uint32_t>(timeoutMs < 0 ? 0 : timeoutMs), registerFlag);
    } catch (int32_t error) {
        code = error;
        response.clear();
        if (error < 0)
            plinth::module_log(4, "[http_call] call(%s) failed with error message: %s", url ? url : "", name_of(error));
        else
            plinth::module_log(4, "[http_call] call(%s) failed with statuscode: %d", url ? url : "", static_cast<int>(error));
    }
    if (receiver)
        receiver->on_result(code, response);
}

http_task_thread::~http_task_thread()
{
    Stop();
}

bool http_task_thread::Run()
{
    m_queueLock.Lock();
    if (m_queue.empty()) {
        m_queueLock.Unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    task next = std::move(m_queue.front());
    m_queue.pop_front();
    m_queueLock.Unlock();
    run_sync_task(next.call.get(), next.receiver.get(), next.timeout, next.register_flag);
    return true;
}

bool http_task_thread::Stop(uint32_t milliseconds)
{
    m_stopLock.Lock();
    const bool stopped = IsRunning() ? plinth::CBaseThread::Stop(milliseconds) : false;
    std::list<task> dropped;
    m_queueLock.Lock();
    dropped.swap(m_queue);
    m_queueLock.Unlock();
    m_stopLock.Unlock();
    return stopped;
}

} // namespace http
