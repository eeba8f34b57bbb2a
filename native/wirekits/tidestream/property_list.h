#pragma once
// Lock-free list of counted objects attached to a stream. Add and Remove may
// run on any thread at once; Clear (and destruction) must not overlap them.
// Nodes stay linked while the list lives; Remove only clears a node's object.

#include "tidestream/ibase_stream.h"

#include <atomic>

namespace tidestream {

class IPropertyList_Impl : public IPropertyList {
public:
    IPropertyList_Impl();
    ~IPropertyList_Impl() override;
    IPropertyList_Impl(const IPropertyList_Impl&) = delete;
    IPropertyList_Impl& operator=(const IPropertyList_Impl&) = delete;

    bool Add(plinth::IReference* object) override;
    bool Remove(plinth::IReference* object) override;
    bool Clear() override;

private:
    struct Node {
        std::atomic<plinth::IReference*> object{nullptr};
        std::atomic<Node*> next{nullptr};
    };

    std::atomic<Node*> m_head;
    std::atomic<Node*> m_tail;
};

} // namespace tidestream
