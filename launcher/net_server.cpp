// The asset server: one event loop per serving thread (epoll on Linux, IOCP on Windows), so a
// connection lives on one thread from accept to close. Each connection is an asynchronous
// session that reads a request, answers it from the route table and loops while keep-alive
// holds. On Linux every loop accepts from the one listener (a handle of its own on it), so that
// whichever loop is free takes the next connection; elsewhere the first loop accepts and hands
// connections round the loops. Each loop holds its share of the
// connection cap (past it, the one idle or incomplete longest is closed) and checks the time
// limits once a second.
#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstring>
#include <list>
#include <optional>
#include <thread>
#include <vector>

#include "net.h"
#include "net_http.h"

namespace vexaro {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// What a refused connection may still send before it is closed, and for how long.
constexpr size_t kLingerBytes = 1 << 20;
constexpr std::chrono::seconds kLingerTimeout{2};

// Bodies from this size on are sent from their file when they lie in one: the system then
// refers to the file's cached pages instead of copying the bytes into new buffers.
constexpr size_t kFileSendMin = 16 * 1024;
#ifdef MSG_MORE
constexpr asio::socket_base::message_flags kMoreFollows = MSG_MORE;
#else
constexpr asio::socket_base::message_flags kMoreFollows = 0;
#endif

// How many more connections a loop may hold than another before it hands new ones over.
constexpr size_t kBalanceSlack = 4;

// How long a serving thread looks for more work before it sleeps.
constexpr std::chrono::microseconds kBusyLook{50};

// Descriptors kept free beside the connections (listeners, event loops, the browser's start).
constexpr size_t kSpareDescriptors = 64;

// The Date value for this second, formatted once a second per thread.
std::string_view currentDate() {
    thread_local long long shown = -1;
    thread_local std::string text;
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    if (now != shown) {
        shown = now;
        text = httpDate(now);
    }
    return text;
}

class Session;
class Server;

// One event loop and the sessions on it; touched by its own thread only.
class Loop {
  public:
    Loop() : io(1), sweep_(io) {}

    asio::io_context io;
    Server* server = nullptr;  // set before serving begins
    size_t cap = 16;           // this loop's share of the connection cap
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> retry;  // the next accept, when out of descriptors
    // Seconds since serving began, advanced by the sweep; deadlines are counted in it.
    long long tick = 0;
    // The sessions listed, for the other loops to read when they choose where a new
    // connection goes.
    std::atomic<size_t> held{0};

    using Order = std::list<std::weak_ptr<Session>>;
    // Lists a new session, closing the longest waiting one when the cap is reached.
    void admit(const std::shared_ptr<Session>& s);
    // Moves a session to the end of the order: it has just been answered.
    void touch(Session& s);
    void forget(Session& s);
    // Closes the longest waiting session; false when there is none.
    bool evictOldest();
    void sweep();

  private:
    Order order_;
    asio::steady_timer sweep_;
};

class Server {
  public:
    Server(const Routes& routes, Platform& platform, NetPlatform& net,
           std::vector<std::unique_ptr<Loop>>& loops, bool everyAccepts, TimeLimits limits)
        : routes_(routes),
          limits_(limits),
          platform_(platform),
          net_(net),
          loops_(loops),
          everyAccepts_(everyAccepts) {}
    const Routes& routes() const { return routes_; }
    const TimeLimits& limits() const { return limits_; }
    Platform& platform() { return platform_; }
    NetPlatform& net() { return net_; }
    // Accepts on `from`'s listener, for itself (every loop accepts) or for each loop in turn.
    void accept(Loop& from);
    // Where every loop accepts, the one that accepted keeps the connection unless it holds
    // kBalanceSlack more than another: the loops' shares of the cap stay even, so that the
    // connection each closes at its cap is among the longest waiting of all.
    Loop& lightest(Loop& from) const;

