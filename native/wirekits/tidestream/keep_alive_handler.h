#pragma once
// Keep-alive layer, put directly on a socket stream: it watches the received
// traffic and closes the stream (kCloseKeepAliveIdle) when nothing arrived
// for the configured time-out. Otherwise it is transparent: its stream face
// answers with the socket stream's I/O, status, user data and properties,
// and every event of the socket stream reaches the user's handler with this
// face as source. Sending does not count as activity.
//
// Made over a stream with StreamDecorator_T (see CreatePassiveKeepAlive); it
// lives as long as the socket stream that lists it as a property.

#include "tidestream/handler_impl.h"
#include "tidestream/ibase_stream.h"
#include "tidestream/stream_interface_proxy.h"
#include "tidestream/tcp_task.h"

#include "plinth/buffer.h"
#include "plinth/ref_obj.h"
#include "plinth/task.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace tidestream {

class CKeepAliveHandler : public IBaseStream::IBaseHandler,
                          public plinth::ITask,
                          public IBaseStream::IHandlerImpl,
                          public CStreamInterfaceProxy {
public:
    using stream_type = IBaseStream;
    using handler_type = IBaseStream::IBaseHandler;
    // Fills out with a counted keep-alive packet, or leaves it empty.
    using PacketFactory = void (*)(plinth::CRefObj<plinth::IBuffer>& out, void* data);

    static constexpr uint64_t kLongestCheckPeriod = 300000;

    explicit CKeepAliveHandler(IBaseStream* stream);

    // The socket stream's events.
    uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;

    virtual bool Configure(ITimer* timer, uint64_t timeout, plinth::IBuffer* packet) = 0;
    virtual bool ConfigureWithFactory(ITimer* timer, uint64_t timeout, int32_t divisor, PacketFactory factory,
                                      void* factoryData) = 0;
    // The stored packet, else the factory's, else none.
    virtual plinth::CRefObj<plinth::IBuffer> packet();

    // Task part: the periodic check.
    void Notify() override {}
    // Both the task part and the stream face answer with the socket stream's object.
    plinth::IThreadSafty* GetThreadSafty() override;

    // Handler part: the user's handler of this stream face.
    IBaseStream::IBaseHandler* SetHandler(IBaseStream::IBaseHandler* handler) override { return m_userHandler.exchange(handler); }
    IBaseStream::IBaseHandler* GetHandler() override { return m_userHandler.load(); }
    IBaseStream::IHandlerImpl* GetHandlerImpl() override { return this; }

    void SetName(const std::string& name);
    uint64_t SendInterval() const { return m_sendInterval.load(); }
    uint64_t Timeout() const { return m_timeout.load(); }
    // The handler the socket stream had before this layer was put on it.
    IBaseStream::IBaseHandler* DisplacedHandler() const { return m_displaced; }
    void SetPreviousHandler(IBaseStream::IBaseHandler* previous) { m_displaced = previous; }

protected:
    ~CKeepAliveHandler() override = default;

    // The timer's period: the send interval, at least 1 ms and at most kLongestCheckPeriod.
    uint64_t CheckPeriod() const;
    std::string Name();

    ITimer* m_timer = nullptr;
    std::atomic<IBaseStream::IBaseHandler*> m_userHandler{nullptr};
    std::atomic<uint64_t> m_sendInterval{0};
    std::atomic<uint64_t> m_timeout{0};
    std::atomic<uint64_t> m_lastSend{0};
    std::atomic<uint64_t> m_lastRecv{0};
    IBaseStream* m_stream;
    std::mutex m_packetLock;
    plinth::CRefObj<plinth::IBuffer> m_packet;
    PacketFactory m_factory = nullptr;
    void* m_factoryData = nullptr;

private:
    std::mutex m_nameLock;
    std::string m_name;
    IBaseStream::IBaseHandler* m_displaced = nullptr;
};

} // namespace tidestream
