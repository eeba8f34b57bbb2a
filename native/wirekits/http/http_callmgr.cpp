#include "http/http_callmgr.h"

#include "http/cookie_jar.h"
#include "http/url_parts.h"

#include "plinth/lock_item.h"
#include "plinth/module_log.h"
#include "plinth/spin.h"
#include "plinth/task.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace http {

namespace {

http_callmgr* g_manager = nullptr;

class CallLockGuard {
public:
    explicit CallLockGuard(plinth::CCrtSection& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CallLockGuard() { m_lock.Unlock(); }
    CallLockGuard(const CallLockGuard&) = delete;
    CallLockGuard& operator=(const CallLockGuard&) = delete;

private:
    plinth::CCrtSection& m_lock;
};

// A URL or header that would end the request line or a header early, or a
// URL without a host, is refused before anything is sent.
bool valid_request(ihttp_object3* call, bool hasHost)
{
    const char* url = call->url();
    if (!url || !*url || has_line_break(url))
        return false;
    if (!hasHost)
        return false;
    for (const header_map* map : {&call->headers, &default_headers()})
        for (const auto& [name, value] : *map)
            if (has_line_break(name) || has_line_break(value))
                return false;
    return true;
}

// One per caller thread, for all its calls.
class CallerWake {
public:
    CallerWake() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~CallerWake()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CallerWake(const CallerWake&) = delete;
    CallerWake& operator=(const CallerWake&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

int caller_wake_fd()
{
    thread_local const CallerWake wake;
    return wake.fd();
}

// The wake of the call this thread reads the answer of, if any: a call ended on its caller's own
// thread needs no telling.
thread_local int t_readingWake = -1;

const char* url_text(ihttp_object3* call)
{
    const char* url = call ? call->url() : nullptr;
    return url ? url : "";
}

} // namespace

http_call_item::http_call_item(ihttp_object3* c) : call(c), response(this), parser(&response)
{
    const char* url = url_text(c);
    const url_parts parts(url);
    host = parts.part(url_parts::kHost);
    has_host = !host.empty();
    if (!parts.part(url_parts::kPort).empty())
        host += ":" + parts.part(url_parts::kPort);
    path = parts.part(url_parts::kPath);
    query = parts.part(url_parts::kQuery);
    if (*url)
        key = origin_key(parts);
    if (c->speed_limit != 0)
        pace = new rate(static_cast<uint64_t>(c->speed_limit) * 1024);
}

void http_call_item::on_data(const char* data, std::size_t length)
{
    parser.feed(data, length);
    if (parser.state() < 5)
        return;
    send_state = 3;
    http_callmgr* manager = callmgr();
    if (!manager)
        return;
    CallLockGuard guard(manager->call_lock());
    ihttp_object3* root = call.get();
    if (refer_object3* refer = root->follow_up_self)
        root = refer->root();
    if (root->abandoned)
        return;
    call->set_status(static_cast<int32_t>(response.status()));
    for (const auto& [name, value] : response.headers())
        call->response_headers[name] = value;
    call->set_content(response.body());
    if (auto it = call->response_headers.find("Cache-Control"); it != call->response_headers.end())
        call->reserved_hook(it->second);
}

http_callmgr::http_callmgr() = default;

http_callmgr::~http_callmgr()
{
    stop();
}

bool http_callmgr::start()
{
    if (!m_reactor.IsStarted()) {
        m_reactor.name = "http_call";
        // The reactor's start drops whatever was set on it while it was stopped.
        m_queued.store(0);
    }
    return m_reactor.Start(1);
}

void http_callmgr::stop()
{
    m_reactor.Stop();
    // What the stop dropped never runs.
    m_queued.store(0);
    std::list<plinth::CRefObj<connection>> dropped;
    {
        CallLockGuard guard(m_poolLock);
        dropped.swap(m_pool);
    }
    const std::lock_guard turn(m_turn);
    // Items and their time-out tasks hold each other; break that before letting go.
    for (auto& conn : dropped) {
        if (conn->current)
            conn->current->timeout_task = nullptr;
        for (auto& item : conn->queue)
            item->timeout_task = nullptr;
        conn->current = nullptr;
        conn->queue.clear();
    }
}

std::size_t http_callmgr::pool_size()
{
    CallLockGuard guard(m_poolLock);
    return m_pool.size();
}

void http_callmgr::schedule(plinth::ITask* task, uint64_t interval)
{
    const plinth::CRefObj<plinth::ITask> hold(task);
    const plinth::CRefObj<plinth::ITask> queued(plinth::create_task(&http_callmgr::run_queued, this, hold));
    m_queued.fetch_add(1);
    m_reactor.SetTimer(queued.get(), interval, true);
}

void http_callmgr::run_queued(plinth::CRefObj<plinth::ITask> task)
{
    const std::lock_guard turn(m_turn);
    m_queued.fetch_sub(1);
    task->Run();
}

bool http_callmgr::start_on_caller(ihttp_object3* call, plinth::CRefObj<connection>& taken)
{
    // While spinning pays the worker is still looking for work after the last call and takes
    // the hand-over at once, and the caller looks for its end instead of sleeping on the socket:
    // quicker than the caller's own exchange, which sleeps until the answer as a blocking client.
    if (plinth::spinning_pays())
        return false;
    // A paced read waits on the reactor's timers.
    if (call->fresh_connection || call->manager_flag || call->canceled || call->speed_limit != 0 ||
        m_queued.load() != 0)
        return false;
    const std::unique_lock turn(m_turn, std::try_to_lock);
    // Counted again under the turn: a task that has begun holds the turn, one posted meanwhile counts.
    if (!turn.owns_lock() || m_queued.load() != 0)
        return false;
    plinth::CRefObj<http_call_item> item(new http_call_item(call));
    if (!valid_request(call, item->has_host))
        return false;
    // Only a connection that is up and idle: a new one would resolve and connect on this thread,
    // past the call's time-out, and an item behind others must wait its turn on the reactor.
    const plinth::CRefObj<connection> conn = find_connection(call, item->key);
    if (!conn || conn->current || !conn->queue.empty() || !conn->stream()->IsConnected() || caller_wake_fd() < 0 ||
        !conn->take_reads())
        return false;
    plinth::module_log(8, "[http::call3] id:%u use old connection : %s", call->call_id, conn->key().c_str());
    item->reused = true;
    m_startedByCaller.fetch_add(1, std::memory_order_relaxed);
    conn->add_item(item.get());
    taken = conn;
    return true;
}

int http_callmgr::read_on_caller(ihttp_object3* call, connection* conn, uint32_t wait)
{
    tidestream::CSockStream* socket = conn->socket();
    const int wake = caller_wake_fd();
    {
        CallLockGuard guard(m_callLock);
        call->caller_wake = wake;
    }
    t_readingWake = wake;
    const int64_t start = plinth::spin_clock_us();
    int result = 1;
    for (;;) {
        if (plinth::event_wait(call->completion_event, 0) == 0) {
            result = 0;
            break;
        }
        uint32_t left = plinth::kInfinite;
        if (wait != plinth::kInfinite) {
            const uint64_t spentMs = static_cast<uint64_t>(plinth::spin_clock_us() - start) / 1000;
            left = spentMs >= wait ? 0 : wait - static_cast<uint32_t>(spentMs);
        }
        // The reactor has the reads now (the connection got more work, or the request waits to be
        // written): the answer comes the other way.
        const int fd = socket->GetSocketHandle();
        if (fd < 0 || !socket->HasHeldRead()) {
            result = plinth::event_wait(call->completion_event, left);
            break;
        }
        pollfd ready[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        const int count =
            ::poll(ready, 2, left == plinth::kInfinite ? -1 : static_cast<int>(std::min<uint32_t>(left, INT_MAX)));
        if (count == 0) {
            result = 1;
            break;
        }
        if (count < 0 && errno != EINTR) {
            socket->GiveReads();
            continue;
        }
        if (ready[1].revents != 0) {
            eventfd_t told = 0;
            ::eventfd_read(wake, &told);
        }
        if (ready[0].revents != 0)
            socket->RunHeldRead();
    }
    t_readingWake = -1;
    {
        CallLockGuard guard(m_callLock);
        call->caller_wake = -1;
    }
    {
        // An answer still to come after a time-out is the reactor's to read and drop, as is any
        // work the connection got meanwhile; an idle connection keeps its read for the next caller.
        const std::lock_guard turn(m_turn);
        if (result != 0 || conn->current || !conn->queue.empty())
            socket->GiveReads();
        else
            socket->ParkReads();
    }
    return result;
}

void http_callmgr::post_call(ihttp_object3* call)
{
    schedule(plinth::create_task(&http_callmgr::start_call, this, plinth::CRefObj<ihttp_object3>(call)), 0);
}

void http_callmgr::call_and_wait(ihttp_object3* call)
{
    if (call->completion_event)
        plinth::event_close(call->completion_event);
    call->completion_event = plinth::event_create(false, false);
    call->ended = false;
    const int64_t posted = plinth::spin_clock_us();
    m_reactor.HoldAwake();
    // Running the exchange here spares waking the reactor's worker for the request and the caller
    // for the answer: on a loaded machine each hand-over between threads waits for a processor.
    plinth::CRefObj<connection> taken;
    const bool startedHere = start_on_caller(call, taken);
    if (!startedHere)
        post_call(call);
    uint32_t wait = call->timeout >= plinth::kInfinite ? plinth::kInfinite : static_cast<uint32_t>(call->timeout);
    if (startedHere && wait != plinth::kInfinite) {
        // The time-out counts from the call, so the time spent writing is taken off the wait.
        const uint64_t spentMs = static_cast<uint64_t>(plinth::spin_clock_us() - posted) / 1000;
        wait = spentMs >= wait ? 0 : wait - static_cast<uint32_t>(spentMs);
    }
    // Held awake, the reactor's worker looks for more for a moment after each piece of work
    // instead of sleeping, so a call on a kept-alive connection to a near server often ends
    // while its caller is still looking; sleeping and being woken, on either side, would cost
    // more than the whole exchange.
    const int result = !call->completion_event ? -1
                       : taken ? read_on_caller(call, taken.get(), wait)
                               : plinth::event_wait_spinning(call->completion_event, wait, sync_spin_us());
    m_reactor.ReleaseAwake();
    if (result == 0)
        note_sync_end(static_cast<uint64_t>(plinth::spin_clock_us() - posted));
    // Signalled means ended: only the end sets the event, after its last
    // write to the call. The lock is needed only to settle a wait that ran
    // out against an end in progress; taking it on every call made the woken
    // caller sleep again until the reactor let go of it.
    if (result != 0) {
        CallLockGuard guard(m_callLock);
        if (!call->ended) {
            // From here on the reactor leaves the call alone: it is cancelled and
            // every later result is dropped, so what the caller reads stays put.
            call->abandoned = true;
            call->canceled = true;
            const int32_t code = result == 1 ? -6 : -10;
            call->error_code(&code);
            call->error_text(name_of(code));
        }
    }
    if (call->receiver)
        call->receiver->on_call_end();
}

uint32_t http_callmgr::sync_spin_us() const
{
    const uint32_t typical = m_syncTypicalUs.load(std::memory_order_relaxed);
    if (typical == 0)
        return kSyncSpinFirstUs;
    // Answers this slow leave a sleeping caller's wake-up small beside them.
    if (typical > kSyncSpinMaxUs / 2)
        return 0;
    return std::max(kSyncSpinFirstUs, typical * 2);
}

void http_callmgr::note_sync_end(uint64_t micros)
{
    // One call that made its connection, or a stall, must not stop the spin for long.
    const uint32_t sample = static_cast<uint32_t>(std::min<uint64_t>(micros, 4 * kSyncSpinMaxUs));
    const uint32_t typical = m_syncTypicalUs.load(std::memory_order_relaxed);
    m_syncTypicalUs.store(typical == 0 ? std::max<uint32_t>(sample, 1) : (3 * typical + sample) / 4,
                          std::memory_order_relaxed);
}

ihttp_object3* http_callmgr::root_of(ihttp_object3* call)
{
    if (refer_object3* refer = call->follow_up_self)
        return refer->root();
    return call;
}

void http_callmgr::set_error(ihttp_object3* call, int32_t code, bool withText)
{
    CallLockGuard guard(m_callLock);
    if (root_of(call)->abandoned)
        return;
    call->error_code(&code);
    if (withText)
        call->error_text(name_of(code));
}

void http_callmgr::finish(http_call_item* item)
{
    ihttp_object3* call = item->call.get();
    ihttp_object3* root = root_of(call);
    {
        CallLockGuard guard(m_callLock);
        if (root->abandoned || root->ended)
            return;
        root->ended = true;
        if (root->completion_event) {
            // Set under the lock: a caller whose wait ran out meanwhile
            // settles under it too, and may close the event afterwards.
            plinth::event_set(root->completion_event);
            if (root->caller_wake >= 0 && root->caller_wake != t_readingWake)
                ::eventfd_write(root->caller_wake, 1);
            return;
        }
    }
    end_call(item);
}

void http_callmgr::end_call(http_call_item* item)
{
    ihttp_object3* call = item->call.get();
    if (call->canceled || !call->receiver)
        return;
    plinth::module_log(8, "[http::call3][%u] end with %s", call->call_id, url_text(call));
    call->receiver->on_call_end();
}

void http_callmgr::start_call(plinth::CRefObj<ihttp_object3> call)
{
    if (!call || call->canceled)
        return;
    plinth::CRefObj<http_call_item> item(new http_call_item(call.get()));
    if (!valid_request(call.get(), item->has_host)) {
        set_error(call.get(), -4);
        finish(item.get());
        return;
    }
    plinth::CRefObj<connection> conn = find_connection(call.get(), item->key);
    if (conn) {
        plinth::module_log(8, "[http::call3] id:%u use old connection : %s", call->call_id, conn->key().c_str());
        item->reused = true;
        conn->watch_reads();
    } else {
        plinth::module_log(8, "[http::call3][%u] create new connection : %s", call->call_id, item->key.c_str());
        item->reused = false;
        conn = make_connection(call.get());
    }
    if (!conn) {
        finish(item.get());
        return;
    }
    {
        CallLockGuard guard(m_callLock);
        if (!conn->stream()->IsConnected())
            arm_connect_timeout(item.get(), conn.get());
    }
    if (item->call && !call->manager_flag)
        conn->add_item(item.get());
}

plinth::CRefObj<connection> http_callmgr::find_connection(ihttp_object3* call)
{
    return find_connection(call, origin_key(url_text(call)));
}

plinth::CRefObj<connection> http_callmgr::find_connection(ihttp_object3* call, const std::string& key)
{
    if (call->fresh_connection)
        return nullptr;
    const std::string route = proxy_route(call->get_proxy());
    CallLockGuard guard(m_poolLock);
    for (const auto& conn : m_pool)
        if (!conn->fresh() && !conn->closed() && conn->key() == key && conn->route() == route)
            return conn;
    return nullptr;
}

void http_callmgr::arm_connect_timeout(http_call_item* item, connection* conn)
{
    plinth::CRefObj<plinth::ITask> task(plinth::create_task(&http_callmgr::on_connect_timeout, this,
                                                             plinth::CRefObj<http_call_item>(item),
                                                             plinth::CRefObj<connection>(conn)));
    item->timeout_task = task;
    m_reactor.SetTimer(task.get(), item->call->timeout, true);
}

void http_callmgr::on_connect_timeout(plinth::CRefObj<http_call_item> item, plinth::CRefObj<connection> conn)
{
    const std::lock_guard turn(m_turn);
    {
        CallLockGuard guard(m_callLock);
        set_error(item->call.get(), -6);
    }
    // The task being run holds the item; dropping the item's hold on it is enough.
    item->timeout_task = nullptr;
    conn->stream()->Close(0);
}

void http_callmgr::cancel_connect_timeout(http_call_item* item)
{
    if (!item || !item->timeout_task)
        return;
    m_reactor.KillTimer(item->timeout_task.get());
    item->timeout_task = nullptr;
}

void http_callmgr::on_connected(connection* conn)
{
    cancel_connect_timeout(conn->current.get());
    for (auto& item : conn->queue)
        cancel_connect_timeout(item.get());
}

void http_callmgr::on_disconnected(connection* conn, uint32_t error)
{
    schedule(plinth::create_task(&http_callmgr::handle_disconnect, this, plinth::CRefObj<connection>(conn), error), 0);
}

void http_callmgr::handle_disconnect(plinth::CRefObj<connection> conn, uint32_t error)
{
    http_call_item* item = conn->current.get();
    cancel_connect_timeout(item);
    schedule(plinth::create_task(&http_callmgr::drop_connection, this, conn), 0);
    if (!item)
        return;
    ihttp_object3* call = item->call.get();
    plinth::module_log(1, "[http::call3][%u] disconnected, error( %d )", call->call_id, static_cast<int>(error));
    // A kept-alive connection that dropped is retried, not failed.
    const bool retried = item->reused && !call->fresh_connection;
    if (!retried) {
        CallLockGuard guard(m_callLock);
        if (call->error_code(nullptr) != -6) {
            const int32_t code = error == 0xE033 ? -11 : -1;
            if (code == -1 && !root_of(call)->abandoned)
                call->user_value(&error);
            set_error(call, code);
        }
    }
    if (!item->reused && item->send_state != 3 && !call->redirect_link)
        finish(item);
}

void http_callmgr::drop_connection(plinth::CRefObj<connection> conn)
{
    {
        CallLockGuard guard(m_poolLock);
        const auto it = std::find(m_pool.begin(), m_pool.end(), conn);
        if (it != m_pool.end())
            m_pool.erase(it);
    }
    plinth::CRefObj<http_call_item> current = std::move(conn->current);
    if (current && current->reused) {
        cancel_connect_timeout(current.get());
        if (!current->call->fresh_connection)
            start_call(current->call);
    }
    std::deque<plinth::CRefObj<http_call_item>> queued;
    queued.swap(conn->queue);
    for (auto& item : queued) {
        cancel_connect_timeout(item.get());
        start_call(item->call);
    }
}

void set_cookies_from_response(http_call_item* item)
{
    for (std::size_t i = 0;; ++i) {
        const std::string* value = item->response.get_header("Set-Cookie", i);
        if (!value)
            break;
        cookie_jar_put_origin(item->key, *value);
    }
}

void http_callmgr::on_item_done(connection* /*conn*/, http_call_item* item)
{
    ihttp_object3* call = item->call.get();
    {
        CallLockGuard guard(m_callLock);
        if (root_of(call)->abandoned)
            return;
        set_cookies_from_response(item);
        const int32_t status = static_cast<int32_t>(item->response.status());
        call->set_status(status);
        const std::string& content = call->content();
        plinth::module_log(8, "[http::call3][%u] url:%s, status code:%d, content:%.*s", call->call_id, url_text(call),
                           status, plinth::log_width(content.size()), content.c_str());
        if (status >= 300 && status <= 399 && call->follow_redirects) {
            if (redirect(nullptr, item))
                return;
            set_error(call, status);
        } else {
            set_error(call, status >= 200 && status <= 299 ? 0 : status);
            call->on_content(call->content());
        }
    }
    finish(item);
}

bool http_callmgr::redirect(connection* /*conn*/, http_call_item* item)
{
    ihttp_object3* call = item->call.get();
    const std::string* location = item->response.get_header("Location", 0);
    if (!location || location->empty())
        return false;
    refer_object3* previous = call->follow_up_self;
    const uint32_t hops = previous ? previous->hops + 1 : 1;
    if (hops > kMaxRedirects) {
        plinth::module_log(4, "[http::call3][%u] too many redirects", call->call_id);
        return false;
    }
    // A relative Location (RFC 9110 allows it; nginx sends one with "absolute_redirect off") is
    // taken against the URL it answered.
    const std::string target = resolve_location(url_text(call), *location);
    plinth::module_log(8, "[http::call3][%u] Redirect to url(%s)", call->call_id, target.c_str());
    plinth::CRefObj<refer_object3> follow(new refer_object3(target, call));
    follow->hops = hops;
    follow->timeout = call->timeout;
    follow->receiver = call->receiver;
    follow->fresh_connection = call->fresh_connection;
    follow->set_proxy(call->get_proxy());
    follow->set_method(call->method());
    follow->headers = call->headers;
    // Credentials are for the origin they were given to.
    if (origin_key(target) != origin_key(url_text(call)))
        for (const char* name : {"Authorization", "Proxy-Authorization", "Cookie"})
            follow->headers.erase(name);
    post_call(follow.get());
    return true;
}

bool start_callmgr()
{
    if (!g_manager)
        g_manager = new http_callmgr;
    return g_manager->start();
}

void stop_callmgr()
{
    if (g_manager)
        g_manager->stop();
}

http_callmgr* callmgr()
{
    return g_manager;
}

void call3(ihttp_object3* call, icall_receiver* receiver)
{
    if (!call)
        return;
    if (!g_manager)
        start_callmgr();
    g_manager->start();
    plinth::module_log(8, "[http::call3][%u] new call:%s, async=%d", call->call_id, url_text(call), call->async ? 1 : 0);
    call->receiver = receiver;
    if (call->async)
        g_manager->post_call(call);
    else
        g_manager->call_and_wait(call);
}

} // namespace http
