/*
 * Runs all pipes on one loop thread. Other threads put open, close and send commands into
 * commands_ under commandLock_ and raise the wake event. RunImpl takes the whole list, applies it
 * to pipes_, waits on the pipes' events, hands a completion to its pipe and fires due timers.
 * pipes_ has no lock and belongs to the loop while that runs, whereas listening_ is shared and
 * needs commandLock_.
 */
#include "plinth/rpc/windows_pipe_service.h"

#include "plinth/logger/flogger.h"

#include <algorithm>

namespace plinth {

namespace {
constexpr char kServiceSource[] = "plinth/rpc/WindowsPipe";
// The largest number of handles WaitForMultipleObjects accepts.
constexpr size_t kWaitChunk = 64;
}

std::shared_ptr<CRpcService> CreateRpcService()
{
    return std::make_shared<CWindowsPipeService>();
}

CWindowsPipeService::CWindowsPipeService()
{
    // Resets itself when a wait takes it. Several wakes may merge into one, which is enough
    // because the loop takes all queued commands at once.
    wakeEvent_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

CWindowsPipeService::~CWindowsPipeService()
{
    // The loop has to end before pipes_ is cleared without a lock. The wake event goes last, after
    // the pipes that signal it.
    Stop();
    CloseAll();
    {
        CAutoLock guard(commandLock_);
        commands_.clear();
        listening_.clear();
    }
    if (wakeEvent_)
        CloseHandle(wakeEvent_);
}

void CWindowsPipeService::Wake()
{
    if (wakeEvent_)
        SetEvent(wakeEvent_);
}

// For a server, id names the listening entry, and every client connection gets an instance id of
// its own. With listen id 1001 and no other ids taken, the first client is 1002 and the instance
// after it 1003. If the first server open fails, nothing is queued or registered.
bool CWindowsPipeService::OpenPipe(uint64_t id, bool server, const std::string& name,
                                   std::shared_ptr<CRpcEventListener> hook)
{
    if (server) {
        auto entry = std::make_unique<ListenEntry>();
        entry->listenId = id;
        entry->instanceId = NewId();
        entry->name = name;
        entry->listener = hook;
        auto pipe = std::make_unique<CWindowsPipe>(this);
        pipe->setListenId(id);
        if (!pipe->Open(entry->instanceId, true, name, hook))
            return false;
        {
            CAutoLock guard(commandLock_);
            auto command = std::make_unique<PipeCommand>();
            command->kind = 1;
            command->id = entry->instanceId;
            command->pipe = std::move(pipe);
            commands_.push_back(std::move(command));
            // Registered under the same lock as the command, so the loop cannot run this instance
            // before Relisten can find its entry.
            listening_[id] = std::move(entry);
        }
        Wake();
        return true;
    }
    auto pipe = std::make_unique<CWindowsPipe>(this);
    const bool opened = pipe->Open(id, false, name, std::move(hook));
    // A failed open still reaches the loop, which reports it as a connect result.
    {
        CAutoLock guard(commandLock_);
        auto command = std::make_unique<PipeCommand>();
        command->kind = 1;
        command->id = id;
        command->pipe = std::move(pipe);
        commands_.push_back(std::move(command));
    }
    Wake();
    return opened;
}

// Called by a server pipe whose connect has ended, to put a new instance in its place. If the
// listening id has been closed meanwhile, the entry is gone and no instance is opened.
void CWindowsPipeService::Relisten(uint64_t listenId)
{
    CAutoLock guard(commandLock_);
    auto it = listening_.find(listenId);
    if (it == listening_.end())
        return;
    ListenEntry& entry = *it->second;
    entry.instanceId = NewId();
    auto pipe = std::make_unique<CWindowsPipe>(this);
    pipe->setListenId(listenId);
    if (!pipe->Open(entry.instanceId, true, entry.name, entry.listener)) {
        // When the new instance cannot be opened, the entry goes too, and listening under this id
        // ends.
        listening_.erase(it);
        return;
    }
    auto command = std::make_unique<PipeCommand>();
    command->kind = 1;
    command->id = entry.instanceId;
    command->pipe = std::move(pipe);
    commands_.push_back(std::move(command));
    Wake();
}

// A listening id is dropped here on the caller's thread. Any other id becomes a command, so that
// its pipe is destroyed on the loop thread; if no pipe has that id, the command does nothing and
// no close is reported.
void CWindowsPipeService::Close(uint64_t id)
{
    CAutoLock guard(commandLock_);
    auto it = listening_.find(id);
    if (it == listening_.end()) {
        auto command = std::make_unique<PipeCommand>();
        command->kind = 2;
        command->id = id;
        commands_.push_back(std::move(command));
        Wake();
        return;
    }
    if (it->second->listener)
        it->second->listener->OnRpcClose(id, 0);
    listening_.erase(it);
}

void CWindowsPipeService::SendBuffer(uint64_t id, std::unique_ptr<RpcBuffer> buffer)
{
    {
        CAutoLock guard(commandLock_);
        auto command = std::make_unique<PipeCommand>();
        command->kind = 3;
        command->id = id;
        command->data = std::move(buffer);
        commands_.push_back(std::move(command));
    }
    Wake();
}

void CWindowsPipeService::CloseAll()
{
    pipes_.clear();
}

void CWindowsPipeService::HandleCommand(PipeCommand& command)
{
    auto it = pipes_.find(command.id);
    switch (command.kind) {
    case 1:
        if (it != pipes_.end())
            FLOG_ERROR(kServiceSource, "CWindowsPipeService::RunImpl", "[%s] open pipe error,old pipe not release",
                       "CWindowsPipeService::RunImpl");
        pipes_[command.id] = std::move(command.pipe);
        break;
    case 2:
        if (it != pipes_.end()) {
            if (auto* listener = it->second->listener())
                listener->OnRpcClose(command.id, 0);
            // Erasing the pipe also discards whatever is still in its send queue.
            pipes_.erase(it);
        }
        break;
    case 3:
        // Data for an unknown id is dropped without an event. When QueueWrite returns false it has
        // already told the listener, so the pipe is just erased.
        if (it != pipes_.end() && !it->second->QueueWrite(std::move(command.data)))
            pipes_.erase(it);
        break;
    default:
        break;
    }
}

void CWindowsPipeService::HandleWait(const PipeWait& wait)
{
    // Looked up by id because the waits were gathered earlier, and a completion handled since then
    // may have erased the pipe.
    auto it = pipes_.find(wait.id);
    if (it != pipes_.end() && !it->second->OnEvent(wait.kind))
        pipes_.erase(wait.id);
}

void CWindowsPipeService::SleepRaised(uint64_t milliseconds)
{
    // Keeps the pause between 1 and 100 ms: 0 becomes 1 and 5000 becomes 100. The upper end bounds
    // how long a completion goes unnoticed while the loop is polling.
    const DWORD ms = static_cast<DWORD>(std::clamp<uint64_t>(milliseconds, 1, 100));
    UINT period = 1;
    // Looks for the finest timer period the system grants, so that short sleeps stay short.
    // timeEndPeriod needs the same value to undo it.
    while (timeBeginPeriod(period) == TIMERR_NOCANDO && period < 1000)
        ++period;
    Sleep(ms);
    timeEndPeriod(period);
}

void CWindowsPipeService::RunImpl()
{
    std::vector<PipeWait> waits;
    std::vector<HANDLE> handles;
    while (running_.load()) {
        std::list<std::unique_ptr<PipeCommand>> local;
        {
            CAutoLock guard(commandLock_);
            // Swapping keeps the lock short and lets the commands run without it, so a listener
            // called from here can itself queue a send or close.
            local.swap(commands_);
        }
        for (auto& command : local)
            HandleCommand(*command);
        local.clear();

        waits.clear();
        for (const auto& [id, pipe] : pipes_)
            pipe->CollectWaits(waits);

        // Up to 63 waits leave room for the wake event in one call; from 64 on the loop has to
        // poll.
        if (waits.size() <= kWaitChunk - 1) {
            handles.clear();
            for (const auto& wait : waits)
                handles.push_back(wait.event);
            handles.push_back(wakeEvent_);
            // The cap of one day keeps the value within a DWORD and below INFINITE.
            const DWORD timeout = static_cast<DWORD>(std::min<uint64_t>(NextTimeout(), 86400000u));
            const DWORD result =
                WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, timeout);
            // A result below waits.size() is a pipe event. The wake event comes right after them
            // and needs no handling, since the next pass takes the commands; a timeout is larger
            // still. Other events that are set stay set for later passes.
            if (result < waits.size())
                HandleWait(waits[result]);
            FireTimers();
            continue;
        }
        bool any = false;
        // Each chunk is polled without waiting and yields at most one completion per pass; 70
        // waits make chunks of 64 and 6.
        for (size_t start = 0; start < waits.size(); start += kWaitChunk) {
            const size_t count = std::min(kWaitChunk, waits.size() - start);
            handles.clear();
            for (size_t i = 0; i < count; ++i)
                handles.push_back(waits[start + i].event);
            const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(count), handles.data(), FALSE, 0);
            if (result < count) {
                HandleWait(waits[start + result]);
                any = true;
            }
        }
        // After a timer or a completion the loop goes round without sleeping, as more may be
        // ready.
        if (FireTimers())
            continue;
        if (!any) {
            // A wake between passes must not be lost: take it and go round at once.
            if (WaitForSingleObject(wakeEvent_, 0) == WAIT_OBJECT_0)
                continue;
            SleepRaised(NextTimeout());
        }
    }
}

} // namespace plinth