  private:
    const Routes& routes_;
    const TimeLimits limits_;
    Platform& platform_;
    NetPlatform& net_;
    std::vector<std::unique_ptr<Loop>>& loops_;
    const bool everyAccepts_;
    size_t next_ = 0;  // touched by the accepting loop only
};

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, Loop& loop) : socket_(std::move(socket)), loop_(loop) {}
    ~Session() { loop_.forget(*this); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start() {
        wait(Phase::Idle, limits().idle);
        read();
    }
    void close() {
        error_code ignored;
        socket_.close(ignored);
    }
    // The sweep found the deadline passed: a request still arriving gets 408, best effort.
    void expireIfDue(long long tick) {
        if (deadline_ > tick) return;
        if (phase_ == Phase::Head || phase_ == Phase::Body) {
            head_.clear();
            const Answer a = refusal(ReadState::Timeout);
            writeHead(head_, a, false, 11, currentDate());
            head_.append(a.body.data(), a.body.size());
            error_code ignored;
            socket_.non_blocking(true, ignored);
            socket_.write_some(asio::buffer(head_), ignored);
        }
        close();
    }

    // The session's place in its loop's order.
    Loop::Order::iterator place;
    bool listed = false;

  private:
    enum class Phase { Idle, Head, Body, Sending, Lingering };

    const TimeLimits& limits() const { return loop_.server->limits(); }

    void wait(Phase p, std::chrono::seconds limit) {
        phase_ = p;
        // The sweep runs once a second: one more tick so that a limit is never cut short.
        deadline_ = loop_.tick + limit.count() + 1;
    }

    // An answer starts to go out: the connection may wait for its peer what is left of the
    // send limit.
    void sending() {
        sendingSince_ = Clock::now();
        const Clock::duration left = limits().send - waitedToSend_;
        wait(Phase::Sending, left > Clock::duration::zero()
                                 ? std::chrono::ceil<std::chrono::seconds>(left)
                                 : std::chrono::seconds::zero());
    }

    void read() {
        if (begin_ > 0) {
            std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        // The reader refuses a line that fills the buffer; never read into no room.
        if (end_ == buf_.size()) return refuse(ReadState::BadRequest);
        socket_.async_read_some(
            asio::buffer(buf_.data() + end_, buf_.size() - end_),
            [self = shared_from_this()](error_code ec, size_t n) { self->onRead(ec, n); });
    }

    void onRead(error_code ec, size_t n) {
        if (ec) return close();
        if (phase_ == Phase::Idle) wait(Phase::Head, limits().head);
        end_ += n;
        process();
    }

    // Parses what the buffer holds; answers a complete request, or reads on.
    void process() {
        if (!reader_) {
            reader_.emplace();
            continued_ = false;
            if (phase_ != Phase::Head) wait(Phase::Head, limits().head);
        }
        begin_ += reader_->feed(buf_.data() + begin_, end_ - begin_);
        if (phase_ == Phase::Head && reader_->headDone()) wait(Phase::Body, limits().body);
        switch (reader_->state()) {
            case ReadState::NeedMore:
                if (reader_->wantsContinue() && !continued_) return sendContinue();
                return read();
            case ReadState::Done:
                return answer(loop_.server->routes().answer(reader_->request()));
            default:
                return refuse(reader_->state());
        }
    }

    // The body will be read: tell a client that waits for it to send it.
    void sendContinue() {
        continued_ = true;
        asio::async_write(socket_, asio::buffer(kContinue.data(), kContinue.size()),
                          [self = shared_from_this()](error_code ec, size_t) {
                              if (ec) return self->close();
                              self->read();
                          });
    }

    void answer(Answer a) {
        keepAlive_ = reader_->keepAlive();
        answer_ = std::move(a);
        if (answer_.exitAfter) {
            std::thread([exit = answer_, &p = loop_.server->platform()] {
                afterAnswer(exit, p);
            }).detach();
        }
        send(reader_->isHead());
    }

    void refuse(ReadState s) {
        keepAlive_ = false;
        refused_ = true;
        answer_ = refusal(s);
        send(false);
    }

    // After a refusal, reads on and drops up to kLingerBytes before closing, so that the
    // peer, still sending, reads the refusal before the close resets the connection.
    void linger(size_t left) {
        socket_.async_read_some(asio::buffer(buf_),
                                [self = shared_from_this(), left](error_code ec, size_t n) {
                                    if (ec || n >= left) return self->close();
                                    self->linger(left - n);
                                });
    }

    // One gathered write of the head and the body, which stays in the embedded tree; a large
    // body that is also in a file goes from there (the head first, held back for it).
    void send(bool headOnly) {
        sending();
        head_.clear();
        writeHead(head_, answer_, keepAlive_, reader_ ? reader_->version() : 11, currentDate());
        const std::string_view body = headOnly ? std::string_view() : answer_.body;
        if (body.size() >= kFileSendMin) {
            NetPlatform& net = loop_.server->net();
            file_ = net.fileOf(body.data(), body.size());
            if (file_.file >= 0) {
                // The last answer's tail waits for the close, which sends it with the FIN.
                if (!keepAlive_)
                    net.holdLastSegment(static_cast<std::uintptr_t>(socket_.native_handle()));
                return sendHeadMore(0);
            }
        }
        const std::array<asio::const_buffer, 2> parts{asio::buffer(head_),
                                                      asio::buffer(body.data(), body.size())};
        if (keepAlive_) {
            return asio::async_write(
                socket_, parts,
                [self = shared_from_this()](error_code ec, size_t) { self->onSent(ec); });
        }
        // The last answer is held back for the close, which sends it with the FIN in one
        // segment; what the first send leaves goes as usual.
        socket_.async_send(
            parts, kMoreFollows, [self = shared_from_this(), parts](error_code ec, size_t n) {
                if (ec || n == asio::buffer_size(parts)) return self->onSent(ec);
                const size_t h = std::min(n, parts[0].size());
                const std::array<asio::const_buffer, 2> rest{parts[0] + h, parts[1] + (n - h)};
                asio::async_write(self->socket_, rest,
                                  [self](error_code ec2, size_t) { self->onSent(ec2); });
            });
    }

    void sendHeadMore(size_t done) {
        socket_.async_send(asio::buffer(head_.data() + done, head_.size() - done), kMoreFollows,
                           [self = shared_from_this(), done](error_code ec, size_t n) {
                               if (ec) return self->close();
                               if (done + n < self->head_.size())
                                   return self->sendHeadMore(done + n);
                               self->sendFileBody(0);
                           });
    }

    // Sends the body from its file while the socket takes it, then waits until it takes more.
    void sendFileBody(size_t done) {
        NetPlatform& net = loop_.server->net();
        const size_t size = answer_.body.size();
        const auto socket = static_cast<std::uintptr_t>(socket_.native_handle());
        while (done < size) {
            const long long n =
                net.sendFile(socket, {file_.file, file_.offset + done}, size - done);
            if (n < 0) return close();
            if (n == 0) {
                return socket_.async_wait(tcp::socket::wait_write,
                                          [self = shared_from_this(), done](error_code ec) {
                                              if (ec) return self->close();
                                              self->sendFileBody(done);
                                          });
            }
            done += static_cast<size_t>(n);
        }
        onSent(error_code());
    }

    void onSent(error_code ec) {
        if (ec) return close();
        waitedToSend_ += Clock::now() - sendingSince_;
        reader_.reset();
        if (!keepAlive_) {
            if (refused_) {
                error_code ignored;
                socket_.shutdown(tcp::socket::shutdown_send, ignored);
                wait(Phase::Lingering, kLingerTimeout);
                return linger(kLingerBytes);
            }
            return close();
        }
        loop_.touch(*this);
        // Pipelined requests are answered in order from what is already buffered.
        if (begin_ < end_) return process();
        begin_ = end_ = 0;
        wait(Phase::Idle, limits().idle);
        read();
    }

    tcp::socket socket_;
    Loop& loop_;
    std::optional<RequestReader> reader_;
    Answer answer_;
    FileSpan file_;  // where a body sent from a file lies
    std::string head_;
    bool keepAlive_ = false;
    bool refused_ = false;
    bool continued_ = false;
    Phase phase_ = Phase::Idle;
    long long deadline_ = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration waitedToSend_{};  // all answers so far, from their start until taken
    Clock::time_point sendingSince_;
    // Unread bytes are buf_[begin_, end_); only touched pages count towards resident memory.
    size_t begin_ = 0, end_ = 0;
    std::array<char, kHeadLimit> buf_;
};

void Loop::admit(const std::shared_ptr<Session>& s) {
    while (order_.size() >= cap && evictOldest()) {
    }
    s->place = order_.insert(order_.end(), s);
    s->listed = true;
    held.store(order_.size(), std::memory_order_relaxed);
}

void Loop::touch(Session& s) {
    if (s.listed) order_.splice(order_.end(), order_, s.place);
}

void Loop::forget(Session& s) {
    if (s.listed) order_.erase(s.place);
    s.listed = false;
    held.store(order_.size(), std::memory_order_relaxed);
}

bool Loop::evictOldest() {
    while (!order_.empty()) {
        std::shared_ptr<Session> victim = order_.front().lock();
        order_.pop_front();
        held.store(order_.size(), std::memory_order_relaxed);
        if (!victim) continue;
        victim->listed = false;
        victim->close();
        return true;
    }
    return false;
}

void Loop::sweep() {
    sweep_.expires_after(std::chrono::seconds(1));
    sweep_.async_wait([this](error_code ec) {
        if (ec) return;
        ++tick;
        std::vector<std::shared_ptr<Session>> live;
        live.reserve(order_.size());
        for (const auto& w : order_) {
            if (auto s = w.lock()) live.push_back(std::move(s));
        }
        for (const auto& s : live) s->expireIfDue(tick);
        sweep();
    });
}

Loop& Server::lightest(Loop& from) const {
    Loop* least = &from;
    for (const auto& l : loops_) {
        if (l->held.load(std::memory_order_relaxed) < least->held.load(std::memory_order_relaxed)) {
            least = l.get();
        }
    }
    const size_t mine = from.held.load(std::memory_order_relaxed);
    return mine <= least->held.load(std::memory_order_relaxed) + kBalanceSlack ? from : *least;
}

void Server::accept(Loop& from) {
    Loop& to = everyAccepts_ ? lightest(from) : *loops_[next_++ % loops_.size()];
    from.acceptor->async_accept(to.io, [this, &from, &to](error_code ec, tcp::socket socket) {
        if (!ec) {
            net_.acceptedOptions(static_cast<std::uintptr_t>(socket.native_handle()));
            const auto begin = [&to](tcp::socket socket) {
                auto s = std::make_shared<Session>(std::move(socket), to);
                to.admit(s);
                s->start();
            };
            // The session is made and run on its own loop's thread.
            if (&to == &from) {
                begin(std::move(socket));
            } else {
                asio::post(to.io, [begin, socket = std::move(socket)]() mutable {
                    begin(std::move(socket));
                });
            }
        } else if (ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) {
            return;
        } else if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
                   ec == asio::error::no_memory) {
            // Out of descriptors: close the longest waiting connection of this loop, or wait a
            // little when there is none.
            if (!from.evictOldest()) {
                from.retry.emplace(from.io, std::chrono::milliseconds(10));
                from.retry->async_wait([this, &from](error_code) { accept(from); });
                return;
            }
        }
        accept(from);
    });
}

