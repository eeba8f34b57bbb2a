#include "tidestream/ibase_stream.h"

namespace tidestream {

uint8_t IBaseStream::IBaseHandler::Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer,
                                          uint32_t /*length*/)
{
    return HandleRef(plinth::CRefObj<IBaseStream>(stream), event, plinth::CRefObj<plinth::IBuffer>(buffer)) ? 1 : 0;
}

bool IBaseStream::IBaseHandler::HandleRef(plinth::CRefObj<IBaseStream> /*stream*/, int32_t /*event*/,
                                          plinth::CRefObj<plinth::IBuffer> /*buffer*/)
{
    return false;
}

uint32_t IBaseStream::Send(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    auto* io = GetIOOperatorImpl();
    return io ? io->Send(buffer, length, timeout) : 0;
}

uint32_t IBaseStream::SendVector(const SendVec* vec, uint32_t count, uint32_t timeout)
{
    auto* io = GetIOOperatorImpl();
    return io ? io->SendVector(vec, count, timeout) : 0;
}

uint32_t IBaseStream::Receive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    auto* io = GetIOOperatorImpl();
    return io ? io->Receive(buffer, length, timeout) : 0;
}

uint32_t IBaseStream::Peek(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    auto* io = GetIOOperatorImpl();
    return io ? io->Peek(buffer, length, timeout) : 0;
}

bool IBaseStream::Close(uint32_t reason)
{
    auto* io = GetIOOperatorImpl();
    return io ? io->Close(reason) : false;
}

void* IBaseStream::SetUserData(void* data)
{
    auto* impl = GetUserDataImpl();
    return impl ? impl->SetUserData(data) : nullptr;
}

void* IBaseStream::GetUserData()
{
    auto* impl = GetUserDataImpl();
    return impl ? impl->GetUserData() : nullptr;
}

bool IBaseStream::IsConnected()
{
    auto* status = GetStatusImpl();
    return status ? status->IsConnected() : false;
}

bool IBaseStream::IsClosed()
{
    auto* status = GetStatusImpl();
    return status ? status->IsClosed() : false;
}

bool IBaseStream::IsEstablished()
{
    auto* status = GetStatusImpl();
    return status ? status->IsEstablished() : false;
}

uint32_t IBaseStream::GetSide()
{
    auto* status = GetStatusImpl();
    return status ? status->GetSide() : 2;
}

std::string IBaseStream::GetLocalAddress()
{
    auto* status = GetStatusImpl();
    return status ? status->GetLocalAddress() : std::string();
}

std::string IBaseStream::GetPeerAddress()
{
    auto* status = GetStatusImpl();
    return status ? status->GetPeerAddress() : std::string();
}

bool IBaseStream::AddProperty(plinth::IReference* object)
{
    auto* list = GetPropertyList();
    return list ? list->Add(object) : false;
}

bool IBaseStream::RemoveProperty(plinth::IReference* object)
{
    auto* list = GetPropertyList();
    return list ? list->Remove(object) : false;
}

bool IBaseStream::ClearProperties()
{
    auto* list = GetPropertyList();
    return list ? list->Clear() : false;
}

IBaseStream::IBaseHandler* IBaseStream::SetHandler(IBaseHandler* handler)
{
    auto* impl = GetHandlerImpl();
    return impl ? impl->SetHandler(handler) : nullptr;
}

IBaseStream::IBaseHandler* IBaseStream::GetHandler()
{
    auto* impl = GetHandlerImpl();
    return impl ? impl->GetHandler() : nullptr;
}

} // namespace tidestream
