// The asset server: one io_context on a few threads (epoll on Linux, IOCP on Windows), each
// connection an asynchronous session that reads a request, answers it from the route table and
// loops while keep-alive holds. At most a fixed number of connections: past it the one idle
// (or incomplete) longest is closed. No time limits of its own.
#include <array>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "net.h"
#include "net_http.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace vexaro {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// What a refused connection may still send before it is closed.
constexpr size_t kLingerBytes = 1 << 20;

// Descriptors kept free beside the connections (listener, epoll, pipes, the browser's start).
constexpr size_t kSpareDescriptors = 64;

// The connection cap this process can hold: kMaxConnections, with the soft descriptor limit
// raised where the hard one allows.
size_t connectionCap() {
#ifdef _WIN32
    return kMaxConnections;
#else
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0) return 256;
    const rlim_t want = kMaxConnections + kSpareDescriptors;
    if (rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < want) {
        rlimit raised = rl;
        raised.rlim_cur = rl.rlim_max == RLIM_INFINITY ? want : std::min<rlim_t>(want, rl.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) rl = raised;
    }
    if (rl.rlim_cur == RLIM_INFINITY || rl.rlim_cur >= want) return kMaxConnections;
    return rl.rlim_cur > kSpareDescriptors + 16
               ? static_cast<size_t>(rl.rlim_cur) - kSpareDescriptors
               : 16;
#endif
}

class Session;

// Every open connection, the one that has been waiting longest since it opened or was last
// answered first.
class Server {
  public:
    Server(asio::io_context& io, tcp::acceptor& acceptor, const Routes& routes, Platform& platform)
        : io_(io),
          acceptor_(acceptor),
          routes_(routes),
          platform_(platform),
          cap_(connectionCap()) {}

    void accept();
    const Routes& routes() const { return routes_; }
    Platform& platform() { return platform_; }

    using Order = std::list<std::weak_ptr<Session>>;
    // Lists a new session, closing the longest waiting one when the cap is reached.
    void admit(const std::shared_ptr<Session>& s);
    // Moves a session to the end of the order: it has just been answered.
    void touch(Session& s);
    void forget(Session& s);

  private:
    // Closes the longest waiting session; false when there is none. Call without the lock.
    bool evictOldest();

