#include "cmd_rpc_client.h"

#include "hook_state.h"

#include <cstring>
#include <string>

namespace consolehook {

CCmdRpcClient::CCmdRpcClient() : service_(plinth::CreateRpcService()) {}

CCmdRpcClient::~CCmdRpcClient()
{
    // Stops the service thread before this listener goes away.
    service_.reset();
}

bool CCmdRpcClient::Connect(const std::string& name)
{
    if (!service_)
        return false;
    if (connectionId_.load() != 0 || connecting_.load())
        return true;
    if (!started_.load()) {
        if (!service_->Start())
            return false;
        started_ = true;
    }
    connecting_ = true;
    const uint64_t id = service_->NewId();
    return service_->Connect(id, name, this);
}

void CCmdRpcClient::Send(uint8_t type, const void* payload, uint32_t length)
{
    if (!IsConnected() || !service_)
        return;
    auto buffer = std::make_unique<plinth::RpcBuffer>(length + 8u, '\0');
    (*buffer)[0] = static_cast<char>(type);
    for (int i = 0; i < 4; ++i)
        (*buffer)[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    if (payload && length != 0)
        std::memcpy(buffer->data() + 8, payload, length);
    service_->SendBuffer(connectionId_.load(), std::move(buffer));
}

void CCmdRpcClient::OnRpcAccept(uint64_t id)
{
    DebugLog("[rpc] OnRpcAccept id=%llu\n", static_cast<unsigned long long>(id));
}

void CCmdRpcClient::OnRpcConnect(uint64_t id, uint32_t error)
{
    DebugLog("[rpc] OnRpcConnect id=%llu, err=%d\n", static_cast<unsigned long long>(id), static_cast<int>(error));
    if (error == 0)
        connectionId_ = id;
    connecting_ = false;
}

void CCmdRpcClient::OnRpcClose(uint64_t id, uint32_t error)
{
    DebugLog("[rpc] OnRpcClose id=%llu, err=%d\n", static_cast<unsigned long long>(id), static_cast<int>(error));
    uint64_t held = id;
    connectionId_.compare_exchange_strong(held, 0);
    connecting_ = false;
}

void CCmdRpcClient::OnRpcData(uint64_t, const char*, uint32_t) {}

void CCmdRpcClient::OnTimer(uint64_t) {}

bool ConnectPipe()
{
    HookState& s = state();
    if (s.unloading.load() || !s.client) {
        DebugLog("ConsoleHook: Connect NamedPipe failed.");
        return false;
    }
    const std::string name = "8FCD6677-99D0-476B-BEDB-972063FC4982_" + std::to_string(GetCurrentProcessId());
    const bool started = s.client->Connect(name);
    if (!started)
        DebugLog("ConsoleHook: Connect pipe failed, name=%s, err=%d\n", name.c_str(), static_cast<int>(GetLastError()));
    return started;
}

bool EnsureConnected()
{
    HookState& s = state();
    if (s.unloading.load() || !s.client)
        return false;
    if (s.client->IsConnected())
        return true;
    if (!ConnectPipe())
        return false;
    const DWORD start = GetTickCount();
    while (!s.client->IsConnected() && !s.unloading.load() && GetTickCount() - start < 200)
        Sleep(2);
    return s.client->IsConnected();
}

} // namespace consolehook
