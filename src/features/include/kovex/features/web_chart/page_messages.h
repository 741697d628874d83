// What the web chart page posts to the program: one JSON object per message, its kind in "t".
// Reading turns the text into one message or into nothing (dropped without a word).
#pragma once

#include <kovex/core/json.h>

#include <kovex/core/market/watchlist.h>
#include <kovex/features/widget_helpers/chart_page_orders.h>
#include <kovex/storage/chart_state/chart_page_records.h>
#include <kovex/storage/chart_state/chart_state_records.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovex::features::web_chart {

namespace page {

struct Boot { };
struct Ready { };
struct Http {
    std::uint64_t id { 0 };
    std::string method;
    std::string path;
    std::optional<Json> body;
};
struct Advanced {
    std::uint64_t id { 0 };
    bool dry_run { false };
    // The group, or the sentence that refuses it (the page is answered with it).
    std::variant<chart_page::ChartAdvancedOrder, std::string> order;
};
struct AppKey {
    std::string key;
};
struct Sub {
    std::string symbol;
    bool option { false };
};
struct Unsub {
    std::string symbol;
};
struct DepthSub {
    std::string symbol;
};
struct DepthUnsub {
    std::string symbol;
};
struct FlowSub {
    std::string symbol;
};
struct FlowUnsub {
    std::string symbol;
};
struct WatchlistSave {
    std::vector<core::Watchlist> lists;
    std::optional<std::int64_t> active;
};
struct Symbol {
    std::string symbol;
};
struct ChartStateChange {
    std::optional<std::string> interval;
    std::optional<std::string> style;
    std::optional<storage::GridState> grid;
};
struct Appearance {
    std::map<std::string, Json> settings;
};
struct ZazoState {
    std::optional<std::string> state;
};
struct Scripts {
    std::uint64_t cell { 0 };
    std::vector<storage::ChartScript> scripts;
};
struct Pan {
    float dx { 0 };
    float dy { 0 };
};
struct Zoom {
    float dy { 0 };
    float x { 0 };
    float y { 0 };
};
struct DragStart {
    float x { 0 };
    float y { 0 };
};
struct DragMove {
    float x { 0 };
    float y { 0 };
};
struct DragEnd { };
struct Press { };
enum class ExitClickKind : std::uint8_t { TakeProfit, StopLoss };
struct ExitClick {
    ExitClickKind kind { ExitClickKind::TakeProfit };
    double price { 0 };
    std::optional<std::string> symbol;
};
struct Log {
    std::string level;
    std::string msg;
};

} // namespace page

using ChartPageMessage = std::variant<page::Boot, page::Ready, page::Http, page::Advanced, page::AppKey, page::Sub,
    page::Unsub, page::DepthSub, page::DepthUnsub, page::FlowSub, page::FlowUnsub, page::WatchlistSave, page::Symbol,
    page::ChartStateChange, page::Appearance, page::ZazoState, page::Scripts, page::Pan, page::Zoom, page::DragStart,
    page::DragMove, page::DragEnd, page::Press, page::ExitClick, page::Log>;

// Nothing for text that is not JSON, has no string "t", names an unknown kind or lacks a
// required member of the right type.
std::optional<ChartPageMessage> parse_chart_page_message(std::string_view text);
// The same for a message already read as JSON.
std::optional<ChartPageMessage> read_chart_page_message(Json const& value);

// Any JSON number as a 32-bit float.
std::optional<float> json_get_f32(Json const& object, std::string_view key);

} // namespace kovex::features::web_chart
