#include "pcm_ring.h"

#include <algorithm>
#include <cstring>

namespace vaudio {

ULONG PcmRing::used() const
{
    const auto w = static_cast<int64_t>(write.load(std::memory_order_relaxed));
    const auto r = static_cast<int64_t>(read.load(std::memory_order_relaxed));
    int64_t n = w - r;
    if (n < 0)
        n += capacity;
    return static_cast<ULONG>(n);
}

ULONG PcmRing::put(const uint8_t* source, ULONG n)
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    const ULONG inUse = used();
    const ULONG free = inUse >= capacity ? 0 : capacity - inUse - 1;
    const ULONG count = std::min(n, free);
    const ULONG start = write.load(std::memory_order_relaxed) % capacity;
    const ULONG first = std::min(count, capacity - start);
    std::memcpy(data + start, source, first);
    std::memcpy(data, source + first, count - first);
    write.exchange((start + count) % capacity);
    KeReleaseSpinLock(&lock, irql);
    return count;
}

ULONG PcmRing::take(uint8_t* target, ULONG n)
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    const ULONG count = std::min(n, used());
    const ULONG start = read.load(std::memory_order_relaxed) % capacity;
    const ULONG first = std::min(count, capacity - start);
    std::memcpy(target, data + start, first);
    std::memcpy(target + first, data, count - first);
    read.exchange((start + count) % capacity);
    KeReleaseSpinLock(&lock, irql);
    return count;
}

void PcmRing::reset()
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    write.exchange(0);
    read.exchange(0);
    KeReleaseSpinLock(&lock, irql);
}

ULONG PcmRing::space()
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    const ULONG inUse = used();
    KeReleaseSpinLock(&lock, irql);
    return inUse >= capacity ? 0 : capacity - inUse - 1;
}

ULONG PcmRing::available()
{
    KIRQL irql;
    KeAcquireSpinLock(&lock, &irql);
    const ULONG inUse = used();
    KeReleaseSpinLock(&lock, irql);
    return inUse;
}

} // namespace vaudio
