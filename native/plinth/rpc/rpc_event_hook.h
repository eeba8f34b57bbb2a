#pragma once
// Logs the events of one pipe under its name, then hands them on.

#include "plinth/rpc/rpc_service.h"

namespace plinth {

class CRpcEventHook final : public CRpcEventListener {
public:
    CRpcEventHook(CRpcEventListener* listener, uint64_t id, std::string name)
        : listener_(listener), id_(id), name_(std::move(name))
    {
    }
    void OnRpcAccept(uint64_t id) override;
    void OnRpcConnect(uint64_t id, uint32_t error) override;
    void OnRpcClose(uint64_t id, uint32_t error) override;
    void OnRpcData(uint64_t id, const char* data, uint32_t length) override;

private:
    CRpcEventListener* listener_;
    uint64_t id_;
    std::string name_;
};

std::shared_ptr<CRpcEventListener> MakeEventHook(CRpcEventListener* listener, uint64_t id, const std::string& name);

} // namespace plinth
