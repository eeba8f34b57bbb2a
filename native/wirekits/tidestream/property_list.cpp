#include "tidestream/property_list.h"

namespace tidestream {

IPropertyList_Impl::IPropertyList_Impl()
{
    Node* dummy = new Node();
    m_head.store(dummy);
    m_tail.store(dummy);
}

IPropertyList_Impl::~IPropertyList_Impl()
{
    Clear();
    delete m_head.load();
}

bool IPropertyList_Impl::Add(plinth::IReference* object)
{
    if (!object)
        return false;
    object->AddRef();
    Node* node = new Node();
    node->object.store(object);
    Node* previous = m_tail.exchange(node);
    previous->next.store(node);
    return true;
}

bool IPropertyList_Impl::Remove(plinth::IReference* object)
{
    if (!object)
        return false;
    for (Node* node = m_head.load(); node; node = node->next.load()) {
        plinth::IReference* expected = object;
        if (node->object.compare_exchange_strong(expected, nullptr)) {
            object->Release();
            return true;
        }
    }
    return false;
}

bool IPropertyList_Impl::Clear()
{
    // Detach first: a released object's destructor may attach to or detach
    // from this list again, and must find it in a consistent state.
    Node* fresh = new Node();
    Node* node = m_head.exchange(fresh);
    m_tail.store(fresh);
    while (node) {
        Node* next = node->next.load();
        if (plinth::IReference* object = node->object.exchange(nullptr))
            object->Release();
        delete node;
        node = next;
    }
    return true;
}

} // namespace tidestream
