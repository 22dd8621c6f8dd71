// The only translation unit that includes cpp-httplib.
#define CPPHTTPLIB_LISTEN_BACKLOG 512
// Send each answer at once: with Nagle's algorithm, the body written after the header waits
// for the peer's delayed ACK (about 40 ms) on every request of a keep-alive connection.
#define CPPHTTPLIB_TCP_NODELAY true
// The library's default closes a keep-alive connection after 5 requests.
#define CPPHTTPLIB_KEEPALIVE_MAX_COUNT 1000
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "net.h"

namespace vexaro {
namespace {

// Runs each connection on a worker of its own, starting workers on demand up to a cap.
// cpp-httplib's fixed pool would let idle keep-alive connections hold every worker.
class ElasticQueue : public httplib::TaskQueue {
  public:
    explicit ElasticQueue(size_t maxWorkers) : max_(maxWorkers) {}

    void enqueue(std::function<void()> fn) override {
        std::unique_lock<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(fn));
        // A new worker only when the waiting ones cannot take every queued job.
        if (jobs_.size() > idle_ && workers_.size() < max_) {
            workers_.emplace_back([this] { run(); });
        }
        cond_.notify_one();
    }

    void shutdown() override {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            stop_ = true;
        }
        cond_.notify_all();
        for (auto& t : workers_) t.join();
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (jobs_.empty()) {
                if (stop_) return;
                ++idle_;
                cond_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                --idle_;
                if (jobs_.empty()) return;
            }
            auto fn = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            fn();
            lock.lock();
        }
    }

    const size_t max_;
    std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    size_t idle_ = 0;  // workers waiting for a job
    bool stop_ = false;
};

constexpr size_t kMaxWorkers = 256;

// The listener must stay exclusive: a second live instance's bind has to fail.
void exclusiveSocket(socket_t sock) {
    int yes = 1;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof(yes));
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
}

Request toRequest(const httplib::Request& r) {
    Request q;
    q.path = r.path;
    q.hasHost = r.has_header("Host");
    if (q.hasHost) q.host = r.get_header_value("Host");
    q.hasOrigin = r.has_header("Origin");
    q.hasSecFetchSite = r.has_header("Sec-Fetch-Site");
    q.hasSecFetchMode = r.has_header("Sec-Fetch-Mode");
    return q;
}

}  // namespace

struct LoopbackEndpoint::Impl {
    httplib::Server server;
    Platform& platform;
    explicit Impl(Platform& p) : platform(p) {}
};

LoopbackEndpoint::LoopbackEndpoint(int port, Platform& platform)
    : impl_(std::make_unique<Impl>(platform)), port_(port) {
    auto& s = impl_->server;
    s.set_socket_options(exclusiveSocket);
    s.new_task_queue = [] { return new ElasticQueue(kMaxWorkers); };
}

LoopbackEndpoint::~LoopbackEndpoint() = default;

bool LoopbackEndpoint::bind() {
    return impl_->server.bind_to_port("127.0.0.1", port_);
}

void LoopbackEndpoint::serve(const Routes& routes) {
    Impl& impl = *impl_;
    auto handler = [&routes, &impl](const httplib::Request& req, httplib::Response& res) {
        // Range requests get the whole file: the library's range answers keep the status we
        // set (200 over a partial body) and spin for ever on a range past the end. The
        // request is the library's own non-const object, so clearing its ranges is sound.
        const_cast<httplib::Request&>(req).ranges.clear();
        if (req.method == "HEAD") res.set_header("Accept-Ranges", "none");
        const Answer a = routes.answer(toRequest(req));
        res.status = a.status;
        std::string type = "text/plain";
        for (const auto& [name, value] : a.headers) {
            if (name == "Content-Type") {
                type = value;
            } else {
                res.set_header(name.c_str(), value);
            }
        }
        const std::string_view body = a.body;
        if (body.empty()) {
            res.set_content("", type.c_str());
        } else {
            res.set_content_provider(body.size(), type.c_str(),
                                     [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset >= body.size()) return false;
                                         return sink.write(body.data() + offset,
                                                           std::min(length, body.size() - offset));
                                     });
        }
        if (a.quit) {
            Platform& p = impl.platform;
            std::thread([&p] {
                p.pause(std::chrono::milliseconds(200));
                p.exitNow(0);
            }).detach();
        }
    };
    auto& s = impl.server;
    const char* all = ".*";
    s.Get(all, handler);
    s.Post(all, handler);
    s.Put(all, handler);
    s.Patch(all, handler);
    s.Delete(all, handler);
    s.Options(all, handler);
    std::thread([&s] { s.listen_after_bind(); }).detach();
}

std::string httpGet(int port, const std::string& path, std::chrono::milliseconds limit) {
    const auto sec = static_cast<time_t>(limit.count() / 1000);
    const auto usec = static_cast<time_t>((limit.count() % 1000) * 1000);
    httplib::Client cli("127.0.0.1", port);
    cli.set_keep_alive(false);
    cli.set_connection_timeout(sec, usec);
    cli.set_read_timeout(sec, usec);
    cli.set_write_timeout(sec, usec);

    // The client's own limits apply per operation; this watchdog bounds the whole request.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, limit, [&] { return done; })) cli.stop();
    });
    std::string body;
    cli.Get(path.c_str(), [&](const char* data, size_t n) {
        body.append(data, n);
        return true;
    });
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();
    return body;
}

}  // namespace vexaro
