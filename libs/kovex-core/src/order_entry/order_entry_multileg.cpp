// The multi-leg order of the order entry: settings, leg checks, ratios and the leg plan.
#include <kovex/core/order_entry/order_entry_multileg.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

namespace kovex::core {

namespace {

// The quantity as a whole count of contracts, saturated to 64 bits.
std::optional<std::uint64_t> whole_quantity(std::string_view text)
{
    // The negated comparison turns away zero and negatives and also NaN, for which every
    // comparison is false. The floor test turns away fractions, so "2" passes and "2.5" does not.
    auto const value = parse_number(trim(text));
    if (!value || !(*value > 0) || !std::isfinite(*value) || std::floor(*value) != *value)
        return std::nullopt;
    // A double cannot hold the largest 64-bit integer exactly, so the limit is the next power of
    // two. Casting a double at or above it would be undefined behaviour, hence the check before
    // the cast.
    constexpr double two_to_64 = 18446744073709551616.0;
    if (*value >= two_to_64)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(*value);
}

// Clamps instead of wrapping: 4294967296 becomes 4294967295, where a plain cast would give 0.
std::uint32_t saturate_u32(std::uint64_t value)
{
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

MultiLegOrder default_multileg_order()
{
    return new_multileg_order(default_order_defaults());
}

// Only the time in force comes from the defaults; the other settings keep the initial values of
// MultiLegOrder. The reset paths compare against this result to tell whether anything changed.
MultiLegOrder new_multileg_order(OrderDefaults const& defaults)
{
    MultiLegOrder order;
    order.gtc = defaults.time_in_force == "GTC";
    return order;
}

// An empty result means the choice is allowed; otherwise the text says why it is blocked.
std::optional<std::string_view> multileg_tif_block_reason(EntryTif tif)
{
    switch (tif) {
    case EntryTif::Day:
    case EntryTif::Gtc: return std::nullopt;
    case EntryTif::GtcExt: return "Not supported by the broker yet";
    case EntryTif::Ext: return "EXT is for stock orders only";
    }
    return std::nullopt;
}

std::optional<std::string_view> multileg_type_block_reason(EntryOrderType type)
{
    switch (type) {
    case EntryOrderType::Limit:
    case EntryOrderType::Market: return std::nullopt;
    case EntryOrderType::Trail: return "Not supported by the broker yet";
    case EntryOrderType::Stop:
    case EntryOrderType::StopLimit: return "A multi-leg order is LMT or MKT";
    }
    return std::nullopt;
}

// Collects problems over all rows instead of stopping at the first, and one row can get both a
// root and a duplicate problem. The index in a problem is zero-based, while row numbers inside the
// messages start at 1.
std::vector<LegProblem> validate_multileg_rows(std::span<EntryRow const> rows)
{
    std::vector<LegProblem> problems;
    std::vector<std::optional<std::string>> contracts;
    contracts.reserve(rows.size());
    std::optional<std::string> first_root;

    for (std::size_t index = 0; index < rows.size(); ++index) {
        EntryRow const& row = rows[index];
        // Pushed before any check can skip the row, so that contracts[i] belongs to rows[i] in the
        // duplicate search below.
        contracts.push_back(row_contract_symbol(row));
        if (!is_option_kind(row.kind)) {
            problems.push_back({ index, EntryCell::Kind, "A leg is an option: choose Call or Put" });
            continue;
        }
        // A row whose contract cannot be built yet is passed over without a problem and does not
        // set the root.
        auto const& contract = contracts.back();
        if (!contract)
            continue;

        std::string const root = underlying_symbol(*contract);
        if (!first_root)
            first_root = root;
        else if (!equals_ignore_ascii_case(*first_root, root))
            problems.push_back(
                { index, EntryCell::Symbol, "Multi-leg takes one underlying (" + *first_root + "): this is " + root });

        // Stops at the first match, so with the same contract in rows 1, 2 and 3, both later rows
        // point to row 1.
        for (std::size_t earlier = 0; earlier < index; ++earlier) {
            if (contracts[earlier] == contract) {
                problems.push_back({ index, EntryCell::Symbol,
                    "Same contract as row " + std::to_string(earlier + 1) + ": use one row and its quantity" });
                break;
            }
        }
    }
    return problems;
}

// Reduces the quantities to lowest terms: 2, 4 and 6 give quantity 2 with ratios 1, 2 and 3. One
// unreadable quantity voids the whole result.
std::optional<LegRatios> leg_ratios(std::span<EntryRow const> rows)
{
    if (rows.empty())
        return std::nullopt;
    std::vector<std::uint64_t> quantities;
    quantities.reserve(rows.size());
    for (EntryRow const& row : rows) {
        auto const quantity = whole_quantity(row.quantity);
        if (!quantity)
            return std::nullopt;
        quantities.push_back(*quantity);
    }

    // Zero is the neutral start, since gcd(0, n) is n. Each quantity is at least 1, so the divisor
    // is not zero when it divides below.
    std::uint64_t divisor = 0;
    for (std::uint64_t const quantity : quantities)
        divisor = std::gcd(divisor, quantity);

    LegRatios result;
    result.quantity = saturate_u32(divisor);
    result.ratios.reserve(quantities.size());
    for (std::uint64_t const quantity : quantities)
        result.ratios.push_back(saturate_u32(quantity / divisor));
    return result;
}

// Sorting the legs makes plans comparable whatever the row order. The side of the first row is
// kept apart because sorting loses it.
std::optional<LegPlan> multileg_leg_plan(std::span<EntryRow const> rows)
{
    auto const ratios = leg_ratios(rows);
    if (!ratios || rows.empty())
        return std::nullopt;

    LegPlan plan;
    plan.first_sell = rows.front().sell;
    plan.legs.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        plan.legs.push_back({ row_contract_symbol(rows[index]), rows[index].sell, ratios->ratios[index] });

    // std::optional orders an absent symbol first; std::string compares by unsigned bytes.
    std::stable_sort(plan.legs.begin(), plan.legs.end(), [](PlannedLeg const& a, PlannedLeg const& b) {
        return std::tie(a.contract_symbol, a.sell, a.ratio) < std::tie(b.contract_symbol, b.sell, b.ratio);
    });
    return plan;
}

// Returns whether the settings changed. Without rows nothing happens, not even a reset.
bool refresh_multileg_net_price(MultiLegOrder& settings, NetPriceRefresh refresh, LegPlan const* previous,
    std::span<EntryRow const> rows, std::optional<double> default_net_price, OrderDefaults const& defaults)
{
    if (rows.empty())
        return false;

    if (refresh == NetPriceRefresh::Reset) {
        MultiLegOrder const fresh = new_multileg_order(defaults);
        bool const changed = !(settings == fresh);
        settings = fresh;
        return changed;
    }

    // A net price that has a source is left alone, as is one with no earlier plan to compare
    // against.
    if (!previous || settings.net_price.source)
        return false;
    auto const plan = multileg_leg_plan(rows);
    if (!plan)
        return false;

    // Legs hold ratios, not quantities, so going from 1 and 2 contracts to 2 and 4 compares equal
    // and keeps the typed price.
    if (plan->legs == previous->legs) {
        if (plan->first_sell == previous->first_sell)
            return false;
        // Another row became first: the same combination seen from the other side.
        auto const value = parse_number(trim(settings.net_price.text));
        // Zero has no other side, and unreadable text has no sign to flip.
        if (!value || *value == 0)
            return false;
        // A price of 1.25 becomes -1.25, and the reverse.
        settings.net_price.text = format_price(-*value, SecurityKind::Option);
        return true;
    }

    // The legs differ, so the old price no longer applies. Without a finite default the text is
    // emptied.
    std::string text;
    if (default_net_price && std::isfinite(*default_net_price))
        text = format_price(*default_net_price, SecurityKind::Option);
    bool const changed = text != settings.net_price.text;
    settings.net_price.text = std::move(text);
    return changed;
}

} // namespace kovex::core
