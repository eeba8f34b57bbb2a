/*
 * Paces reads against a byte budget per window. The constructor turns the bit speed into bytes and
 * opens the first window with its budget full. get_available then draws that budget down under the
 * lock, and once a call comes 1000 ms or more after the window began, it starts a new one; bytes
 * left unused are not carried over.
 */
#include "http/rate.h"

#include "plinth/lock_item.h"
#include "plinth/module_log.h"
#include "plinth/tick.h"

#include <algorithm>

namespace http {

rate::rate(uint64_t bitsPerSecond)
    : m_bitSpeed(bitsPerSecond), m_budget(static_cast<uint32_t>(bitsPerSecond >> 3))
{
    plinth::module_log(1, "rate::set_bit_speed|set speed %llubit/s(%uk/s)", static_cast<unsigned long long>(m_bitSpeed),
                       static_cast<unsigned>((m_bitSpeed >> 13) & 0x3FFFFF));
    m_windowStart = plinth::tick_count();
    m_remaining = m_budget;
}

uint32_t rate::get_available(uint32_t& wait)
{
    m_lock.Lock();
    const uint64_t now = plinth::tick_count();
    // A tick behind the window start counts as no time passed, because the unsigned subtraction
    // would wrap to a huge value.
    const uint64_t elapsed = now >= m_windowStart ? now - m_windowStart : 0;
    uint32_t grant = 0;
    if (elapsed < 1000) {
        wait = 1;
        if (m_remaining == 0) {
            // At 400 ms into the window this gives 601, just past its end.
            wait = static_cast<uint32_t>(1001 - elapsed);
            plinth::module_log(8, "rate::get_available|no remaining bytes now wait %u", wait);
        } else if (m_remaining < m_largestGrant) {
            grant = m_remaining;
            m_remaining = 0;
            plinth::module_log(8, "rate::get_available|remaining bytes = %u", grant);
        } else {
            const uint32_t before = m_remaining;
            grant = static_cast<uint32_t>(m_largestGrant);
            m_remaining -= grant;
            plinth::module_log(8, "rate::get_available|remaining bytes > %u(%u)", grant, before);
        }
    } else {
        grant = static_cast<uint32_t>(std::min<uint64_t>(m_largestGrant, m_budget));
        m_remaining = m_budget - grant;
        plinth::module_log(8, "rate::get_available|left time >= 1000 max bytes %u, remaining bytes %u, ret %u", m_budget,
                           m_remaining, grant);
        m_windowStart = now;
    }
    m_lock.Unlock();
    return grant;
}

} // namespace http
