// One connection of the asset server: an asynchronous session that reads a request, answers it
// from the route table and loops while keep-alive holds, within the connection's deadlines.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net_deadlines.h"
#include "net_http.h"
#include "net_loop.h"

namespace vexaro::serving {

// What a refused connection may still send before it is closed.
constexpr size_t kLingerBytes = 1 << 20;

// The Date value for this second, formatted once a second per thread.
std::string_view currentDate();

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, Loop& loop);
    ~Session() { loop_.forget(*this); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void start();
    void close();
    // Ends the session when its deadline has passed at `now`: a request still arriving gets
    // 408 first, best effort.
    void expireIfDue(std::chrono::milliseconds now);

    // The session's place in its loop's order.
    Listing<Session> listing;

  private:
    std::chrono::milliseconds now() const { return loop_.server->clock().now(); }

    // Reading and answering requests (net_session.cpp).
    void read();
    void onRead(error_code ec, size_t n);
    void process();
    void sendContinue();
    void answer(Answer a);
    void refuse(ReadState s);
    void linger(size_t left);

    // Sending answers (net_send.cpp).
    void send(bool headOnly);
    void sendHeadMore(size_t done);
    void sendFileBody(size_t done);
    void onSent(error_code ec);

    tcp::socket socket_;
    Loop& loop_;
    Deadlines deadlines_;
    std::optional<RequestReader> reader_;
    Answer answer_;
    FileSpan file_;  // where a body sent from a file lies
    std::string head_;
    bool keepAlive_ = false;
    bool refused_ = false;
    bool continued_ = false;
    // Unread bytes are buf_[begin_, end_); only touched pages count towards resident memory.
    size_t begin_ = 0, end_ = 0;
    std::array<char, kHeadLimit> buf_;
};

}  // namespace vexaro::serving
