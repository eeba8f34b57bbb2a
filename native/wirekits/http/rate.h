#pragma once
// Download pacing of one managed call: bytes are granted in one-second
// windows of the call's bit speed, at most 256 KiB per grant.

#include "plinth/crt_section.h"
#include "plinth/reference.h"

#include <cstdint>

namespace http {

class rate : public plinth::CReference {
public:
    static constexpr uint64_t kLargestGrant = 0x40000;

    explicit rate(uint64_t bitsPerSecond);

    // Bytes that may be read now; with 0, `wait` holds the milliseconds to
    // wait before asking again.
    uint32_t get_available(uint32_t& wait);

    uint64_t bit_speed() const { return m_bitSpeed; }
    uint32_t budget() const { return m_budget; }

protected:
    ~rate() override = default;

private:
    uint64_t m_bitSpeed;
    uint32_t m_budget;
    // Windows are measured on the monotonic tick, so a step of the wall clock
    // can neither stall a download nor hand out extra budget.
    uint64_t m_windowStart;
    uint32_t m_remaining;
    plinth::CCrtSection m_lock;
    uint64_t m_largestGrant = kLargestGrant;
};

} // namespace http