// Runs the loop's handlers until it has no more work. After work it keeps looking for more,
// without sleeping, for kBusyLook: under load the next request is usually there by then, and
// the thread is spared a sleep and a wake-up in the system.
void run(asio::io_context& io) {
    using clock = std::chrono::steady_clock;
    auto worked = clock::now();
    for (;;) {
        if (io.poll() > 0) {
            worked = clock::now();
        } else if (clock::now() - worked >= kBusyLook) {
            if (io.run_one() == 0) return;
            worked = clock::now();
        }
    }
}

// Opens, sets up and binds a listener of `loop` on the loopback port.
bool openListener(Loop& loop, NetPlatform& net, int port) {
    tcp::acceptor& a = loop.acceptor.emplace(loop.io);
    error_code ec;
    a.open(tcp::v4(), ec);
    if (ec) return false;
    net.listenerOptions(static_cast<std::uintptr_t>(a.native_handle()));
    const tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    if (!a.bind(at, ec) && !a.listen(asio::socket_base::max_listen_connections, ec)) return true;
    error_code ignored;
    a.close(ignored);
    loop.acceptor.reset();
    return false;
}

// Gives `loop` a handle of its own on `first`'s listener; false where it cannot have one.
bool shareListener(Loop& loop, NetPlatform& net, tcp::acceptor& first) {
    const std::intptr_t fd = net.shareListener(static_cast<std::uintptr_t>(first.native_handle()));
    if (fd < 0) return false;
    error_code ec;
    loop.acceptor.emplace(loop.io).assign(tcp::v4(),
                                          static_cast<tcp::acceptor::native_handle_type>(fd), ec);
    if (!ec) return true;
    // Only an event loop out of memory refuses it; the handle then stays with the process.
    loop.acceptor.reset();
    return false;
}

}  // namespace

