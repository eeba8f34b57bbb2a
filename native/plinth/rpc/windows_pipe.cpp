/*
 * Drives one overlapped pipe as a small state machine. Open starts the connection, CollectWaits
 * names the events that are outstanding, and OnEvent takes a completion and goes on with ReadLoop
 * or WriteLoop. Connecting and reading share one event, while writing has its own. When OnEvent or
 * QueueWrite returns false the pipe is finished and the service erases it, so nothing may use it
 * afterwards.
 */
#include "plinth/rpc/windows_pipe.h"

#include "plinth/rpc/windows_pipe_service.h"

namespace plinth {

namespace {
constexpr char kPipePrefix[] = "\\\\.\\pipe\\A262AD1E-C7E0-42C3-8A20-E532F767EEEE_";
}

CWindowsPipe::CWindowsPipe(CWindowsPipeService* service) : service_(service)
{
    // Both events reset themselves when a wait takes them. Connect and read can share one because
    // reading starts only after the connect is done.
    readEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    writeEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    connectBlock_.hEvent = readEvent_;
    readBlock_.hEvent = readEvent_;
    writeBlock_.hEvent = writeEvent_;
}

CWindowsPipe::~CWindowsPipe()
{
    listener_.reset();
    sendQueue_.clear();
    CloseHandles();
    if (readEvent_)
        CloseHandle(readEvent_);
    if (writeEvent_)
        CloseHandle(writeEvent_);
}

void CWindowsPipe::CloseHandles()
{
    if (pipe_ != INVALID_HANDLE_VALUE) {
        CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
    }
}

bool CWindowsPipe::Open(uint64_t id, bool server, const std::string& name,
                        std::shared_ptr<CRpcEventListener> listener)
{
    id_ = id;
    server_ = server;
    path_ = kPipePrefix + name;
    listener_ = std::move(listener);
    connectPending_ = readPending_ = writePending_ = false;
    return server ? OpenServer() : OpenClient();
}

// CreateFileA gives its result at once, so the event is raised by hand. Success and failure then
// both reach the listener through OnEvent: with no server, connectStatus_ is 2, Open returns
// false, and the loop later calls OnRpcConnect(id, 2).
bool CWindowsPipe::OpenClient()
{
    CloseHandles();
    pipe_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr);
    const bool opened = pipe_ != INVALID_HANDLE_VALUE;
    connectPending_ = true;
    connectInProgress_ = false;
    connectStatus_ = opened ? 0 : GetLastError();
    SetEvent(readEvent_);
    return opened;
}

bool CWindowsPipe::OpenServer()
{
    CloseHandles();
    connectInProgress_ = false;
    // Default security: only this user may open the name, and the handle is not inherited.
    pipe_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                             PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 0, 0, 0,
                             nullptr);
    if (pipe_ == INVALID_HANDLE_VALUE) {
        connectPending_ = true;
        connectStatus_ = GetLastError();
        SetEvent(readEvent_);
        return false;
    }
    // On an overlapped handle a started connect returns zero and the last error tells how it went,
    // so a nonzero return counts as a failure.
    if (ConnectNamedPipe(pipe_, &connectBlock_)) {
        connectPending_ = true;
        SetEvent(readEvent_);
        connectStatus_ = 0xFFFFFFFFu;
        return false;
    }
    // Saved at once, because SetEvent below could change the last error.
    const DWORD error = GetLastError();
    connectPending_ = true;
    // The client came between creating the pipe and this connect. The system will signal nothing
    // more, so the event is set by hand.
    if (error == ERROR_PIPE_CONNECTED) {
        connectStatus_ = 0;
        SetEvent(readEvent_);
        return true;
    }
    if (error == ERROR_IO_PENDING) {
        // Here the system raises readEvent_ when a client arrives, and OnEvent must fetch the
        // outcome itself.
        connectInProgress_ = true;
        connectStatus_ = 0;
        return true;
    }
    SetEvent(readEvent_);
    connectStatus_ = error;
    return false;
}

// Adds at most two waits per pipe: connect and read are not pending together, while a write may be
// pending beside either.
void CWindowsPipe::CollectWaits(std::vector<PipeWait>& waits) const
{
    if (connectPending_)
        waits.push_back({readEvent_, id_, 1});
    if (readPending_)
        waits.push_back({readEvent_, id_, 2});
    if (writePending_)
        waits.push_back({writeEvent_, id_, 3});
}

