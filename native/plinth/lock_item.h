#pragma once
// Lock items behind one interface, and the two scope guards over them.

#include <cstdint>

namespace plinth {

class ILockItem {
public:
    virtual int32_t Lock() = 0;
    virtual int32_t Unlock() = 0;
    virtual ~ILockItem() = default;
};

class CAutoLock {
public:
    explicit CAutoLock(ILockItem& item) : item_(item)
    {
        item_.Lock();
        locked_ = true;
    }
    ~CAutoLock()
    {
        if (locked_)
            item_.Unlock();
    }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    ILockItem& item_;
    bool locked_ = false;
};

// Placed right after an explicit Lock so that every exit path unlocks.
class CScopedUnlock {
public:
    explicit CScopedUnlock(ILockItem& item) : item_(item) {}
    ~CScopedUnlock() { item_.Unlock(); }
    CScopedUnlock(const CScopedUnlock&) = delete;
    CScopedUnlock& operator=(const CScopedUnlock&) = delete;

private:
    ILockItem& item_;
};

} // namespace plinth
