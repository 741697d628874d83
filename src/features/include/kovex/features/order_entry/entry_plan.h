// The order entry's send plan: the staged rows priced from live quotes and their parent row
// and built into the orders, the linked group or the multi-leg order that would go out, or
// into the problems that keep them from going, each pinned to a row and a cell.
#pragma once

#include <kovex/core/market/option_expiries.h>
#include <kovex/core/order_entry/order_entry_multileg.h>
#include <kovex/core/order_entry/order_entry_review.h>
#include <kovex/core/order_entry/order_entry_row.h>
#include <kovex/core/order_entry/order_entry_send.h>
#include <kovex/core/order_entry/quote_book.h>

#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kovex::features::order_entry {

using RowId = std::uint64_t;

// What the builders read of the market and the positions; read-only.
struct MarketReads {
    // The quote of a contract symbol; no prices for an unknown one.
    std::function<core::PricingQuote(std::string const& symbol)> quote;
    // The signed quantity held in a contract symbol; 0 when none.
    std::function<double(std::string const& symbol)> position;
    core::OptionDataCache const* options { nullptr };
};

// A parent price pinned by the plan under review: the estimate of a market parent.
struct PinnedEstimate {
    double price { 0 };
    core::ParentPriceKind kind { core::ParentPriceKind::Ask };

    bool operator==(PinnedEstimate const&) const = default;
};

// What the rows' pricing knows of the first row when it is the parent of the others.
struct PriceContext {
    std::optional<RowId> first_row; // the first row when the context was worked out
    core::ParentPricing parent;
    core::PricingQuote parent_quote;
    std::vector<std::pair<RowId, double>> overrides; // rows whose TRG prices follow the parent
};

enum class PlanRole : std::uint8_t { None = 0, Parent = 1, Child = 2, OcoMember = 3 };

struct PlanRoleOf {
    PlanRole role { PlanRole::None };
    unsigned index { 0 }; // the child number or the OCO member number

    bool operator==(PlanRoleOf const&) const = default;
};

// The legs' net price now: what a buy of the combination pays (negative: collects).
struct LegNetQuote {
    double mid { 0 };
    double natural { 0 };

    bool operator==(LegNetQuote const&) const = default;
};

struct LegQuoteLine {
    RowId row_id { 0 };
    std::uint32_t ratio { 0 };
    core::PricingQuote quote;
};

// What the review shows of a multi-leg order besides its request.
struct MultiLegDetail {
    core::PriceInput net_input;
    std::optional<LegNetQuote> net_quote;
    std::vector<LegQuoteLine> leg_quotes;
};

struct SendPlan {
    core::StagedSend staged; // the orders, the group or the multi-leg order, the estimate, the account
    std::vector<PlanRoleOf> roles; // one per staged row
    std::optional<MultiLegDetail> multi_leg;
};

struct RowProblem {
    RowId row_id { 0 };
    std::string message;
    core::EntryCell cell { core::EntryCell::Quantity };

    bool operator==(RowProblem const&) const = default;
};

// One text for the whole send, or the problems of rows in the order found (never empty).
using PlanFailure = std::variant<std::string, std::vector<RowProblem>>;

using PlanResult = tl::expected<SendPlan, PlanFailure>;

// The message this builder gives for a row that passed its checks but makes no order.
inline constexpr char const* unbuildable_text = "This order can't be built; check its cells";

// Only 1st triggers 2nd and 1st triggers OCO have a parent: the first row. A pin counts only
// when the parent is priced as an estimate of the same kind.
PriceContext resolve_price_context(std::span<core::EntryRow const> rows, core::Grouping grouping,
    MarketReads const& reads, std::optional<PinnedEstimate> pinned = std::nullopt);

PlanResult assemble_send_plan(std::span<core::EntryRow const> rows, core::Grouping grouping,
    core::MultiLegOrder const& leg_order, MarketReads const& reads,
    std::optional<PinnedEstimate> pinned = std::nullopt);

// The Multi-leg part of assemble_send_plan.
PlanResult assemble_multileg_plan(
    std::span<core::EntryRow const> rows, core::MultiLegOrder const& leg_order, MarketReads const& reads);

// The quotes and positions of the rows' contracts, one snapshot per contract.
core::QuoteBook build_quote_book(std::span<core::EntryRow const> rows, MarketReads const& reads);

// Worked in whole ten-thousandths and rounded half away to cents; none unless every leg has a
// bid and an ask.
std::optional<LegNetQuote> leg_net_quote(std::span<core::EntryRow const> rows, MarketReads const& reads);

// The net price of the multi-leg settings (Static, or an offset from MARK or NAT) in cents;
// none unless it is finite and not 0.
std::optional<double> multileg_net_price(core::PriceInput const& input, std::optional<LegNetQuote> net_quote);

// The first TRG cell priced from a market parent's estimate, as a pin for a rebuild.
std::optional<PinnedEstimate> plan_pinned_estimate(SendPlan const& plan);

} // namespace kovex::features::order_entry
