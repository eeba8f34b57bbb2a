/*
 * Takes the marker by moving its depth from zero to one, or deepens it for its present owner.
 */
#include "plinth/thread_safty.h"

namespace plinth {

bool IThreadSaftyImpl::Enter(uint32_t id)
{
    int32_t expected = 0;
    if (depth_.compare_exchange_strong(expected, 1)) {
        owner_.store(id);
        return true;
    }
    if (owner_.load() == id) {
        depth_.fetch_add(1);
        return true;
    }
    return false;
}

} // namespace plinth
