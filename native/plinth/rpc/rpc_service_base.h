#pragma once
// What every pipe service shares: the thread, ids, timers and allowed lists.

#include "plinth/crt_section.h"
#include "plinth/rpc/rpc_service.h"
#include "plinth/thread/base_thread.h"

#include <atomic>
#include <map>
#include <vector>

namespace plinth {

struct RpcTimer {
    uint64_t id = 0;
    int32_t interval = 0;
    uint64_t due = 0;
    bool repeat = false;
};

class CRpcServiceBase : public CBaseThread, public CRpcService {
public:
    CRpcServiceBase() = default;
    ~CRpcServiceBase() override = default;

    virtual bool OpenPipe(uint64_t id, bool server, const std::string& name,
                          std::shared_ptr<CRpcEventListener> hook) = 0;
    virtual bool CanStart() = 0;
    virtual void CloseAll() = 0;
    virtual void RunImpl() = 0;
    virtual void Wake() = 0;

    bool Start() override;
    void Stop() override;
    bool Listen(uint64_t id, const std::string& name, CRpcEventListener* listener) override;
    bool Connect(uint64_t id, const std::string& name, CRpcEventListener* listener) override;
    void Send(uint64_t id, const std::string& data) override;
    void SetTimerListener(CRpcTimerListener* listener) override { timerListener_ = listener; }
    bool SetTimer(uint64_t timerId, int32_t interval, bool repeat) override;
    void KillTimer(uint64_t timerId) override;
    uint64_t NewId() override;
    void SetName(const std::string& text) override { name_ = text; }
    void AddAllowedSigners(const std::set<std::u16string>& names) override;
    void AddAllowedSigner(const std::u16string& name) override;
    void AddAllowedModules(const std::set<std::u16string>& names) override;
    void SetAuxText(const std::string& text) override { auxText_ = text; }

    std::set<std::u16string> AllowedSigners();
    std::set<std::u16string> AllowedModules();

protected:
    bool Run() override;
    std::vector<uint64_t> CollectDueTimers();
    uint64_t NextTimeout();
    // Runs OnTimer for the due timers; true when any fired.
    bool FireTimers();

    std::atomic<bool> running_{false};
    CRpcTimerListener* timerListener_ = nullptr;

private:
    std::string name_;
    std::set<std::u16string> allowedSigners_;
    std::set<std::u16string> allowedModules_;
    std::string auxText_;
    uint64_t idCounter_ = 0;
    CCrtSection baseLock_;
    std::map<uint64_t, RpcTimer> timers_;
};

} // namespace plinth
