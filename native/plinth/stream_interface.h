#pragma once
// The generic stream and its message-receiver base.

#include "plinth/signal_slot.h"

#include <cstddef>
#include <cstdint>

namespace plinth {

struct Message;

// No message queue exists in this library, so destroying a handler has no
// queue to clean up.
class MessageHandler {
public:
    virtual void OnMessage(Message* message) = 0;
    virtual ~MessageHandler() = default;
};

enum StreamResult { SR_ERROR = 0, SR_SUCCESS = 1, SR_BLOCK = 2, SR_EOS = 3 };
enum StreamState { SS_CLOSED = 0, SS_OPENING = 1, SS_OPEN = 2 };

class StreamInterface : public MessageHandler {
public:
    ~StreamInterface() override = default;
    void OnMessage(Message*) override {}

    virtual StreamState GetState() const = 0;
    virtual StreamResult Read(void* buffer, std::size_t length, std::size_t* read, int* error) = 0;
    virtual StreamResult Write(const void* data, std::size_t length, std::size_t* written, int* error) = 0;
    virtual void Close() = 0;
    virtual const void* GetReadData(std::size_t* /*length*/) { return nullptr; }
    virtual void ConsumeReadData(std::size_t /*count*/) {}
    virtual void* GetWriteBuffer(std::size_t* /*length*/) { return nullptr; }
    virtual void ConsumeWriteBuffer(std::size_t /*count*/) {}
    virtual bool SetPosition(uint64_t /*position*/) { return false; }
    virtual bool GetPosition(uint64_t* /*position*/) const { return false; }
    virtual bool GetSize(uint64_t* /*size*/) const { return false; }
    virtual bool GetAvailable(uint64_t* /*size*/) const { return false; }
    virtual bool GetWriteRemaining(uint64_t* /*size*/) const { return false; }
    virtual bool Flush() { return false; }
    virtual bool ReserveSize(uint64_t /*size*/) { return true; }

    // (stream, events, error)
    signal3<StreamInterface*, int, int> SignalEvent;
};

} // namespace plinth
