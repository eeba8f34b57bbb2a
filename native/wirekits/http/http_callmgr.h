#pragma once
// The managed HTTP call path. One process-wide manager runs every call on
// its reactor "http_call" (one worker): a call is wrapped in an item, queued
// on a kept-alive connection of its origin (or a new one), written, read
// through the response parser and ended with an error code and text on the
// call object. Asynchronous callers are told through their receiver;
// synchronous callers block until the end or the call's time-out.
// The manager's state (its connections, their items) is worked on by one
// thread at a time, the one holding the manager's turn: the reactor's worker
// for its tasks and stream events, or a synchronous caller that runs its
// exchange on a kept-alive connection itself.

#include "http/http_object.h"
#include "http/http_parser.h"
#include "http/rate.h"
#include "http/respond_handler.h"

#include "tidestream/ibase_stream.h"
#include "tidestream/reactor.h"
#include "tidestream/sock_stream.h"

#include "plinth/buffer.h"
#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>

namespace http {

class http_callmgr;
class http_call_item;

class http_call_item : public plinth::CReference {
public:
    class responsehandler : public CRespondHandler {
    public:
        explicit responsehandler(http_call_item* item) : m_item(item) {}

    private:
        http_call_item* m_item;
    };

    explicit http_call_item(ihttp_object3* call);

    // A received piece while the request is written and the answer awaited.
    void on_data(const char* data, std::size_t length);

    plinth::CRefObj<ihttp_object3> call;
    plinth::CRefObj<plinth::ITask> timeout_task;
    bool reused = false;
    int32_t send_state = 0;     // 0 nothing written, 1 multipart being written, 2 awaiting the answer, 3 answer complete
    int32_t multipart_step = 0; // 0 head not written, 1 parts, 2 last part written
    responsehandler response;
    CHttpParser parser;
    std::string host;
    std::string path;
    // Split from the URL once, with the host test and the origin key, for
    // every later step of the request.
    std::string query;
    std::string key;
    bool has_host = false;
    std::string body;
    // Only for a call with a speed limit.
    plinth::CRefObj<rate> pace;

protected:
    ~http_call_item() override = default;
};

// Next request buffer of the item; none when nothing (more) can be produced.
plinth::CRefObj<plinth::IBuffer> send_request(http_call_item* item);
plinth::CRefObj<plinth::IBuffer> build_call_request(http_call_item* item);
plinth::CRefObj<plinth::IBuffer> build_multipart_buffer(http_call_item* item, bool nextPart);
plinth::CRefObj<plinth::IBuffer> next_file_chunk(parameters* params);

// The top of a connection's stream stack; lives inside the stack as its
// handler, so a reference to it holds the whole stack.
class connection : public tidestream::IBaseStream::IBaseHandler, public virtual plinth::IReference {
public:
    using stream_type = tidestream::IBaseStream;
    using handler_type = tidestream::IBaseStream::IBaseHandler;

    explicit connection(tidestream::IBaseStream* stream) : m_stream(stream) {}

    uint8_t Handle(tidestream::IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;

    void add_item(http_call_item* item);
    bool send();
    void next_item();
    void read_next();
    // The paced read retried after a spent window; `self` keeps the connection for the timer.
    void read_task(plinth::CRefObj<connection> self, plinth::CRefObj<rate> pace);

    tidestream::IBaseStream* stream() const { return m_stream; }
    const std::string& key() const { return m_key; }
    // The proxy the connection was made through ("" for none): a call is put only on a connection
    // of its own origin and its own proxy.
    const std::string& route() const { return m_route; }
    bool fresh() const { return m_fresh; }
    bool closed() const { return m_closed; }

    // Its socket's reads for a caller that runs its exchange itself (tidestream::CSockStream::TakeReads).
    bool take_reads();
    // Its socket's reads for the reactor; every use of the connection by the reactor comes after it.
    void watch_reads();
    tidestream::CSockStream* socket() const { return m_socket; }

    plinth::CRefObj<http_call_item> current;
    std::deque<plinth::CRefObj<http_call_item>> queue;

private:
    friend class http_callmgr;

    tidestream::IBaseStream* m_stream;
    // The bottom of the stack, which m_stream holds.
    tidestream::CSockStream* m_socket = nullptr;
    http_callmgr* m_manager = nullptr;
    bool m_fresh = false;
    std::string m_key;
    std::string m_route;
    bool m_closed = false;
    uint32_t m_pendingRead = 0;
    plinth::CRefObj<plinth::ITask> m_readTask;

    void schedule_read_task(const plinth::CRefObj<rate>& pace, uint32_t wait);

protected:
    ~connection() override = default;
};

class http_callmgr {
public:
    // Follow-ups one call may make before its 3xx status becomes its error.
    static constexpr uint32_t kMaxRedirects = 10;
    // How long a synchronous caller looks for its end before it sleeps, in microseconds: twice
    // what recent synchronous calls took, the first value until one has ended, and none once
    // they take more than half the largest value.
    static constexpr uint32_t kSyncSpinFirstUs = 100;
    static constexpr uint32_t kSyncSpinMaxUs = 1000;