struct LoopbackEndpoint::Impl {
    Platform& platform;
    NetPlatform& net;
    std::vector<std::unique_ptr<Loop>> loops;
    std::optional<Server> server;
    Impl(Platform& p, NetPlatform& n) : platform(p), net(n) {}
};

LoopbackEndpoint::LoopbackEndpoint(int port, Platform& platform, NetPlatform& net)
    : impl_(std::make_unique<Impl>(platform, net)), port_(port) {}

LoopbackEndpoint::~LoopbackEndpoint() = default;

bool LoopbackEndpoint::bind() {
    Impl& impl = *impl_;
    impl.loops.clear();
    impl.loops.push_back(std::make_unique<Loop>());
    if (openListener(*impl.loops[0], impl.net, port_)) return true;
    impl.loops.clear();
    return false;
}

void LoopbackEndpoint::serve(const Routes& routes, int threads, TimeLimits limits) {
    Impl& impl = *impl_;
    if (impl.loops.empty()) return;
    const size_t n = static_cast<size_t>(std::max(1, threads));
    const size_t limit = impl.net.descriptorLimit(kMaxConnections + kSpareDescriptors);
    const size_t cap = std::min(
        kMaxConnections, limit > kSpareDescriptors + 16 ? limit - kSpareDescriptors : size_t{16});
    while (impl.loops.size() < n) impl.loops.push_back(std::make_unique<Loop>());
    // Every loop accepts from the one listener where it can be shared; else the first accepts
    // for all.
    bool shared = true;
    for (size_t i = 1; shared && i < n; ++i) {
        shared = shareListener(*impl.loops[i], impl.net, *impl.loops[0]->acceptor);
    }
    if (!shared) {
        for (size_t i = 1; i < n; ++i) impl.loops[i]->acceptor.reset();
    }
    impl.server.emplace(routes, impl.platform, impl.net, impl.loops, shared, limits);
    for (auto& loop : impl.loops) {
        loop->server = &*impl.server;
        loop->cap = std::max<size_t>(16, cap / n);
        if (loop->acceptor) impl.server->accept(*loop);
        loop->sweep();
    }
    for (auto& loop : impl.loops) {
        std::thread([&io = loop->io] {
            // A handler that throws ends only that handler's work; serving goes on.
            for (;;) {
                try {
                    return run(io);
                } catch (...) {
                }
            }
        }).detach();
    }
}

}  // namespace vexaro
