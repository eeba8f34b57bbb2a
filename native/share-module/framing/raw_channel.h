#pragma once
// The core's raw plug-in channel as this module sees it. The core owns the
// object; the module only reads from it on one thread and writes to it from two.

#include "plinth/reference.h"

#include <cstdint>

namespace share_module {

class IRawChannel : public virtual plinth::IReference {
public:
    virtual void Unused1() {}
    // 0 with at least one byte delivered, or a non-zero status at the end.
    virtual int Read(void* buffer, uint32_t size, uint32_t* count, uint32_t flags) = 0;
    virtual int Write(const void* buffer, uint32_t size, uint32_t* count, uint32_t flags) = 0;
};

} // namespace share_module