    asio::io_context& io_;
    tcp::acceptor& acceptor_;
    const Routes& routes_;
    Platform& platform_;
    const size_t cap_;
    std::mutex mutex_;
    Order order_;
    std::optional<asio::steady_timer> retry_;
};

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, Server& server) : socket_(std::move(socket)), server_(server) {}
    ~Session() { server_.forget(*this); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start() { read(); }
    // Runs on the session's strand.
    void close() {
        error_code ignored;
        socket_.close(ignored);
    }
    tcp::socket::executor_type executor() { return socket_.get_executor(); }

    // The session's place in the server's order; guarded by the server's lock.
    Server::Order::iterator place;
    bool listed = false;

  private:
    void read() {
        if (begin_ > 0) {
            std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        socket_.async_read_some(
            asio::buffer(buf_.data() + end_, buf_.size() - end_),
            [self = shared_from_this()](error_code ec, size_t n) { self->onRead(ec, n); });
    }

    void onRead(error_code ec, size_t n) {
        if (ec) return close();
        end_ += n;
        process();
    }

    // Parses what the buffer holds; answers a complete request, or reads on.
    void process() {
        if (!reader_) reader_.emplace();
        begin_ += reader_->feed(buf_.data() + begin_, end_ - begin_);
        switch (reader_->state()) {
            case ReadState::NeedMore:
                return read();
            case ReadState::Done:
                return answer(server_.routes().answer(reader_->request()));
            default:
                return refuse(reader_->state());
        }
    }

    void answer(Answer a) {
        keepAlive_ = reader_->keepAlive();
        answer_ = std::move(a);
        if (answer_.exitAfter) {
            std::thread([exit = answer_, &p = server_.platform()] {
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

    // One gathered write of the head and the body, which stays in the embedded tree.
    void send(bool headOnly) {
        head_.clear();
        writeHead(head_, answer_, keepAlive_, reader_->version());
        const std::array<asio::const_buffer, 2> parts{
            asio::buffer(head_), headOnly ? asio::const_buffer()
                                          : asio::buffer(answer_.body.data(), answer_.body.size())};
        asio::async_write(socket_, parts,
                          [self = shared_from_this()](error_code ec, size_t) { self->onSent(ec); });
    }

    void onSent(error_code ec) {
        if (ec) return close();
        reader_.reset();
        if (!keepAlive_) {
            error_code ignored;
            socket_.shutdown(tcp::socket::shutdown_send, ignored);
            if (refused_) return linger(kLingerBytes);
            return close();
        }
        server_.touch(*this);
        // Pipelined requests are answered in order from what is already buffered.
        if (begin_ < end_) return process();
        begin_ = end_ = 0;
        read();
    }

    tcp::socket socket_;
    Server& server_;
    std::optional<RequestReader> reader_;
    Answer answer_;
    std::string head_;
    bool keepAlive_ = false;
    bool refused_ = false;
    // Unread bytes are buf_[begin_, end_); only touched pages count towards resident memory.
    size_t begin_ = 0, end_ = 0;
    std::array<char, kHeadLimit> buf_;
};

void Server::admit(const std::shared_ptr<Session>& s) {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (order_.size() < cap_) break;
        }
        if (!evictOldest()) break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    s->place = order_.insert(order_.end(), s);
    s->listed = true;
}

void Server::touch(Session& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (s.listed) order_.splice(order_.end(), order_, s.place);
}

void Server::forget(Session& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (s.listed) order_.erase(s.place);
    s.listed = false;
}

bool Server::evictOldest() {
    std::shared_ptr<Session> victim;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Sessions being destroyed meanwhile take themselves off the order.
        for (auto it = order_.begin(); it != order_.end(); ++it) {
            victim = it->lock();
            if (victim) {
                victim->listed = false;
                order_.erase(it);
                break;
            }
        }
    }
    if (!victim) return false;
    asio::dispatch(victim->executor(), [victim] { victim->close(); });
    return true;
}

void Server::accept() {
    acceptor_.async_accept(asio::make_strand(io_), [this](error_code ec, tcp::socket socket) {
        if (!ec) {
            error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            auto s = std::make_shared<Session>(std::move(socket), *this);
            admit(s);
            asio::dispatch(s->executor(), [s] { s->start(); });
        } else if (ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) {
            return;
        } else if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
                   ec == asio::error::no_memory) {
            // Out of descriptors: close the longest waiting connection, or wait a little when
            // there is none.
            if (!evictOldest()) {
                retry_.emplace(io_, std::chrono::milliseconds(10));
                retry_->async_wait([this](error_code) { accept(); });
                return;
            }
        }
        accept();
    });
}

}  // namespace

struct LoopbackEndpoint::Impl {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    Platform& platform;
    std::optional<Server> server;
    explicit Impl(Platform& p) : platform(p) {}
};

LoopbackEndpoint::LoopbackEndpoint(int port, Platform& platform)
    : impl_(std::make_unique<Impl>(platform)), port_(port) {}

LoopbackEndpoint::~LoopbackEndpoint() = default;

bool LoopbackEndpoint::bind() {
    tcp::acceptor& a = impl_->acceptor;
    error_code ec;
    a.open(tcp::v4(), ec);
    if (ec) return false;
        // The listener must stay exclusive: a second live instance's bind has to fail.
#ifdef _WIN32
    BOOL yes = TRUE;
    setsockopt(a.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&yes), sizeof(yes));
#else
    a.set_option(tcp::acceptor::reuse_address(true), ec);
#endif
    const tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port_));
    if (!a.bind(at, ec) && !a.listen(asio::socket_base::max_listen_connections, ec)) return true;
    error_code ignored;
    a.close(ignored);
    return false;
}

void LoopbackEndpoint::serve(const Routes& routes, int threads) {
    Impl& impl = *impl_;
    impl.server.emplace(impl.io, impl.acceptor, routes, impl.platform);
    impl.server->accept();
    for (int i = 0; i < std::max(1, threads); ++i) {
        std::thread([&io = impl.io] {
            // A handler that throws ends only that handler's work; serving goes on.
            for (;;) {
                try {
                    io.run();
                    return;
                } catch (...) {
                }
            }
        }).detach();
    }
}

}  // namespace vexaro