bool CWindowsPipe::OnEvent(int kind)
{
    DWORD bytes = 0;
    switch (kind) {
    case 1: {
        // A kind that is no longer pending is ignored and the pipe is kept.
        if (!connectPending_)
            return true;
        connectPending_ = false;
        // Only a connect left to the system has an overlapped result to fetch; in the other cases
        // connectStatus_ was stored when the pipe was opened.
        if (connectInProgress_) {
            connectInProgress_ = false;
            connectStatus_ = GetOverlappedResult(pipe_, &connectBlock_, &bytes, FALSE) ? 0 : GetLastError();
        }
        if (connectStatus_ != 0) {
            if (!listener_)
                return false;
            // A listening instance that fails is replaced without telling the listener; only a
            // client hears of the error.
            if (server_)
                service_->Relisten(listenId_);
            else
                listener_->OnRpcConnect(id_, connectStatus_);
            return false;
        }
        if (server_) {
            // The next instance is opened before this client is checked, so the name stays
            // reachable whether or not the client is admitted.
            service_->Relisten(listenId_);
            if (!Verify())
                return false;
            if (listener_)
                listener_->OnRpcAccept(id_);
        } else if (listener_) {
            listener_->OnRpcConnect(id_, 0);
        }
        return ReadLoop();
    }
    case 2: {
        if (!readPending_)
            return true;
        readPending_ = false;
        const DWORD status = GetOverlappedResult(pipe_, &readBlock_, &bytes, FALSE) ? 0 : GetLastError();
        // A successful read of zero bytes is the end of the stream and is reported as a close with
        // status 0.
        if (status != 0 || bytes == 0) {
            if (listener_)
                listener_->OnRpcClose(id_, status);
            return false;
        }
        // The data is handed over before ReadLoop runs, because that reads into the same buffer.
        if (listener_)
            listener_->OnRpcData(id_, readBuffer_.data(), bytes);
        return ReadLoop();
    }
    case 3: {
        if (!writePending_)
            return true;
        writePending_ = false;
        const DWORD status = GetOverlappedResult(pipe_, &writeBlock_, &bytes, FALSE) ? 0 : GetLastError();
        // The front buffer had to stay in the queue until now, as the system was still reading
        // from it. Only a complete write moves on to the next one.
        if (status == 0 && !sendQueue_.empty() && bytes == sendQueue_.front()->size()) {
            sendQueue_.pop_front();
            return WriteLoop();
        }
        if (listener_)
            listener_->OnRpcClose(id_, status);
        return false;
    }
    default:
        return true;
    }
}

bool CWindowsPipe::ReadLoop()
{
    // Allocated at the first read, so an instance still waiting for a client holds no buffer. It
    // must not be resized while a read is pending.
    if (readBuffer_.empty())
        readBuffer_.resize(kReadSize);
    for (;;) {
        DWORD bytes = 0;
        // Data that is already there is delivered without a trip through the service loop; the
        // loop here ends once a read has to wait.
        if (ReadFile(pipe_, readBuffer_.data(), kReadSize, &bytes, &readBlock_)) {
            if (bytes == 0)
                break;
            if (listener_)
                listener_->OnRpcData(id_, readBuffer_.data(), bytes);
            continue;
        }
        if (GetLastError() != ERROR_IO_PENDING)
            break;
        readPending_ = true;
        service_->Wake();
        return true;
    }
    if (listener_)
        listener_->OnRpcClose(id_, GetLastError());
    return false;
}

bool CWindowsPipe::QueueWrite(std::unique_ptr<RpcBuffer> buffer)
{
    sendQueue_.push_back(std::move(buffer));
    return WriteLoop();
}

bool CWindowsPipe::WriteLoop()
{
    // There is one writeBlock_, so one write at a time. A buffer queued meanwhile is sent when
    // OnEvent calls WriteLoop again, which keeps the order.
    if (writePending_)
        return true;
    while (!sendQueue_.empty()) {
        const RpcBuffer& front = *sendQueue_.front();
        DWORD written = 0;
        const BOOL done = WriteFile(pipe_, front.data(), static_cast<DWORD>(front.size()), &written, &writeBlock_);
        if (done && written == front.size()) {
            sendQueue_.pop_front();
            continue;
        }
        if (!done && GetLastError() == ERROR_IO_PENDING) {
            writePending_ = true;
            service_->Wake();
            return true;
        }
        if (listener_)
            listener_->OnRpcClose(id_, GetLastError());
        return false;
    }
    return true;
}

} // namespace plinth
