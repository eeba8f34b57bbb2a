#pragma once
// Hangs a handler object X onto a stream for the stream's lifetime.
//
// X is built over the stream and becomes the stream's event handler; it lives
// in an aggregate whose outer object is the stream, so anyone holding X also
// holds the stream, and the stream keeps X alive through its attached-object
// list. The stream type is X::stream_type and must offer
//   AttachObject(IReference*)             keeps a counted reference until the stream dies
//   SetHandler(handler*) -> handler*      installs a handler, returns the one it replaces
// where handler is X::handler_type, an uncounted handler interface X implements.

#include "plinth/agg_ref.h"
#include "plinth/ref_obj.h"

namespace plinth {

template <class X>
class StreamDecorator_T {
public:
    using stream_type = typename X::stream_type;
    using handler_type = typename X::handler_type;

    class CHandler : public CAggRef_T<X> {
    public:
        explicit CHandler(stream_type* stream)
            : CAggRef_T<X>(static_cast<IReference*>(stream), stream), stream_(stream)
        {
        }
        X* object() { return this; }
        handler_type* previousHandler() const { return previous_; }
        stream_type* stream() const { return stream_; }

    private:
        friend class StreamDecorator_T;
        handler_type* previous_ = nullptr;
        stream_type* stream_;
    };

    StreamDecorator_T() = default;
    explicit StreamDecorator_T(stream_type* stream) { attach(stream); }
    ~StreamDecorator_T() = default; // releases handler_, never reinstalls the previous one
    StreamDecorator_T(const StreamDecorator_T&) = delete;
    StreamDecorator_T& operator=(const StreamDecorator_T&) = delete;

    CHandler* handler() const { return handler_.get(); }
    stream_type* stream() const { return stream_; }

private:
    void attach(stream_type* stream)
    {
        if (!stream)
            return;
        auto* h = new CHandler(stream);
        handler_ = h;
        stream_ = stream;
        stream->AttachObject(h->internalRef());
        handler_type* previous = stream->SetHandler(static_cast<handler_type*>(h->object()));
        h->previous_ = previous;
        if constexpr (requires(X& x) { x.SetPreviousHandler(previous); })
            h->object()->SetPreviousHandler(previous);
    }

    CRefObj<CHandler> handler_;
    stream_type* stream_ = nullptr;
};

} // namespace plinth
