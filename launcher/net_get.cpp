// `get`: one GET on the loopback endpoint, with one deadline over the whole exchange.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <functional>

#include "net.h"

namespace vexaro {

std::string httpGet(int port, const std::string& path, std::chrono::milliseconds limit,
                    size_t maxBody) {
    namespace asio = boost::asio;
    namespace http = boost::beast::http;
    using tcp = asio::ip::tcp;
    using boost::system::error_code;

    asio::io_context io(1);
    tcp::socket socket(io);
    asio::steady_timer deadline(io, limit);
    http::response_parser<http::string_body> parser;
    parser.body_limit(boost::none);
    boost::beast::flat_buffer buffer;
    const std::string request = "GET " + path +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nUser-Agent: Vexaro\r\n" + std::string(kControlHeader) +
                                ": 1\r\nConnection: close\r\n\r\n";

    // Reads until the answer ends, fails, or has given maxBody bytes of body.
    std::function<void(error_code, size_t)> read = [&](error_code ec, size_t) {
        if (ec || parser.is_done() || parser.get().body().size() >= maxBody) {
            return static_cast<void>(deadline.cancel());
        }
        http::async_read_some(socket, buffer, parser, read);
    };
    // When the deadline strikes, closing the socket ends whichever step is under way.
    deadline.async_wait([&](error_code ec) {
        if (!ec) socket.close(ec);
    });
    const tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
    socket.async_connect(at, [&](error_code ec) {
        if (ec) return static_cast<void>(deadline.cancel());
        asio::async_write(socket, asio::buffer(request), [&](error_code ec, size_t) {
            if (ec) return static_cast<void>(deadline.cancel());
            read(error_code(), 0);
        });
    });
    io.run();
    // The bytes read so far when the deadline struck mid-body.
    std::string body = std::move(parser.get().body());
    if (body.size() > maxBody) body.resize(maxBody);
    return body;
}

}  // namespace vexaro
