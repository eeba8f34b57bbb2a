/*
 * Runs a derived class's Run in a loop on a pthread and lets an owner stop it cooperatively. Start
 * resets the flags and creates the thread; threadMain names it, loops and finally reports its end
 * through done_ and the condition variable. Wait raises the stop flag and waits for that report,
 * and Stop joins afterwards, which makes the object ready for another Start.
 */
#include "plinth/thread/base_thread.h"

#include "plinth/module_log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace plinth {

namespace {

// The kernel's id, not the pthread handle: the path under /proc used for naming needs this number.
uint32_t currentKernelThreadId()
{
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

// The kernel keeps 15 characters of a thread name.
std::string kernelThreadName(const char* name)
{
    return std::string(name).substr(0, 15);
}

} // namespace

// After a successful Stop the handle is already given up, so the thread is not joined twice.
CBaseThread::~CBaseThread()
{
    if (hasHandle_) {
        stopRequested_ = true;
        pthread_join(handle_, nullptr);
    }
}

void CBaseThread::SetName(const char* name)
{
    if (name)
        name_ = name;
}

bool CBaseThread::Start(bool runOnce)
{
    CAutoLock guard(section_);
    if (started_.load())
        return true;
    runOnce_ = runOnce;
    started_ = true;
    // All flags are reset before the thread is created, because it may read them at once and would
    // otherwise see those of the previous run.
    stopRequested_ = false;
    exited_ = false;
    {
        std::lock_guard done(doneMutex_);
        done_ = false;
    }
    if (pthread_create(&handle_, nullptr, &CBaseThread::ThreadFunc, this) != 0) {
        // Taken back so that a later Start can try again.
        started_ = false;
        return false;
    }
    hasHandle_ = true;
    return true;
}

bool CBaseThread::Wait(uint32_t milliseconds)
{
    if (!started_.load())
        return true;
    stopRequested_ = true;
    std::unique_lock done(doneMutex_);
    // Tested under the mutex before sleeping, so a thread that ended before this call is noticed
    // at once.
    const auto ended = [this] { return done_; };
    if (milliseconds == 0xFFFFFFFFu) {
        doneCv_.wait(done, ended);
        return true;
    }
    return doneCv_.wait_for(done, std::chrono::milliseconds(milliseconds), ended);
}

bool CBaseThread::Stop(uint32_t milliseconds)
{
    if (!started_.load())
        return true;
    // Waits without holding section_, so a long wait does not block other callers that need the
    // lock.
    const bool ended = Wait(milliseconds);
    CAutoLock guard(section_);
    if (!ended)
        return false;
    if (hasHandle_) {
        pthread_join(handle_, nullptr);
        hasHandle_ = false;
    }
    started_ = false;
    return true;
}

void CBaseThread::SetThreadName(uint32_t threadId, const char* name)
{
    if (!name)
        return;
    const std::string kept = kernelThreadName(name);
    // Only the calling thread has its pthread handle at hand here; another one is renamed through
    // its comm file, and a file that cannot be opened is ignored.
    if (threadId == currentKernelThreadId()) {
        pthread_setname_np(pthread_self(), kept.c_str());
        return;
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%u/comm", threadId);
    if (FILE* comm = std::fopen(path, "w")) {
        std::fputs(kept.c_str(), comm);
        std::fclose(comm);
    }
}

void* CBaseThread::ThreadFunc(void* self)
{
    static_cast<CBaseThread*>(self)->threadMain();
    return nullptr;
}

void CBaseThread::threadMain()
{
    threadId_ = currentKernelThreadId();
    OnThreadStart();
    // Comes after OnThreadStart, so a name set there wins over the default one.
    if (name_.empty())
        name_ = "Thread-" + std::to_string(threadId_.load());
    module_log(8, "[thread] set thread name %s %08x / %u", name_.c_str(),
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), threadId_.load());
    SetThreadName(threadId_, name_.c_str());
    // A stop requested before this point means Run is never called; with runOnce_ one pass is made
    // whatever it returns.
    while (!stopRequested_.load()) {
        if (!Run() || runOnce_)
            break;
    }
    // Set before the hook, so IsRunning is already false while OnThreadExit works.
    exited_ = true;
    OnThreadExit();
    {
        std::lock_guard done(doneMutex_);
        done_ = true;
    }
    doneCv_.notify_all();
}

} // namespace plinth