    http_callmgr();
    virtual ~http_callmgr();

    bool start();
    void stop();
    void post_call(ihttp_object3* call);
    void call_and_wait(ihttp_object3* call);

    // Reactor-thread operations.
    void start_call(plinth::CRefObj<ihttp_object3> call);
    plinth::CRefObj<connection> find_connection(ihttp_object3* call);
    plinth::CRefObj<connection> find_connection(ihttp_object3* call, const std::string& key);
    plinth::CRefObj<connection> make_connection(ihttp_object3* call);
    void arm_connect_timeout(http_call_item* item, connection* conn);
    void on_connect_timeout(plinth::CRefObj<http_call_item> item, plinth::CRefObj<connection> conn);
    void cancel_connect_timeout(http_call_item* item);
    void on_connected(connection* conn);
    void on_disconnected(connection* conn, uint32_t error);
    void handle_disconnect(plinth::CRefObj<connection> conn, uint32_t error);
    void drop_connection(plinth::CRefObj<connection> conn);
    void on_item_done(connection* conn, http_call_item* item);
    bool redirect(connection* conn, http_call_item* item);
    void end_call(http_call_item* item);

    // Stores code and text unless the caller has stopped waiting.
    void set_error(ihttp_object3* call, int32_t code, bool withText = true);
    // The call is over: the waiting caller goes, or the receiver is told.
    void finish(http_call_item* item);

    uint32_t sync_spin_us() const;
    // A synchronous call ended this long after it was posted.
    void note_sync_end(uint64_t micros);

    tidestream::CReactor& reactor() { return m_reactor; }
    plinth::CCrtSection& call_lock() { return m_callLock; }
    // Held by whoever works on the connections and their items; re-entrant.
    std::recursive_mutex& turn() { return m_turn; }
    std::size_t pool_size();
    // Synchronous calls whose request their caller wrote itself.
    uint64_t calls_started_by_caller() const { return m_startedByCaller.load(std::memory_order_relaxed); }

private:
    void schedule(plinth::ITask* task, uint64_t interval);
    void run_queued(plinth::CRefObj<plinth::ITask> task);
    // Starts the call on the calling thread when nothing of the manager is queued or running and
    // its origin has a kept-alive connection with nothing on it, whose reads the caller then takes;
    // false leaves the call untouched.
    bool start_on_caller(ihttp_object3* call, plinth::CRefObj<connection>& taken);
    // The caller's wait for a call it started: it reads the answer itself while it holds the
    // connection's reads; 0 ended, 1 timed out, as plinth::event_wait.
    int read_on_caller(ihttp_object3* call, connection* conn, uint32_t wait);
    // The call of the chain whose caller waits or whose receiver is told.
    static ihttp_object3* root_of(ihttp_object3* call);

    tidestream::CReactor m_reactor;
    plinth::CCrtSection m_callLock;
    plinth::CCrtSection m_poolLock;
    std::recursive_mutex m_turn;
    // Tasks handed to the reactor to run at once and not begun yet: a call started by its
    // caller must not overtake one posted before it.
    std::atomic<uint32_t> m_queued{0};
    std::atomic<uint64_t> m_startedByCaller{0};
    std::list<plinth::CRefObj<connection>> m_pool;
    bool m_serverAddress = true;
    std::atomic<uint32_t> m_syncTypicalUs{0};
};

// The proxy part of a connection's identity: "" when the settings make no proxy connector, else
// type, host, port, user and a digest of the password (so other credentials never share a tunnel).
std::string proxy_route(const proxy_settings& proxy);

// Every "Set-Cookie" of the answer, in arrival order, into the jar for the call's origin.
void set_cookies_from_response(http_call_item* item);

bool start_callmgr();
void stop_callmgr();
http_callmgr* callmgr();
void call3(ihttp_object3* call, icall_receiver* receiver);

} // namespace http
