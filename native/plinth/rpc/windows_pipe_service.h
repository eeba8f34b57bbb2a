#pragma once
// The named-pipe service: a command queue fed by any thread, one loop that
// waits on every pipe's events and its own wake event.

#include "plinth/rpc/rpc_service_base.h"
#include "plinth/rpc/windows_pipe.h"

namespace plinth {

struct PipeCommand {
    int kind = 0;  // 1 open, 2 close, 3 send
    uint64_t id = 0;
    std::unique_ptr<CWindowsPipe> pipe;
    std::unique_ptr<RpcBuffer> data;
};

struct ListenEntry {
    uint64_t listenId = 0;
    uint64_t instanceId = 0;
    std::string name;
    std::shared_ptr<CRpcEventListener> listener;
};

class CWindowsPipeService final : public CRpcServiceBase {
public:
    CWindowsPipeService();
    ~CWindowsPipeService() override;

    bool OpenPipe(uint64_t id, bool server, const std::string& name,
                  std::shared_ptr<CRpcEventListener> hook) override;
    bool CanStart() override { return true; }
    void CloseAll() override;
    void RunImpl() override;
    void Wake() override;
    void Close(uint64_t id) override;
    void SendBuffer(uint64_t id, std::unique_ptr<RpcBuffer> buffer) override;

    void Relisten(uint64_t listenId);

private:
    void HandleCommand(PipeCommand& command);
    void HandleWait(const PipeWait& wait);
    void SleepRaised(uint64_t milliseconds);

    std::list<std::unique_ptr<PipeCommand>> commands_;
    std::map<uint64_t, std::unique_ptr<CWindowsPipe>> pipes_;
    std::map<uint64_t, std::unique_ptr<ListenEntry>> listening_;
    HANDLE wakeEvent_ = nullptr;
    CCrtSection commandLock_;
};

} // namespace plinth
