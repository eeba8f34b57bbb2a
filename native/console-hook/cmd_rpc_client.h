#pragma once
// The hook's one pipe connection to the core, framing console packets onto it.

#include "plinth/rpc/rpc_service.h"

#include <atomic>

namespace consolehook {

class CCmdRpcClient final : public plinth::CRpcEventListener, public plinth::CRpcTimerListener {
public:
    CCmdRpcClient();
    ~CCmdRpcClient() override;

    bool Connect(const std::string& name);
    bool IsConnected() const { return connectionId_.load() != 0; }
    void Send(uint8_t type, const void* payload, uint32_t length);

    void OnRpcAccept(uint64_t id) override;
    void OnRpcConnect(uint64_t id, uint32_t error) override;
    void OnRpcClose(uint64_t id, uint32_t error) override;
    void OnRpcData(uint64_t id, const char* data, uint32_t length) override;
    void OnTimer(uint64_t timerId) override;

private:
    std::shared_ptr<plinth::CRpcService> service_;
    std::atomic<uint64_t> connectionId_{0};
    std::atomic<bool> started_{false};
    std::atomic<bool> connecting_{false};
};

} // namespace consolehook
