// The widget kinds' table, the text form of widget identities and the link colours' indexes.
#include <kovex/core/workspace/workspace_vocabulary.h>

#include <charconv>
#include <system_error>

namespace kovex::core {

namespace {

// Looks up facts about panel kinds in a fixed table and turns tab identities and link colours into
// and out of their stored forms. tab_id_text writes a bare kind name for instance 0 and
// name#instance otherwise, and parse_tab_id reads both forms back. The reader takes more spellings
// than the writer produces: "+07" after the # reads as 7. Unknown names, bad numbers and indexes
// out of range give nullopt.
struct KindFacts {
    bool linkable;
    PanelMinimum minimum;
};

// In index order.
constexpr std::array<KindFacts, panel_kind_count> kind_facts { {
    { true, { 240, 140 } }, // Watchlist
    { true, { 450, 240 } }, // OptionChain
    { true, { 420, 240 } }, // Chart
    { false, { 220, 120 } }, // Positions
    { false, { 220, 120 } }, // OrderHistory
    { true, { 260, 200 } }, // ActiveTrader
    { true, { 220, 120 } }, // TimeSales
    { true, { 220, 120 } }, // Level2
    { false, { 280, 140 } }, // AccountDetails
    { true, { 220, 140 } }, // OrderEntry
    { false, { 240, 180 } }, // Tv
    { true, { 220, 120 } }, // News
} };

// "+"? digits, nothing else, fitting 64 bits.
std::optional<std::uint64_t> parse_instance(std::string_view text)
{
    // std::from_chars takes no plus sign, so one is removed by hand; a second one fails the digit
    // check below.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    for (char const c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    // With only digits left, overflow is the one way to fail: 18446744073709551616 is refused, one
    // less is read.
    std::uint64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc {} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<PanelKind> panel_kind_from_name(std::string_view text)
{
    return enum_from_name(text, panel_kind_names);
}

bool panel_kind_linkable(PanelKind kind)
{
    // An std::array with too few rows still compiles and fills the rest with false, so a new kind
    // needs its own row at its index.
    return kind_facts[panel_kind_index(kind)].linkable;
}

PanelMinimum panel_kind_minimum(PanelKind kind)
{
    return kind_facts[panel_kind_index(kind)].minimum;
}

std::string tab_id_text(TabId id)
{
    std::string text(panel_kind_name(id.kind));
    if (id.instance > 0)
        text += "#" + std::to_string(id.instance);
    return text;
}

std::optional<TabId> parse_tab_id(std::string_view text)
{
    // The split is at the first #, so a second one lands in the number and is refused there.
    auto const hash = text.find('#');
    if (hash == std::string_view::npos) {
        auto const kind = panel_kind_from_name(text);
        return kind ? std::optional<TabId>(TabId { *kind, 0 }) : std::nullopt;
    }
    auto const kind = panel_kind_from_name(text.substr(0, hash));
    auto const instance = parse_instance(text.substr(hash + 1));
    // Instance 0 is spelled only as the bare name, so an explicit #0 is refused.
    if (!kind || !instance || *instance == 0)
        return std::nullopt;
    return TabId { *kind, *instance };
}

std::optional<LinkColor> link_color_from_index(std::uint64_t index)
{
    // The check is made on all 64 bits before the cast, so a large index cannot shrink into a
    // valid colour.
    if (index >= link_color_count)
        return std::nullopt;
    return static_cast<LinkColor>(index);
}

} // namespace kovex::core
