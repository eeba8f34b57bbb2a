#pragma once
// Byte streams between processes of one machine over named pipes: one
// service thread owns every pipe; callers open, queue data and get events.

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace plinth {

class CRpcEventListener {
public:
    virtual ~CRpcEventListener() = default;
    virtual void OnRpcAccept(uint64_t id) = 0;
    virtual void OnRpcConnect(uint64_t id, uint32_t error) = 0;
    virtual void OnRpcClose(uint64_t id, uint32_t error) = 0;
    virtual void OnRpcData(uint64_t id, const char* data, uint32_t length) = 0;
};

class CRpcTimerListener {
public:
    virtual ~CRpcTimerListener() = default;
    virtual void OnTimer(uint64_t timerId) = 0;
};

using RpcBuffer = std::string;

class CRpcService {
public:
    virtual ~CRpcService() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    // The listener is not owned and must outlive the pipe.
    virtual bool Listen(uint64_t id, const std::string& name, CRpcEventListener* listener) = 0;
    virtual bool Connect(uint64_t id, const std::string& name, CRpcEventListener* listener) = 0;
    virtual void Close(uint64_t id) = 0;
    // The data is copied; the caller may free it at once.
    virtual void Send(uint64_t id, const std::string& data) = 0;
    virtual void SendBuffer(uint64_t id, std::unique_ptr<RpcBuffer> buffer) = 0;
    virtual void SetTimerListener(CRpcTimerListener* listener) = 0;
    virtual bool SetTimer(uint64_t timerId, int32_t interval, bool repeat) = 0;
    virtual void KillTimer(uint64_t timerId) = 0;
    virtual uint64_t NewId() = 0;
    virtual void SetName(const std::string& text) = 0;
    virtual void AddAllowedSigners(const std::set<std::u16string>& names) = 0;
    virtual void AddAllowedSigner(const std::u16string& name) = 0;
    virtual void AddAllowedModules(const std::set<std::u16string>& names) = 0;
    virtual void SetAuxText(const std::string& text) = 0;
};

// A new pipe service, stopped. Dropping the last reference stops it.
std::shared_ptr<CRpcService> CreateRpcService();

} // namespace plinth
