#pragma once

#include "plinth/buffer.h"

#include <cstddef>

namespace plinth {

// No pooling: every block is its own heap block, every buffer its own object.
template <class Buffer>
class CMemAlloctorEx final : public CReference, public IMemAlloctor {
public:
    CMemAlloctorEx() = default;

    bool Free(IBuffer* buffer) override;
    uint32_t GetMaxSize() const override { return maxSize_; }
    uint8_t* Reallocate(IBuffer* buffer, uint32_t size) override;
    void AllocateBuffer(CRefObj<IBuffer>& out, uint32_t size, uint32_t reserved) override;

private:
    ~CMemAlloctorEx() override = default;
    uint32_t maxSize_ = 0xFFFFFFFFu;
};

class CMemBuffer;
extern template class CMemAlloctorEx<CMemBuffer>;
using CMemAlloctor = CMemAlloctorEx<CMemBuffer>;

// The process-wide allocator behind create_buffer; made on first use and
// held for the life of the loaded file.
IMemAlloctor* default_allocator();

// A buffer holding a copy of the bytes, or null when the allocation failed.
CRefObj<IBuffer> create_buffer(const void* bytes, uint32_t length);

namespace detail {
// Block allocation seam: tests make it fail to see the retry and the null result.
using block_alloc_fn = void* (*)(std::size_t);
block_alloc_fn set_block_alloc(block_alloc_fn fn);
} // namespace detail

} // namespace plinth
