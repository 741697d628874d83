// Send modes of the order entry's staged rows and the checks of rows and send modes.
#include <kovex/core/order_entry/order_entry_send.h>

#include <kovex/core/linked_orders/linked_group.h>
#include <kovex/core/number_text.h>
#include <kovex/core/overloaded.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace kovex::core {

namespace {

// Judges the staged rows as a group and one by one, and ties what it finds to a message and, for
// rows, a cell. resolve_row_grouping settles the send mode from the row count and the user's
// choice, and grouping_problems tells why a mode can't take the rows. row_problems collects a
// row's contract, price and time-in-force problems, then builds the order and adds the issues
// found on it. Nothing is stored here: results follow from the rows, the parent's pricing, the
// quote and the option data cache passed in.
constexpr std::string_view not_supported = "Not supported by the broker yet";

// The singular is a separate sentence because the verb changes too: 1 gives "1 is staged", 3 gives
// "3 are staged".
std::string count_phrase(std::size_t row_count)
{
    if (row_count == 1)
        return "1 is staged";
    return std::to_string(row_count) + " are staged";
}

// The finite test is separate because infinity would pass the test for being above 0.
bool parses_positive(std::string_view text)
{
    auto value = parse_number(trim(text));
    return value && std::isfinite(*value) && *value > 0;
}

// Compares character ranges directly, so the result doesn't depend on the locale. Empty text
// passes, which is why the caller asks only about a non-empty symbol.
bool is_ascii_alnum(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
        [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Market and Trail rows have no order price cell to check or edit. A plain Stop row does: its stop
// price is typed there.
bool has_order_price(EntryOrderType type)
{
    return type == EntryOrderType::Limit || type == EntryOrderType::Stop || type == EntryOrderType::StopLimit;
}

bool has_problem_on(std::vector<CellProblem> const& problems, EntryCell cell)
{
    return std::any_of(problems.begin(), problems.end(), [cell](CellProblem const& p) { return p.cell == cell; });
}

// A StopLimit row keeps its limit in the order price cell and its stop in a cell of its own, while
// a Stop row has only the order price cell. Stop messages must follow that split or they land on a
// cell the row doesn't show.
EntryCell stop_cell(EntryRow const& row)
{
    return row.order_type == EntryOrderType::StopLimit ? EntryCell::StopPrice : EntryCell::OrderPrice;
}

// Holds references to the arguments of row_problems, so it must not outlive that call.
struct PriceCellContext {
    EntryRow const& row;
    std::size_t index;
    ParentPricing const& parent;
    PricingQuote const& quote;
    // False once the option data cache has reported the row's contract; price_cell_message then
    // stays silent about a missing quote.
    bool cache_clear;
};

// No message means either that the cell resolves to a price or that another check owns the
// trouble. The steps run from the typed text to the parent link to the quote, so the message names
// the earliest cause.
std::optional<std::string> price_cell_message(PriceInput const& input, PriceCellContext const& context)
{
    auto parsed = parse_price_input(input);
    if (!parsed) {
        if (input.source)
            return "Enter an offset like +0.05 or -2%";
        return "Enter a price above 0";
    }

    std::optional<double> parent_price;
    // The parent link is checked before resolving, because resolve_price_input reports a wrong
    // link, an unpriced parent and a bad result all as the same empty value.
    if (input.source == PriceSource::Trg) {
        if (!is_child_row(context.parent.grouping, context.index))
            return "TRG is for a child order: choose 1st triggers 2nd or 1st triggers OCO";
        auto contract = row_contract_symbol(context.row);
        // Without a contract there is nothing to compare with the parent's, so the row's contract
        // checks are left to speak.
        if (!contract)
            return std::nullopt;
        if (context.parent.parent_contract && *context.parent.parent_contract != *contract)
            return "TRG follows the parent's price: trade the parent's instrument or pick another link";
        // A different contract was answered above, so an empty result here means the parent lacks
        // a contract or a price. The parent's own explanation is preferred over the general one.
        auto reference = child_parent_price(context.parent, context.index, context.row);
        if (!reference)
            return context.parent.unpriced_message.value_or("No trigger price yet: the parent row isn't priced");
        parent_price = reference->price;
    }

    SecurityKind const security = security_kind_of(context.row.kind);
    if (resolve_price_input(*parsed, context.quote, security, parent_price))
        return std::nullopt;

    // An absolute price needs no quote, so only its rounded result can have failed.
    auto const* offset = std::get_if<PriceOffset>(&*parsed);
    if (!offset)
        return "The price comes to 0 or less";
    // A contract the option data cache already reported explains the missing quote.
    if (!context.cache_clear)
        return std::nullopt;
    // The base is known to exist here, so the offset itself took the price too low: a bid of 1.00
    // with -1.50 comes to -0.50. When the source has no value, the message below names the missing
    // quote instead.
    if (offset->source == PriceSource::Trg || source_quote_value(offset->source, context.quote, security))
        return "The price comes to 0 or less";
    return "No " + std::string(price_source_name(offset->source)) + " quote for " + row_contract_label(context.row)
        + " yet";
}

void check_price_cell(
    PriceInput const& input, EntryCell cell, PriceCellContext const& context, std::vector<CellProblem>& problems)
{
    if (auto message = price_cell_message(input, context))
        problems.push_back({ std::move(*message), cell });
}

} // namespace

std::string_view grouping_name(Grouping grouping)
{
    return enum_name(grouping, grouping_names);
}

// These modes share the rules on time in force, and resolve_row_grouping keeps them even while the
// row count doesn't fit.
bool is_linked_grouping(Grouping grouping)
{
    return grouping == Grouping::Oco || grouping == Grouping::FirstTriggersSecond
        || grouping == Grouping::FirstTriggersOco;
}

// An empty result means the count fits the mode. Only the number of rows is judged here;
// grouping_problems looks at what the legs contain.
std::optional<std::string> grouping_count_message(Grouping grouping, std::size_t row_count)
{
    // Answered before the empty check, so an unsupported mode is reported as such even with no
    // rows staged.
    if (grouping == Grouping::FirstTriggersAll)
        return std::string(not_supported);
    if (row_count == 0)
        return "No orders staged";

    auto const phrase = count_phrase(row_count);
    switch (grouping) {
    case Grouping::Single:
        if (row_count == 1)
            return std::nullopt;
        return phrase + " and Single sends one: choose Blast all or remove rows";
    case Grouping::BlastAll:
        if (row_count <= max_send_rows)
            return std::nullopt;
        return "Blast all sends at most " + std::to_string(max_send_rows) + " orders";
    case Grouping::Oco:
        if (row_count == 2)
            return std::nullopt;
        return phrase + ": OCO takes exactly 2 orders";
    case Grouping::FirstTriggersSecond:
        if (row_count == 2)
            return std::nullopt;
        return phrase + ": 1st triggers 2nd takes exactly 2 orders (a parent and its child)";
    // The range of 3 to 4 must agree with is_child_row, which takes rows 1 to 3 as children of row
    // 0.
    case Grouping::FirstTriggersOco:
        if (row_count == 3 || row_count == 4)
            return std::nullopt;
        return phrase + ": 1st triggers OCO takes 3\u20134 orders (a parent and 2\u20133 children)";
    case Grouping::MultiLeg:
        if (row_count >= 2 && row_count <= 4)
            return std::nullopt;
        return phrase + ": Multi-leg takes 2\u20134 option legs";
    // Listed so that the switch names each mode; it was answered at the top, and the return below
    // also serves values outside the enum.
    case Grouping::FirstTriggersAll: break;
    }
    return std::string(not_supported);
}

// The count is checked first, so validate_multileg_rows runs only on 2 to 4 rows.
std::optional<std::string> grouping_problems(Grouping grouping, std::span<EntryRow const> rows)
{
    if (auto message = grouping_count_message(grouping, rows.size()))
        return message;
    if (grouping != Grouping::MultiLeg)
        return std::nullopt;
    auto const problems = validate_multileg_rows(rows);
    if (problems.empty())
        return std::nullopt;
    // Only the first leg problem is shown. Its row is zero-based, so row 0 reads as "Row 1".
    auto const& first = problems.front();
    return "Row " + std::to_string(first.row + 1) + ": " + first.message;
}

// Keeps a user's choice where it can and otherwise derives the mode from the rows. Two option rows
// on one underlying become MultiLeg; with a stock row among them they become BlastAll. A user's
// Single with two rows fails its count check and falls through to the same derivation.
Grouping resolve_row_grouping(Grouping requested, ChosenBy chosen_by, std::span<EntryRow const> rows)
{
    // Comes before the user's choice, because no linked or multi-leg mode takes five rows.
    if (rows.size() >= 5)
        return Grouping::BlastAll;
    if (chosen_by == ChosenBy::User) {
        // A linked choice survives a wrong count, so choosing OCO with one row staged isn't undone
        // before the second is added. grouping_problems still reports the count.
        if (is_linked_grouping(requested))
            return requested;
        if (!grouping_problems(requested, rows))
            return requested;
    }
    // With no rows, a linked mode is kept whoever chose it; other modes fall back to Single.
    if (rows.empty())
        return is_linked_grouping(requested) ? requested : Grouping::Single;
    if (rows.size() == 1)
        return Grouping::Single;
    return rows_of_one_underlying(rows) ? Grouping::MultiLeg : Grouping::BlastAll;
}

// True only for option rows whose trimmed symbols match without regard to case, so "abc " and
// "ABC" agree. Expiry and strike play no part.
bool rows_of_one_underlying(std::span<EntryRow const> rows)
{
    // Needed because front() is undefined on an empty span, and all_of would call an empty list a
    // match.
    if (rows.empty())
        return false;
    auto const first_symbol = trim(rows.front().symbol);
    return std::all_of(rows.begin(), rows.end(), [&](EntryRow const& row) {
        auto const symbol = trim(row.symbol);
        return is_option_kind(row.kind) && !symbol.empty() && equals_ignore_ascii_case(symbol, first_symbol);
    });
}

// Explains why option legs that look like one strategy go out separately. The threshold of 5 must
// match the one in resolve_row_grouping that forces BlastAll.
std::optional<std::string> sent_singly_note(Grouping grouping, std::span<EntryRow const> rows)
{
    if (grouping != Grouping::BlastAll || rows.size() < 5 || !rows_of_one_underlying(rows))
        return std::nullopt;
    return std::to_string(rows.size()) + " legs: sent as single orders; Multi-leg takes 2\u20134";
}

// Row 0 is the parent and is never a child. Rows past the last child position, such as index 2 in
// 1st triggers 2nd, aren't children either.
bool is_child_row(Grouping grouping, std::size_t index)
{
    if (grouping == Grouping::FirstTriggersSecond)
        return index == 1;
    if (grouping == Grouping::FirstTriggersOco)
        return index >= 1 && index <= 3;
    return false;
}

// Hands out the parent's price only to a child of the same contract, since an offset from another
// instrument's price would be meaningless. Any missing part gives an empty result.
std::optional<ParentReference> child_parent_price(ParentPricing const& parent, std::size_t index, EntryRow const& row)
{
    if (!is_child_row(parent.grouping, index) || !parent.parent_contract || !parent.parent_price)
        return std::nullopt;
    auto contract = row_contract_symbol(row);
    if (!contract || *contract != *parent.parent_contract)
        return std::nullopt;
    return parent.parent_price;
}

// Missing fields and the cache's finding are gathered together rather than stopping at the first,
// so one row can return several problems.
RowContractProblems row_contract_problems(EntryRow const& row, OptionDataCache const& cache)
{
    RowContractProblems result;
    auto& problems = result.problems;
    if (row.symbol.empty())
        problems.push_back({ "Enter a symbol", EntryCell::Symbol });

    if (is_option_kind(row.kind)) {
        bool const expiry_parses = parse_expiry_date(row.expiry).has_value();
        bool const strike_parses = parses_positive(row.strike);
        if (!expiry_parses)
            problems.push_back({ "Choose an expiry", EntryCell::Expiry });
        if (!strike_parses)
            problems.push_back({ "Choose a strike", EntryCell::Strike });
        // Each field is present and readable, yet no contract symbol can be built, so the cause is
        // found by elimination: a root of plain letters and digits puts the blame on the strike,
        // anything else on the root.
        if (expiry_parses && strike_parses && !row.symbol.empty() && !row_contract_symbol(row)) {
            if (is_ascii_alnum(row.symbol))
                problems.push_back({ "Strike is too large", EntryCell::Strike });
            else
                problems.push_back({ "Not a valid option root (letters and digits only)", EntryCell::Symbol });
        }
    }

    if (auto problem = check_row_contract(cache, row)) {
        problems.push_back(std::move(*problem));
        result.cache_clear = false;
    }
    return result;
}

// Turns an issue found on a built order into a problem on the cell where the user can correct it.
// Some issues get short cell wording, others keep their formatted text.
CellProblem linked_issue_cell(AdvancedOrderIssue const& issue, EntryRow const& row)
{
    using Issue = AdvancedOrderIssue;
    auto own = [&](EntryCell cell) { return CellProblem { fmt_advanced_order_issue(issue), cell }; };
    // Overload resolution prefers the exact handlers over the generic one, so an issue without its
    // own handler goes to the order type cell. A newly added issue kind would compile and land
    // there silently.
    return std::visit(Overloaded {
                          [](Issue::QuantityNotPositive const&) {
                              return CellProblem { "Enter a quantity above 0", EntryCell::Quantity };
                          },
                          [](Issue::FractionalContracts const&) {
                              return CellProblem { "Options trade in whole contracts", EntryCell::Quantity };
                          },
                          [](Issue::MissingLimitPrice const&) {
                              return CellProblem { "Enter a price above 0", EntryCell::OrderPrice };
                          },
                          [&](Issue::MissingStopPrice const&) {
                              return CellProblem { "Enter a stop price above 0", stop_cell(row) };
                          },
                          [](Issue::OptionNotDayOrGtc const&) {
                              return CellProblem { "Options are DAY or GTC only", EntryCell::TimeInForce };
                          },
                          [](Issue::ExtNotStockLimit const&) {
                              return CellProblem { "EXT is for limit orders on stocks only", EntryCell::TimeInForce };
                          },
                          [&](Issue::MoreThanHeld const&) { return own(EntryCell::Quantity); },
                          [&](Issue::ExceedsPosition const&) { return own(EntryCell::Quantity); },
                          [&](Issue::ExitPriceSide const&) { return own(stop_cell(row)); },
                          [&](Issue::StopTriggersAtOnce const&) { return own(stop_cell(row)); },
                          [&](auto const&) { return own(EntryCell::OrderType); },
                      },
        issue.value);
}

// Checks on the typed text come first and checks on the assembled order last, because the latter
// need a row that row_order can turn into an order. The order of problems therefore matters:
// earlier ones suppress later issues on the same cell.
std::vector<CellProblem> row_problems(EntryRow const& row, std::size_t index, ParentPricing const& parent,
    PricingQuote const& quote, double position, OptionDataCache const& cache)
{
    auto [problems, cache_clear] = row_contract_problems(row, cache);

    if (row.order_type == EntryOrderType::Trail)
        problems.push_back({ std::string(not_supported), EntryCell::OrderType });
    if (row.tif == EntryTif::GtcExt)
        problems.push_back({ std::string(not_supported), EntryCell::TimeInForce });
    if (!parses_positive(row.quantity))
        problems.push_back({ "Enter a quantity above 0", EntryCell::Quantity });

    PriceCellContext const context { row, index, parent, quote, cache_clear };
    if (has_order_price(row.order_type))
        check_price_cell(row.price, EntryCell::OrderPrice, context, problems);
    if (row.order_type == EntryOrderType::StopLimit)
        check_price_cell(row.stop, EntryCell::StopPrice, context, problems);

    // The two time-in-force checks exclude each other, so a row gets one such message. The second
    // compares only rows after the first, and only when the parent data carries the first row's
    // TIF.
    if (is_linked_grouping(parent.grouping) && row.tif == EntryTif::Ext) {
        problems.push_back({ "Orders in a linked group are DAY or GTC", EntryCell::TimeInForce });
    } else if (index > 0 && parent.first_tif && *parent.first_tif != row.tif) {
        problems.push_back({ "Every order in a linked group has the first order's TIF ("
                + std::string(entry_tif_name(*parent.first_tif)) + ")",
            EntryCell::TimeInForce });
    }

    // Stays empty unless the row is a child of a priced parent on the same contract; a TRG cell
    // then resolves to nothing and no order is built below.
    std::optional<double> parent_price;
    if (auto reference = child_parent_price(parent, index, row))
        parent_price = reference->price;
    // An incomplete row gives no order and so skips these checks; the messages above already cover
    // it.
    if (auto order = row_order(row, quote, position, parent_price)) {
        GroupRole const role { GroupRoleTag::OcoOrder, static_cast<std::uint32_t>(index) };
        for (auto const& issue : staged_order_issues(role, *order)) {
            auto problem = linked_issue_cell(issue, row);
            // Issues add at most one problem to a cell and none where a typed-text check has
            // already spoken.
            if (!has_problem_on(problems, problem.cell))
                problems.push_back(std::move(problem));
        }
    }
    return problems;
}

// Tells where a row sits in the run of rows joined by a link. The run depends on the mode and is
// cut to the rows present, so a partly filled group is marked too.
LinkMark link_mark(Grouping grouping, std::size_t row_count, std::size_t index)
{
    // Guards the row_count - 1 below, which would wrap to a huge value for an unsigned zero.
    if (row_count == 0)
        return LinkMark::None;
    std::size_t first = 0;
    std::size_t last = 0;
    switch (grouping) {
    case Grouping::Oco:
        first = 0;
        last = std::min<std::size_t>(1, row_count - 1);
        break;
    case Grouping::MultiLeg:
        first = 0;
        last = std::min<std::size_t>(3, row_count - 1);
        break;
    // The run starts at 1 because the parent isn't one of the orders that cancel each other.
    case Grouping::FirstTriggersOco:
        first = 1;
        last = std::min<std::size_t>(3, row_count - 1);
        break;
    default: return LinkMark::None;
    }
    // A run needs two rows. 1st triggers OCO with 2 rows has first 1 and last 1, so nothing is
    // marked; with 4 rows, indexes 1, 2 and 3 become First, Middle and Last.
    if (last <= first || index < first || index > last)
        return LinkMark::None;
    if (index == first)
        return LinkMark::First;
    if (index == last)
        return LinkMark::Last;
    return LinkMark::Middle;
}

// Lists the cells a row offers for typing. A non-null multileg means the rows are legs, and their
// own order types are then ignored in favour of the shared one.
std::vector<EntryCell> editable_cells(EntryRow const& row, std::size_t index, MultiLegOrder const* multileg)
{
    std::vector<EntryCell> cells { EntryCell::Quantity, EntryCell::Symbol };
    if (multileg) {
        // The legs share one net price, kept in the first row's order price cell.
        if (index == 0 && multileg->order_type == EntryOrderType::Limit)
            cells.push_back(EntryCell::OrderPrice);
        return cells;
    }
    if (has_order_price(row.order_type))
        cells.push_back(EntryCell::OrderPrice);
    if (row.order_type == EntryOrderType::StopLimit)
        cells.push_back(EntryCell::StopPrice);
    return cells;
}

// Cells come in row order and are keyed by row id, the same key next_row_with_cell searches by.
std::vector<std::pair<std::uint64_t, EntryCell>> all_editable_cells(
    std::span<EntryRow const> rows, MultiLegOrder const* multileg)
{
    std::vector<std::pair<std::uint64_t, EntryCell>> cells;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        for (auto cell : editable_cells(rows[index], index, multileg))
            cells.emplace_back(rows[index].id, cell);
    }
    return cells;
}

// Looks only below the given row and doesn't wrap to the top. An unknown id or no later match
// gives an empty result, as does the net price of a multi-leg order, which exists only in row 0.
std::optional<std::uint64_t> next_row_with_cell(
    std::span<EntryRow const> rows, std::uint64_t row_id, EntryCell cell, MultiLegOrder const* multileg)
{
    auto const from
        = std::find_if(rows.begin(), rows.end(), [row_id](EntryRow const& row) { return row.id == row_id; });
    if (from == rows.end())
        return std::nullopt;
    for (auto index = static_cast<std::size_t>(from - rows.begin()) + 1; index < rows.size(); ++index) {
        auto const cells = editable_cells(rows[index], index, multileg);
        if (std::find(cells.begin(), cells.end(), cell) != cells.end())
            return rows[index].id;
    }
    return std::nullopt;
}

} // namespace kovex::core
