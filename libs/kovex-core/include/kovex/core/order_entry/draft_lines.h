// The chart lines of an order still being built in the ticket: entry, exits and linked
// orders, their labels, and the check that decides whether they need rebuilding.
#pragma once

#include <kovex/core/orders/order_vocabulary.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

enum class DraftExitKind : std::uint8_t { Entry = 0, TakeProfit = 1, StopLoss = 2, Linked = 3 };

struct DraftLine {
    std::optional<double> quantity;
    std::optional<double> amount; // projected dollars when an exit fills; exit lines only
    std::string id; // "entry", "tp", "sl" or "leg:<number>"
    std::string symbol;
    std::string order_type; // "LMT", "MKT", "STP" or "STP LMT"
    double price { 0 }; // finite and above 0
    OrderSide side { OrderSide::Buy };
    bool live { false }; // the entry price follows the live price
    DraftExitKind exit_kind { DraftExitKind::Entry };

    bool operator==(DraftLine const&) const = default;
};

// An exit of the ticket: off, on without a projected amount, or on with one.
struct DraftExitAmount {
    bool on { false };
    std::optional<double> amount;

    bool operator==(DraftExitAmount const&) const = default;
};

struct DraftLinkedOrder {
    std::optional<double> quantity;
    std::optional<double> price;
    std::string symbol;
    std::uint32_t number { 0 };
    OrderSide side { OrderSide::Buy };
    OrderType order_type { OrderType::Limit };
    bool hidden { false }; // left out of the drawing

    bool operator==(DraftLinkedOrder const&) const = default;
};

enum class DraftInstrumentKind : std::uint8_t { Stock = 0, SingleOption = 1, MultiLegOption = 2 };

struct DraftLinesRequest {
    std::optional<double> quantity;
    std::optional<double> entry_price;
    double tp_price { 0 };
    DraftExitAmount tp_amount;
    double sl_price { 0 };
    DraftExitAmount sl_amount;
    std::string symbol;
    std::vector<DraftLinkedOrder> linked_orders;
    std::optional<std::string> protected_symbol; // present when the ticket protects an open position
    bool protected_hidden { false };
    OrderSide entry_side { OrderSide::Buy };
    bool entry_live { false };
    OrderSide exit_side { OrderSide::Sell };
    DraftInstrumentKind instrument_kind { DraftInstrumentKind::Stock };
    bool has_linked_orders { false };
    OrderType order_type { OrderType::Limit };

    bool operator==(DraftLinesRequest const&) const = default;
};

// The ticket state last published as lines.
using DraftSnapshot = DraftLinesRequest;

// Entry, take profit, stop loss, then the linked orders. Option prices are premiums, so an
// option draws only its linked orders and a multi-leg option nothing.
std::vector<DraftLine> build_draft_lines(DraftLinesRequest const& request);

// None for a market order, a hidden one, one without a symbol or without a usable price.
std::optional<DraftLine> draft_linked_line(DraftLinkedOrder const& order);

// "Draft TP SELL 100 LMT +$1,234.50", with " · Live" after a live entry.
std::string draft_order_tokens(DraftLine const& line);

// The lines whose trimmed symbol equals the trimmed `symbol` ignoring ASCII case; none for a
// blank symbol.
std::vector<DraftLine> lines_for_symbol_iter(std::vector<DraftLine> const& lines, std::string_view symbol);

// `changed` when `next` differs from the stored snapshot or none is stored, and the stored one
// is then cleared; false when they are equal.
bool draft_snapshot_changed(std::optional<DraftSnapshot>& stored, DraftSnapshot const& next, bool changed);
void set_draft_snapshot(std::optional<DraftSnapshot>& stored, DraftSnapshot next);

// None when `absent` is set, else a copy of `text`.
std::optional<std::string> optional_text(bool absent, std::string_view text);

} // namespace kovex::core
