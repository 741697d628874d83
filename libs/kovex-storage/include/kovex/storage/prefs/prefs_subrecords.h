// The five small records held inside the preferences: the assistant panel, the live TV player,
// the order ticket's placement, the appearance and the order defaults, with their readers and
// writers.
#pragma once

#include <kovex/core/orders/order_defaults.h>
#include <kovex/storage/codec.h>
#include <kovex/storage/stored_record.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kovex::storage {

// The AI assistant's side panel. The default (closed, no width) is written as "{}".
struct AiChatPrefs {
    bool open { false };
    // Logical pixels; absent until the user first drags the panel's edge.
    std::optional<float> width;

    bool operator==(AiChatPrefs const&) const = default;
};

// The live TV widget's player. The reader keeps any volume up to 255; the setter stores at
// most 100.
struct TvPrefs {
    std::uint8_t volume { 10 };
    bool muted { true };
    bool paused { false };

    bool operator==(TvPrefs const&) const = default;
};

// Where the order ticket opens: "sidebar", or "floating" (also when absent or any other text).
struct TicketPrefs {
    std::optional<std::string> host;
    bool pinned { false };

    bool operator==(TicketPrefs const&) const = default;
};

// How the terminal looks. The choice texts are kept exactly as stored; the accessors map them.
struct Appearance {
    float font_scale { 1.0f };
    std::string number_font { "inter" };
    std::string chart_renderer { "native" };
    std::optional<std::string> dock_side;
    std::optional<std::string> table_density;

    bool operator==(Appearance const&) const = default;
};

// How a new order ticket is filled in; the record and its working values live in kovex-core.
using core::default_order_defaults;
using core::OrderDefaults;

Appearance default_appearance();

// Member by member by its member table, NaN never equal (kovex-core's record has no comparison
// of its own).
bool order_defaults_equal(OrderDefaults const& left, OrderDefaults const& right);

// Readers: an object (unknown keys skipped, a known key repeated in the text refused) or the
// array of member values in declared order; every member missing takes its default. Use with
// read_record_text / read_record_value of codec.h for text or a generic value.
ReadResult<AiChatPrefs> read_ai_chat_prefs(Node node);
ReadResult<TvPrefs> read_tv_prefs(Node node);
ReadResult<TicketPrefs> read_ticket_prefs(Node node);
ReadResult<Appearance> read_appearance(Node node);
ReadResult<OrderDefaults> read_order_defaults(Node node);

// Writers: an object with the members in declared order, leaving out what the written form
// omits ("open" only when true, "width", "dock_side", "table_density" and "review_above" only
// when present; an absent "host" is written as null).
Value ai_chat_prefs_value(AiChatPrefs const& prefs);
Value tv_prefs_value(TvPrefs const& prefs);
Value ticket_prefs_value(TicketPrefs const& prefs);
Value appearance_value(Appearance const& appearance);
Value order_defaults_value(OrderDefaults const& defaults);

} // namespace kovex::storage
