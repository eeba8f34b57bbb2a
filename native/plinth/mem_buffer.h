#pragma once

#include "plinth/buffer.h"

namespace plinth {

// One heap block, owned by the allocator that made it; the buffer keeps that
// allocator alive until the block is freed.
class CMemBuffer final : public CReference, public IBuffer {
public:
    CMemBuffer(IMemAlloctor* allocator, uint8_t* block, uint32_t capacity);

    uint8_t* GetBuffer() override { return block_; }
    uint32_t GetLength() const override { return length_; }
    uint32_t SetLength(uint32_t n) override;
    uint32_t GetCapacity() const override { return capacity_; }
    uint32_t GetAllocSize() const override { return capacity_; }
    uint8_t* GetData() override { return block_; }
    CRefObj<IMemAlloctor>& GetAllocator(CRefObj<IMemAlloctor>& out) override;
    uint8_t* Reallocate(uint32_t n) override;
    uint8_t* Attach(uint8_t* block, uint32_t capacity) override;

private:
    ~CMemBuffer() override;

    CRefObj<IMemAlloctor> allocator_;
    uint8_t* block_;
    uint32_t length_ = 0;
    uint32_t capacity_;
};

} // namespace plinth
