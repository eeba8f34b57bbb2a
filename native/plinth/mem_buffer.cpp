#include "plinth/mem_buffer.h"

namespace plinth {

CMemBuffer::CMemBuffer(IMemAlloctor* allocator, uint8_t* block, uint32_t capacity)
    : allocator_(allocator), block_(block), capacity_(capacity)
{
}

CMemBuffer::~CMemBuffer()
{
    if (allocator_)
        allocator_->Free(this);
}

uint32_t CMemBuffer::SetLength(uint32_t n)
{
    length_ = n > capacity_ ? capacity_ : n;
    return length_;
}

CRefObj<IMemAlloctor>& CMemBuffer::GetAllocator(CRefObj<IMemAlloctor>& out)
{
    out = allocator_;
    return out;
}

uint8_t* CMemBuffer::Reallocate(uint32_t n)
{
    return allocator_ ? allocator_->Reallocate(this, n) : nullptr;
}

uint8_t* CMemBuffer::Attach(uint8_t* block, uint32_t capacity)
{
    uint8_t* old = block_;
    block_ = block;
    capacity_ = capacity;
    return old;
}

} // namespace plinth
