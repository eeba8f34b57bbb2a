#pragma once

#include "tidestream/ibase_stream.h"

namespace tidestream {

// Plain holder of an uncounted handler pointer, used by decorators for the
// handler their user installs on them.
class CHandlerImpl : public IBaseStream::IHandlerImpl {
public:
    IBaseStream::IBaseHandler* SetHandler(IBaseStream::IBaseHandler* handler) override
    {
        IBaseStream::IBaseHandler* previous = m_handler;
        m_handler = handler;
        return previous;
    }
    IBaseStream::IBaseHandler* GetHandler() override { return m_handler; }

private:
    IBaseStream::IBaseHandler* m_handler = nullptr;
};

} // namespace tidestream
