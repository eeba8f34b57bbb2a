#include "plinth/rpc/rpc_service_base.h"

#include "plinth/rpc/rpc_event_hook.h"
#include "plinth/tick.h"

namespace plinth {

bool CRpcServiceBase::Start()
{
    if (running_.load() || !CanStart())
        return false;
    running_ = true;
    CBaseThread::Start();
    return true;
}

void CRpcServiceBase::Stop()
{
    if (!running_.load())
        return;
    running_ = false;
    Wake();
    CBaseThread::Stop();
    CloseAll();
    CAutoLock guard(baseLock_);
    idCounter_ = 0;
    timers_.clear();
}

bool CRpcServiceBase::Run()
{
    RunImpl();
    return true;
}

bool CRpcServiceBase::Listen(uint64_t id, const std::string& name, CRpcEventListener* listener)
{
    return OpenPipe(id, true, name, MakeEventHook(listener, id, name));
}

bool CRpcServiceBase::Connect(uint64_t id, const std::string& name, CRpcEventListener* listener)
{
    return OpenPipe(id, false, name, MakeEventHook(listener, id, name));
}

void CRpcServiceBase::Send(uint64_t id, const std::string& data)
{
    SendBuffer(id, std::make_unique<RpcBuffer>(data));
}

bool CRpcServiceBase::SetTimer(uint64_t timerId, int32_t interval, bool repeat)
{
    if (timerId == 0 || interval < 0)
        return false;
    {
        CAutoLock guard(baseLock_);
        timers_[timerId] = RpcTimer{timerId, interval, tick_count() + static_cast<uint64_t>(interval), repeat};
    }
    Wake();
    return true;
}

void CRpcServiceBase::KillTimer(uint64_t timerId)
{
    CAutoLock guard(baseLock_);
    timers_.erase(timerId);
}

uint64_t CRpcServiceBase::NewId()
{
    CAutoLock guard(baseLock_);
    if (idCounter_ == 0)
        idCounter_ = 1000;
    return ++idCounter_;
}

void CRpcServiceBase::AddAllowedSigners(const std::set<std::u16string>& names)
{
    CAutoLock guard(baseLock_);
    allowedSigners_.insert(names.begin(), names.end());
}

void CRpcServiceBase::AddAllowedSigner(const std::u16string& name)
{
    CAutoLock guard(baseLock_);
    allowedSigners_.insert(name);
}

void CRpcServiceBase::AddAllowedModules(const std::set<std::u16string>& names)
{
    CAutoLock guard(baseLock_);
    allowedModules_.insert(names.begin(), names.end());
}

std::set<std::u16string> CRpcServiceBase::AllowedSigners()
{
    CAutoLock guard(baseLock_);
    return allowedSigners_;
}

std::set<std::u16string> CRpcServiceBase::AllowedModules()
{
    CAutoLock guard(baseLock_);
    return allowedModules_;
}

std::vector<uint64_t> CRpcServiceBase::CollectDueTimers()
{
    std::vector<uint64_t> due;
    CAutoLock guard(baseLock_);
    const uint64_t now = tick_count();
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second.due > now) {
            ++it;
            continue;
        }
        due.push_back(it->first);
        if (it->second.repeat) {
            it->second.due = now + static_cast<uint64_t>(it->second.interval);
            ++it;
        } else {
            it = timers_.erase(it);
        }
    }
    return due;
}

uint64_t CRpcServiceBase::NextTimeout()
{
    CAutoLock guard(baseLock_);
    if (timers_.empty())
        return 86400000u;
    const uint64_t now = tick_count();
    uint64_t next = UINT64_MAX;
    for (const auto& [id, timer] : timers_) {
        if (timer.due <= now)
            return 0;
        next = std::min(next, timer.due - now);
    }
    return next;
}

bool CRpcServiceBase::FireTimers()
{
    const auto due = CollectDueTimers();
    if (!timerListener_ || due.empty())
        return false;
    for (const uint64_t id : due)
        timerListener_->OnTimer(id);
    return true;
}

} // namespace plinth
