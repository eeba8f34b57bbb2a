#include "plinth/rpc/rpc_event_hook.h"

#include "plinth/logger/flogger.h"

namespace plinth {

namespace {
constexpr char kHookSource[] = "plinth/rpc/RpcEventHook";
}

void CRpcEventHook::OnRpcAccept(uint64_t id)
{
    FLOG_DEBUG(kHookSource, "CRpcEventHook::OnRpcAccept", "[CRpcEventHook::OnRpcAccept] name=%s, id=%llu",
               name_.c_str(), static_cast<unsigned long long>(id));
    if (listener_)
        listener_->OnRpcAccept(id);
}

void CRpcEventHook::OnRpcConnect(uint64_t id, uint32_t error)
{
    FLOG_DEBUG(kHookSource, "CRpcEventHook::OnRpcConnect", "[CRpcEventHook::OnRpcConnect] name=%s, id=%llu, err=%d",
               name_.c_str(), static_cast<unsigned long long>(id), static_cast<int>(error));
    if (listener_)
        listener_->OnRpcConnect(id, error);
}

void CRpcEventHook::OnRpcClose(uint64_t id, uint32_t error)
{
    FLOG_DEBUG(kHookSource, "CRpcEventHook::OnRpcClose", "[CRpcEventHook::OnRpcClose] name=%s, id=%llu, err=%d",
               name_.c_str(), static_cast<unsigned long long>(id), static_cast<int>(error));
    if (listener_)
        listener_->OnRpcClose(id, error);
}

void CRpcEventHook::OnRpcData(uint64_t id, const char* data, uint32_t length)
{
    if (listener_)
        listener_->OnRpcData(id, data, length);
}

std::shared_ptr<CRpcEventListener> MakeEventHook(CRpcEventListener* listener, uint64_t id, const std::string& name)
{
    return std::make_shared<CRpcEventHook>(listener, id, name);
}

} // namespace plinth
