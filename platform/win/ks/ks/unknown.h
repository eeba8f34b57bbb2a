#pragma once
// The reference-counted object model the port class and its miniports share: every interface
// starts with QueryInterface, AddRef and Release; an identifier names each interface.

#include "ks/kernel.h"

#include <algorithm>
#include <iterator>

struct GUID_K {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
inline bool operator==(const GUID_K& a, const GUID_K& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::equal(std::begin(a.Data4), std::end(a.Data4), std::begin(b.Data4));
}
using REFIID = const GUID_K&;
using REFCLSID = const GUID_K&;

// A query that misses leaves a null interface and answers STATUS_INVALID_PARAMETER.
class IUnknownK {
 public:
    virtual NTSTATUS QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

 protected:
    ~IUnknownK() = default;
};

constexpr GUID_K IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Queries `unknown` for `Interface` (named by `iid`); null when it is not answered.
template <typename Interface>
Interface* VnKsQuery(IUnknownK* unknown, REFIID iid)
{
    void* object = nullptr;
    if (!unknown || !NT_SUCCESS(unknown->QueryInterface(iid, &object)))
        return nullptr;
    return static_cast<Interface*>(object);
}

// Releases and clears an interface pointer.
template <typename Interface>
void VnKsRelease(Interface*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}
