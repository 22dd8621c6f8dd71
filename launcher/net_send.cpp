// Sending a connection's answers: one gathered write from memory, or the head and then the body
// from the file it lies in.
#include <algorithm>
#include <boost/asio/write.hpp>
#include <chrono>

#include "net_session.h"

namespace vexaro::serving {

namespace {

// Bodies from this size on are sent from their file when they lie in one: the system then
// refers to the file's cached pages instead of copying the bytes into new buffers.
constexpr size_t kFileSendMin = 16 * 1024;
#ifdef MSG_MORE
constexpr asio::socket_base::message_flags kMoreFollows = MSG_MORE;
#else
constexpr asio::socket_base::message_flags kMoreFollows = 0;
#endif

}  // namespace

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

// One gathered write of the head and the body, which stays in the embedded tree; a large body
// that is also in a file goes from there (the head first, held back for it).
void Session::send(bool headOnly) {
    deadlines_.sending(now());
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
    // The last answer is held back for the close, which sends it with the FIN in one segment;
    // what the first send leaves goes as usual.
    socket_.async_send(
        parts, kMoreFollows, [self = shared_from_this(), parts](error_code ec, size_t n) {
            if (ec || n == asio::buffer_size(parts)) return self->onSent(ec);
            const size_t h = std::min(n, parts[0].size());
            const std::array<asio::const_buffer, 2> rest{parts[0] + h, parts[1] + (n - h)};
            asio::async_write(self->socket_, rest,
                              [self](error_code ec2, size_t) { self->onSent(ec2); });
        });
}

void Session::sendHeadMore(size_t done) {
    socket_.async_send(asio::buffer(head_.data() + done, head_.size() - done), kMoreFollows,
                       [self = shared_from_this(), done](error_code ec, size_t n) {
                           if (ec) return self->close();
                           if (done + n < self->head_.size()) return self->sendHeadMore(done + n);
                           self->sendFileBody(0);
                       });
}

// Sends the body from its file while the socket takes it, then waits until it takes more.
void Session::sendFileBody(size_t done) {
    NetPlatform& net = loop_.server->net();
    const size_t size = answer_.body.size();
    const auto socket = static_cast<std::uintptr_t>(socket_.native_handle());
    while (done < size) {
        const long long n = net.sendFile(socket, {file_.file, file_.offset + done}, size - done);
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

void Session::onSent(error_code ec) {
    if (ec) return close();
    deadlines_.sent(now());
    reader_.reset();
    if (!keepAlive_) {
        if (refused_) {
            error_code ignored;
            socket_.shutdown(tcp::socket::shutdown_send, ignored);
            deadlines_.lingering(now());
            return linger(kLingerBytes);
        }
        return close();
    }
    loop_.touch(*this);
    // Pipelined requests are answered in order from what is already buffered.
    if (begin_ < end_) return process();
    begin_ = end_ = 0;
    deadlines_.idle(now());
    read();
}

}  // namespace vexaro::serving
