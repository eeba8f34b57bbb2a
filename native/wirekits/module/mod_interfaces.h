#pragma once
// The host side of a loadable module: its runtime, the property set it
// passes to `create`, its property objects, and the base of every object a
// module hands out. Both sides compile this header, so the slot order below
// is the contract.

#include "plinth/reference.h"

#include <cstdint>

namespace wirekits {

// Type codes a property answers.
constexpr uint32_t kPropertyUInt64 = 2;
constexpr uint32_t kPropertyText = 4;

class IVNModProperty : public virtual plinth::IReference {
public:
    virtual uint32_t GetType() = 0;
    virtual void Unused2() = 0;
    virtual void Unused3() = 0;
    virtual const char* GetString() = 0;
    virtual void Unused5() = 0;
    virtual void Unused6() = 0;
    virtual uint64_t GetUInt64() = 0;
};

// The look-up hands out no reference; a reader takes one while it reads.
class IVNModPropertySet : public virtual plinth::IReference {
public:
    virtual IVNModProperty* Find(const char* name) = 0;
};

class IVNModRuntime : public virtual plinth::IReference {
public:
    // Levels: 1 information, 2 warning, 4 error, 8 debug.
    virtual void Log(uint32_t level, const char* text) = 0;
    // The next two belong to the host; modules only pass them through.
    virtual uint8_t HostCall4(uint8_t code, void* a, void* b, void* c, void* d) = 0;
    virtual uint8_t HostCall3(uint8_t code, void* a, void* b, void* c) = 0;
    virtual IVNModProperty* GetProperty(const char* name) = 0;
};

// Every object `create` hands out; the three operations are the host's and
// modules answer them true, true and 0.
class IVNModInterface : public virtual plinth::IReference {
public:
    virtual bool HostOpen() = 0;
    virtual bool HostReady() = 0;
    virtual uint32_t HostState() = 0;
};

} // namespace wirekits
