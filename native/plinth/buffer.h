#pragma once
// Counted byte buffers and the allocators that make them.

#include "plinth/ref_obj.h"
#include "plinth/reference.h"

#include <cstdint>

namespace plinth {

class IMemAlloctor;

class IBuffer : public virtual IReference {
public:
    virtual uint8_t* GetBuffer() = 0;
    virtual uint32_t GetLength() const = 0;
    // Never stores more than the capacity; returns the value stored.
    virtual uint32_t SetLength(uint32_t n) = 0;
    virtual uint32_t GetCapacity() const = 0;
    virtual uint32_t GetAllocSize() const = 0;
    virtual uint8_t* GetData() = 0;
    virtual CRefObj<IMemAlloctor>& GetAllocator(CRefObj<IMemAlloctor>& out) = 0;
    virtual uint8_t* Reallocate(uint32_t n) = 0;
    // Installs another block; the old one is returned, not freed, and the length stays.
    virtual uint8_t* Attach(uint8_t* block, uint32_t capacity) = 0;

    void* SetUserData(void* p)
    {
        void* old = userData_;
        userData_ = p;
        return old;
    }
    void* GetUserData() const { return userData_; }

private:
    void* userData_ = nullptr;
};

class IMemAlloctor : public virtual IReference {
public:
    void Allocate(CRefObj<IBuffer>& out, uint32_t size) { AllocateBuffer(out, size, 0); }
    virtual bool Free(IBuffer* buffer) = 0;
    virtual uint32_t GetMaxSize() const = 0;
    virtual uint8_t* Reallocate(IBuffer* buffer, uint32_t size) = 0;
    virtual void AllocateBuffer(CRefObj<IBuffer>& out, uint32_t size, uint32_t reserved) = 0;
};

} // namespace plinth
