// Reading a connection's requests and answering them from the route table.
#include "net_session.h"

#include <boost/asio/write.hpp>
#include <cstring>
#include <thread>

namespace vexaro::serving {

Session::Session(tcp::socket socket, Loop& loop)
    : socket_(std::move(socket)), loop_(loop), deadlines_(loop.server->limits()) {}

void Session::start() {
    deadlines_.idle(now());
    read();
}

void Session::close() {
    error_code ignored;
    socket_.close(ignored);
}

void Session::expireIfDue(std::chrono::milliseconds at) {
    const Expiry e = deadlines_.due(at);
    if (e == Expiry::None) return;
    if (e == Expiry::Refuse) {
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

void Session::read() {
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

void Session::onRead(error_code ec, size_t n) {
    if (ec) return close();
    if (deadlines_.phase() == Phase::Idle) deadlines_.head(now());
    end_ += n;
    process();
}

// Parses what the buffer holds; answers a complete request, or reads on.
void Session::process() {
    if (!reader_) {
        reader_.emplace();
        continued_ = false;
        if (deadlines_.phase() != Phase::Head) deadlines_.head(now());
    }
    begin_ += reader_->feed(buf_.data() + begin_, end_ - begin_);
    if (deadlines_.phase() == Phase::Head && reader_->headDone()) deadlines_.body(now());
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
void Session::sendContinue() {
    continued_ = true;
    asio::async_write(socket_, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this()](error_code ec, size_t) {
                          if (ec) return self->close();
                          self->read();
                      });
}

void Session::answer(Answer a) {
    keepAlive_ = reader_->keepAlive();
    answer_ = std::move(a);
    if (answer_.exitAfter) {
        std::thread([exit = answer_, &p = loop_.server->platform()] {
            afterAnswer(exit, p);
        }).detach();
    }
    send(reader_->isHead());
}

void Session::refuse(ReadState s) {
    keepAlive_ = false;
    refused_ = true;
    answer_ = refusal(s);
    send(false);
}

// After a refusal, reads on and drops up to kLingerBytes before closing, so that the peer,
// still sending, reads the refusal before the close resets the connection.
void Session::linger(size_t left) {
    socket_.async_read_some(asio::buffer(buf_),
                            [self = shared_from_this(), left](error_code ec, size_t n) {
                                if (ec || n >= left) return self->close();
                                self->linger(left - n);
                            });
}

}  // namespace vexaro::serving
