// The writer task of a socket connection.
#include <kovex/net/socket_writer.h>

namespace kovex::net {

namespace {

boost::asio::awaitable<Result<void>> write_one(WsClient& client, WriterMessage message)
{
    if (auto* binary = std::get_if<writer_message::Binary>(&message))
        co_return co_await client.write_binary(std::move(binary->bytes));
    if (auto* text = std::get_if<writer_message::Text>(&message))
        co_return co_await client.write_text(std::move(text->text));
    co_return co_await client.ping();
}

} // namespace

boost::asio::awaitable<std::string> run_socket_writer(
    std::shared_ptr<WsClient> client, AsyncReceiver<WriterMessage> queue)
{
    for (;;) {
        auto message = co_await queue.receive();
        if (!message)
            co_return std::string("writer closed");
        // What is already queued goes out behind it before the next wait.
        for (; message; message = queue.try_receive()) {
            auto written = co_await write_one(*client, std::move(*message));
            if (!written)
                co_return "send failed: " + written.error().message;
        }
    }
}

} // namespace kovex::net
