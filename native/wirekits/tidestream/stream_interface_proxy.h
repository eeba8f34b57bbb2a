#pragma once

#include "tidestream/ibase_stream.h"

namespace tidestream {

// Base of every decorator: the accessors answer with the inner stream's
// sub-interfaces until a decorator replaces one. The inner stream is not
// counted here; the decorator's aggregate reference keeps it alive.
// AddRef and Release stay pure: the concrete object supplies them.
class CStreamInterfaceProxy : public IBaseStream {
public:
    explicit CStreamInterfaceProxy(IBaseStream* inner) : m_inner(inner) {}

    IUserDataImpl* GetUserDataImpl() override { return m_inner ? m_inner->GetUserDataImpl() : nullptr; }
    IHandlerImpl* GetHandlerImpl() override { return m_inner ? m_inner->GetHandlerImpl() : nullptr; }
    IPropertyList* GetPropertyList() override { return m_inner ? m_inner->GetPropertyList() : nullptr; }
    IIOOperatorImpl* GetIOOperatorImpl() override { return m_inner ? m_inner->GetIOOperatorImpl() : nullptr; }
    IStatusImpl* GetStatusImpl() override { return m_inner ? m_inner->GetStatusImpl() : nullptr; }
    plinth::IThreadSafty* GetThreadSafty() override { return m_inner ? m_inner->GetThreadSafty() : nullptr; }
    bool SetThreadSafty(plinth::IThreadSafty* safty) override { return m_inner ? m_inner->SetThreadSafty(safty) : false; }

    IBaseStream* InnerStream() const { return m_inner; }

protected:
    ~CStreamInterfaceProxy() override = default;

private:
    IBaseStream* m_inner;
};

} // namespace tidestream
