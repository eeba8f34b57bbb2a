#include "plinth/mem_alloctor.h"

#include "plinth/mem_buffer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plinth {

namespace {
std::atomic<detail::block_alloc_fn> g_blockAlloc{&std::malloc};
} // namespace

detail::block_alloc_fn detail::set_block_alloc(block_alloc_fn fn)
{
    return g_blockAlloc.exchange(fn ? fn : &std::malloc);
}

template <class Buffer>
bool CMemAlloctorEx<Buffer>::Free(IBuffer* buffer)
{
    if (!buffer)
        return false;
    if (uint8_t* block = buffer->GetBuffer())
        std::free(block);
    return true;
}

template <class Buffer>
uint8_t* CMemAlloctorEx<Buffer>::Reallocate(IBuffer* buffer, uint32_t size)
{
    if (!buffer)
        return nullptr;
    void* moved = std::realloc(buffer->GetBuffer(), size);
    if (!moved && size != 0)
        return nullptr;
    auto* block = static_cast<uint8_t*>(moved);
    buffer->Attach(block, size);
    return block;
}

template <class Buffer>
void CMemAlloctorEx<Buffer>::AllocateBuffer(CRefObj<IBuffer>& out, uint32_t size, uint32_t /*reserved*/)
{
    if (size > GetMaxSize())
        size = GetMaxSize();
    uint8_t* block = nullptr;
    if (size != 0) {
        const auto alloc = g_blockAlloc.load();
        block = static_cast<uint8_t*>(alloc(size));
        if (!block)
            block = static_cast<uint8_t*>(alloc(size));
        if (!block) {
            out = nullptr;
            return;
        }
    }
    out = new Buffer(this, block, size);
}

template class CMemAlloctorEx<CMemBuffer>;

IMemAlloctor* default_allocator()
{
    static const CRefObj<IMemAlloctor> allocator(new CMemAlloctor());
    return allocator.get();
}

CRefObj<IBuffer> create_buffer(const void* bytes, uint32_t length)
{
    CRefObj<IBuffer> buffer;
    default_allocator()->Allocate(buffer, length);
    if (!buffer)
        return nullptr;
    if (length != 0 && bytes)
        std::memcpy(buffer->GetBuffer(), bytes, length);
    buffer->SetLength(length);
    return buffer;
}

} // namespace plinth
