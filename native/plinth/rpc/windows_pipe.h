#pragma once
// One end of a named pipe, driven by the service thread alone.

#include "plinth/rpc/rpc_service.h"
#include "win/win_api.h"

#include <list>
#include <vector>

namespace plinth {

class CWindowsPipeService;

struct PipeWait {
    HANDLE event;
    uint64_t id;
    int kind;  // 1 connect, 2 read, 3 write
};

class CWindowsPipe {
public:
    static constexpr DWORD kReadSize = 131072;

    explicit CWindowsPipe(CWindowsPipeService* service);
    ~CWindowsPipe();
    CWindowsPipe(const CWindowsPipe&) = delete;
    CWindowsPipe& operator=(const CWindowsPipe&) = delete;

    bool Open(uint64_t id, bool server, const std::string& name, std::shared_ptr<CRpcEventListener> listener);
    void CollectWaits(std::vector<PipeWait>& waits) const;
    // False: the service deletes the pipe.
    bool OnEvent(int kind);
    bool QueueWrite(std::unique_ptr<RpcBuffer> buffer);
    // Admits the client of a listening instance.
    bool Verify();

    uint64_t id() const { return id_; }
    uint64_t listenId() const { return listenId_; }
    void setListenId(uint64_t listenId) { listenId_ = listenId; }
    CRpcEventListener* listener() const { return listener_.get(); }
    HANDLE handle() const { return pipe_; }

private:
    bool OpenClient();
    bool OpenServer();
    bool ReadLoop();
    bool WriteLoop();
    void CloseHandles();

    CWindowsPipeService* service_;
    uint64_t id_ = 0;
    uint64_t listenId_ = 0;
    bool server_ = false;
    std::string path_;
    std::shared_ptr<CRpcEventListener> listener_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    HANDLE readEvent_ = nullptr;
    HANDLE writeEvent_ = nullptr;
    OVERLAPPED connectBlock_{};
    bool connectPending_ = false;
    bool connectInProgress_ = false;  // the system completes it, not the open itself
    DWORD connectStatus_ = 0;
    OVERLAPPED readBlock_{};
    bool readPending_ = false;
    std::vector<char> readBuffer_;
    OVERLAPPED writeBlock_{};
    bool writePending_ = false;
    std::list<std::unique_ptr<RpcBuffer>> sendQueue_;
};

} // namespace plinth
