// Fuzz target: any bytes as the assistant's answer stream, framed in one read and again in reads
// cut at fuzzer-chosen points (the two must give the same objects), read into turn events, and the
// answer texts through the panel's text functions.
#include <kovex/core/assistant/chat_records.h>
#include <kovex/core/assistant/chat_stream.h>
#include <kovex/core/json.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using namespace kovex::core;
using kovex::Json;

namespace {

// Input layout: one byte of flags (bit 0: server-sent events; bits 1 to 4: the number of cuts),
// two bytes per cut (little-endian offsets into the reply, taken modulo its size), then the reply.
struct FuzzInput {
    EventStream event_stream { EventStream::No };
    std::vector<std::size_t> cuts;
    std::string_view reply;
};

FuzzInput split_input(std::uint8_t const* data, std::size_t size)
{
    FuzzInput input;
    if (size == 0)
        return input;
    input.event_stream = (data[0] & 1) != 0 ? EventStream::Yes : EventStream::No;
    std::size_t const cut_count = (data[0] >> 1) & 0x0F;
    std::size_t at = 1;
    std::vector<std::uint16_t> offsets;
    for (std::size_t i = 0; i < cut_count && at + 2 <= size; ++i, at += 2)
        offsets.push_back(static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8)));
    input.reply = std::string_view(reinterpret_cast<char const*>(data + at), size - at);
    for (auto offset : offsets)
        input.cuts.push_back(input.reply.empty() ? 0 : offset % (input.reply.size() + 1));
    std::sort(input.cuts.begin(), input.cuts.end());
    return input;
}

struct Framed {
    std::vector<Json> objects;
    std::vector<std::string> texts; // compact JSON of each object, for comparing two framings
};

Framed frame_reply(EventStream event_stream, std::string_view reply, std::vector<std::size_t> const& cuts)
{
    ChatStreamBuffer buffer(event_stream);
    Framed framed;
    auto keep = [&](Json object) {
        if (!object.is_object())
            std::abort();
        framed.texts.push_back(json_dump(object));
        framed.objects.push_back(std::move(object));
    };
    auto feed = [&](std::string_view bytes) {
        bool const ended_before = buffer.ended();
        auto objects = feed_chat_stream(buffer, bytes);
        if (ended_before && !objects.empty())
            std::abort();
        for (auto& object : objects)
            keep(std::move(object));
    };
    std::size_t start = 0;
    for (auto cut : cuts) {
        feed(reply.substr(start, cut - start));
        start = cut;
    }
    feed(reply.substr(start));
    if ((buffer.ended() && !buffer.pending().empty()) || buffer.pending().size() > chat_stream_frame_limit + 1)
        std::abort();
    if (auto last = finish_chat_stream(buffer))
        keep(std::move(*last));
    if (!buffer.pending().empty())
        std::abort();
    return framed;
}

// What the chat panel does with the events of one turn.
void consume_events(std::vector<Json> const& objects)
{
    std::string answer;
    std::vector<Source> sources;
    for (auto const& object : objects) {
        auto event = read_chat_turn_event(object);
        if (!event)
            continue;
        if (auto const* token = std::get_if<chat_turn::Token>(&*event))
            answer += token->text;
        if (auto const* start = std::get_if<chat_turn::ToolStart>(&*event); start && start->label.empty())
            std::abort();
        if (auto const* done = std::get_if<chat_turn::Done>(&*event)) {
            sources = done->sources;
            if (done->response)
                answer = *done->response;
            for (auto const& suggestion : done->suggestions)
                (void)chat_title_text(suggestion);
        }
    }
    auto const linked = link_citations(strip_bracket_tags(answer), sources);
    (void)chat_title_text(linked);
    for (auto const& source : sources)
        (void)source_domain(source);
    std::size_t start = 0;
    while (start <= linked.size()) {
        auto const end = std::min(linked.find('\n', start), linked.size());
        (void)parse_chart_anchor(std::string_view(linked).substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto const input = split_input(data, size);
    auto const whole = frame_reply(input.event_stream, input.reply, {});
    auto const pieces = frame_reply(input.event_stream, input.reply, input.cuts);
    // Framing must not depend on where the network happened to cut the reply.
    if (whole.texts != pieces.texts) {
        std::fprintf(stderr, "framing differs: %zu objects in one read, %zu in pieces\n", whole.texts.size(),
            pieces.texts.size());
        std::abort();
    }
    consume_events(whole.objects);
    return 0;
}
