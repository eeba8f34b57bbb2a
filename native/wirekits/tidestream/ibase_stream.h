#pragma once
// The one asynchronous byte-stream interface of the library.
//
// IBaseStream is a facade: its operations are implemented here once, by
// forwarding to five sub-interfaces that a concrete stream hands out through
// pure accessors. A decorator (TLS, proxy, keep-alive) is itself an
// IBaseStream over an inner stream; it replaces only the accessors whose
// behaviour it changes and passes the others through, so a call on the top
// of a stack reaches the layer that owns that concern.
//
// Events reach the handler set with SetHandler (see StreamEvent); handlers are
// not counted and must be set before the stream can deliver events.

#include "tidestream/stream_codes.h"

#include "plinth/buffer.h"
#include "plinth/ref_obj.h"
#include "plinth/reference.h"
#include "plinth/thread_safty.h"

#include <cstdint>
#include <string>

namespace tidestream {

class IPropertyList {
public:
    virtual ~IPropertyList() = default;
    virtual bool Add(plinth::IReference* object) = 0;
    virtual bool Remove(plinth::IReference* object) = 0;
    virtual bool Clear() = 0;
};

class IBaseStream : public virtual plinth::IReference {
public:
    class IBaseHandler {
    public:
        // Streams call this form. The default takes references on the stream
        // and the buffer and calls HandleRef with them (the length is dropped).
        virtual uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length);
        // The default releases both references and answers false.
        virtual bool HandleRef(plinth::CRefObj<IBaseStream> stream, int32_t event, plinth::CRefObj<plinth::IBuffer> buffer);
        virtual ~IBaseHandler() = default;
    };

    struct SendVec {
        plinth::IBuffer* buffer = nullptr;
        uint32_t length = 0;
    };

    class IIOOperatorImpl {
    public:
        virtual ~IIOOperatorImpl() = default;
        virtual uint32_t Send(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) = 0;
        virtual uint32_t SendVector(const SendVec* vec, uint32_t count, uint32_t timeout) = 0;
        virtual uint32_t Receive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) = 0;
        virtual uint32_t Peek(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) = 0;
        virtual bool Close(uint32_t reason) = 0;
    };

    class IStatusImpl {
    public:
        virtual ~IStatusImpl() = default;
        virtual bool IsConnected() = 0;
        virtual bool IsClosed() = 0;
        virtual uint32_t GetSide() = 0;
        virtual std::string GetLocalAddress() = 0;
        virtual std::string GetPeerAddress() = 0;
        virtual bool IsEstablished() = 0;
    };

    class IHandlerImpl {
    public:
        virtual ~IHandlerImpl() = default;
        virtual IBaseHandler* SetHandler(IBaseHandler* handler) = 0;
        virtual IBaseHandler* GetHandler() = 0;
    };

    class IUserDataImpl {
    public:
        virtual ~IUserDataImpl() = default;
        virtual void* SetUserData(void* data) = 0;
        virtual void* GetUserData() = 0;
    };

    // Transfers answer the bytes moved during the call, or kNotConnected.
    uint32_t Send(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout);
    uint32_t SendVector(const SendVec* vec, uint32_t count, uint32_t timeout);
    uint32_t Receive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout);
    uint32_t Peek(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout);
    bool Close(uint32_t reason);
    void* SetUserData(void* data);
    void* GetUserData();
    bool IsConnected();
    bool IsClosed();
    bool IsEstablished();
    // 1 connecting side, 0 accepted side, 2 when the stream cannot tell.
    uint32_t GetSide();
    std::string GetLocalAddress();
    std::string GetPeerAddress();
    bool AddProperty(plinth::IReference* object);
    bool RemoveProperty(plinth::IReference* object);
    bool ClearProperties();
    IBaseHandler* SetHandler(IBaseHandler* handler);
    IBaseHandler* GetHandler();
    // The attach operation the stream decorator uses: the stream keeps a
    // counted reference until it dies.
    bool AttachObject(plinth::IReference* object) { return AddProperty(object); }

    virtual IUserDataImpl* GetUserDataImpl() = 0;
    virtual IHandlerImpl* GetHandlerImpl() = 0;
    virtual IPropertyList* GetPropertyList() = 0;
    virtual IIOOperatorImpl* GetIOOperatorImpl() = 0;
    virtual IStatusImpl* GetStatusImpl() = 0;
    virtual plinth::IThreadSafty* GetThreadSafty() = 0;
    virtual bool SetThreadSafty(plinth::IThreadSafty* safty) = 0;

protected:
    ~IBaseStream() override = default;
};

} // namespace tidestream
