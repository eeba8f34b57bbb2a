#pragma once
// Byte ring of one PCM channel between a stream's clock and the control device's client.

#include "ks/kernel.h"

#include <atomic>

namespace vaudio {

constexpr ULONG kPcmRingCapacity = 131072;

struct PcmRing {
    alignas(64) std::atomic<ULONG> write{0};
    alignas(64) std::atomic<ULONG> read{0};
    alignas(64) ULONG capacity = kPcmRingCapacity;
    KSPIN_LOCK lock;
    uint8_t data[kPcmRingCapacity];

    ULONG used() const;
    // Stores at most the free space (one byte always stays free); returns the count stored.
    ULONG put(const uint8_t* source, ULONG n);
    ULONG take(uint8_t* target, ULONG n);
    void reset();
    // Free space under the lock.
    ULONG space();
    ULONG available();
};

} // namespace vaudio
