// The order entry's drop-down items, their checks and reasons, the pickers' message lines, and
// what a pick does.
#include <kovex/features/order_entry/entry_menu_items.h>

#include <kovex/features/option_chain/strike_window.h>
#include <kovex/features/order_entry/entry_editing.h>
#include <kovex/features/order_entry/entry_render.h>
#include <kovex/features/order_entry/entry_row_ops.h>
#include <kovex/features/order_entry/entry_texts.h>

#include <kovex/app/shortcuts/shortcut_catalog.h>
#include <kovex/core/enum_names.h>
#include <kovex/core/number_text.h>
#include <kovex/core/order_entry/order_entry_bracket.h>
#include <kovex/core/order_entry/order_entry_multileg.h>
#include <kovex/core/order_entry/price_input.h>
#include <kovex/core/overloaded.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace kovex::features::order_entry {

namespace {

using core::EntryCell;
using core::Grouping;
using Items = std::vector<EntryMenuItem>;

// Shown on choices that stay listed but can't be picked: FirstTriggersAll, and Trail and GtcExt
// outside the multi-leg order level, where core supplies the reasons.
constexpr std::string_view broker_reason = "Not supported by the broker yet";
constexpr std::string_view ext_reason = "EXT is for stock orders only";

// The order of these four arrays is the order of the items in their menus.
constexpr std::array<core::Grouping, 7> send_modes { Grouping::Single, Grouping::BlastAll, Grouping::Oco,
    Grouping::FirstTriggersSecond, Grouping::FirstTriggersOco, Grouping::MultiLeg, Grouping::FirstTriggersAll };
constexpr std::array<core::EntryKind, 3> kinds { core::EntryKind::Stock, core::EntryKind::Call, core::EntryKind::Put };
constexpr std::array<core::EntryOrderType, 5> order_types { core::EntryOrderType::Limit, core::EntryOrderType::Market,
    core::EntryOrderType::Stop, core::EntryOrderType::StopLimit, core::EntryOrderType::Trail };
constexpr std::array<core::EntryTif, 4> tifs { core::EntryTif::Day, core::EntryTif::Gtc, core::EntryTif::Ext,
    core::EntryTif::GtcExt };

// Builds one item with no tooltip. A blocked item is never checked, even when its value is the
// current one, so callers can pass both facts without sorting them out first.
EntryMenuItem item(std::size_t id, std::string_view label, bool checked, MenuPick pick,
    std::optional<std::string_view> blocked = std::nullopt)
{
    EntryMenuItem made { id, std::string(label), checked, std::nullopt, std::nullopt, std::move(pick) };
    if (blocked) {
        made.blocked = std::string(*blocked);
        made.checked = false;
    }
    return made;
}

// True for the one row whose menus edit the shared leg_order instead of the row: the first row in
// MultiLeg. The remaining legs keep using their own fields.
bool multileg_order_level(OrderEntryView const& view, RowId row_id)
{
    return view.grouping == Grouping::MultiLeg && !view.rows.empty() && view.rows.front().id == row_id;
}

std::optional<std::size_t> row_index(OrderEntryView const& view, RowId row_id)
{
    for (std::size_t i = 0; i < view.rows.size(); ++i)
        if (view.rows[i].id == row_id)
            return i;
    return std::nullopt;
}

// As in most builders here, items.size() is read before the push, so ids run 0, 1, 2 in list
// order.
Items send_mode_items(OrderEntryView const& view)
{
    Items items;
    for (auto const mode : send_modes)
        items.push_back(
            item(items.size(), core::grouping_name(mode), view.grouping == mode, menu_pick::SendMode { mode },
                mode == Grouping::FirstTriggersAll ? std::optional(broker_reason) : std::nullopt));
    return items;
}

// The row may be null when it has gone; the items are still listed, with none checked.
Items kind_items(core::EntryRow const* row)
{
    Items items;
    for (auto const kind : kinds)
        items.push_back(
            item(items.size(), core::entry_kind_name(kind), row && row->kind == kind, menu_pick::Kind { kind }));
    return items;
}

// Serves both price cells, and the cell goes into each pick so that the choice returns to the
// input it was made for. An empty source stands for a typed number, labelled "$" for the stop and
// "Static" for the order price.
Items source_items(OrderEntryView const& view, RowId row_id, EntryCell cell)
{
    auto const* row = find_row(view, row_id);
    auto const index = row_index(view, row_id);
    core::PriceInput const* input = row ? (cell == EntryCell::StopPrice ? &row->stop : &row->price) : nullptr;
    bool const stop = cell == EntryCell::StopPrice;
    std::vector<std::optional<core::PriceSource>> sources { std::nullopt, core::PriceSource::Mark,
        core::PriceSource::Bid, core::PriceSource::Ask, core::PriceSource::Last, core::PriceSource::Mid };
    // Trg depends on the row's position, not its id, so moving a row can add or remove this
    // choice.
    if (index && trg_offered(view.grouping, *index))
        sources.push_back(core::PriceSource::Trg);
    Items items;
    for (auto const& source : sources) {
        auto const label
            = source ? core::enum_name(*source, core::price_source_names) : std::string_view(stop ? "$" : "Static");
        // Two empty optionals compare equal, so the typed-number item is checked when the input
        // has no source. With the row gone, input is null and nothing is checked.
        items.push_back(
            item(items.size(), label, input && input->source == source, menu_pick::Source { cell, source }));
    }
    return items;
}

// The net price of a multi-leg order has its own short list: a typed number, Mark or Nat. Bid,
// Ask, Last, Mid and Trg are not offered for it.
Items net_mode_items(OrderEntryView const& view)
{
    Items items;
    for (auto const& mode : std::array<std::optional<core::PriceSource>, 3> {
             std::nullopt, core::PriceSource::Mark, core::PriceSource::Nat }) {
        auto const label = mode ? core::enum_name(*mode, core::price_source_names) : std::string_view("Static");
        items.push_back(
            item(items.size(), label, view.leg_order.net_price.source == mode, menu_pick::NetMode { mode }));
    }
    return items;
}

// At the multi-leg order level, both the check mark and the block reasons come from the shared
// order. The leg flag travels in the pick, so pick_entry_menu_item writes to the same place that
// was shown here.
Items order_type_items(OrderEntryView const& view, RowId row_id)
{
    Items items;
    bool const leg = multileg_order_level(view, row_id);
    auto const* row = find_row(view, row_id);
    for (auto const type : order_types) {
        std::optional<std::string_view> blocked;
        if (leg)
            blocked = core::multileg_type_block_reason(type);
        else if (type == core::EntryOrderType::Trail)
            blocked = broker_reason;
        bool const checked = leg ? view.leg_order.order_type == type : row && row->order_type == type;
        items.push_back(item(
            items.size(), core::entry_order_type_name(type), checked, menu_pick::OrderType { type, leg }, blocked));
    }
    return items;
}

Items tif_items(OrderEntryView const& view, RowId row_id)
{
    Items items;
    bool const leg = multileg_order_level(view, row_id);
    auto const* row = find_row(view, row_id);
    // For a stock row only GtcExt is blocked. For an option row Ext is blocked too, with its own
    // reason, which leaves Day and Gtc.
    for (auto const tif : tifs) {
        std::optional<std::string_view> blocked;
        if (leg)
            blocked = core::multileg_tif_block_reason(tif);
        else if (tif == core::EntryTif::GtcExt)
            blocked = broker_reason;
        else if (tif == core::EntryTif::Ext && row && core::is_option_kind(row->kind))
            blocked = ext_reason;
        // The shared order's value is read from a single flag, so at that level only Gtc or Day
        // can be checked.
        auto const leg_tif = view.leg_order.gtc ? core::EntryTif::Gtc : core::EntryTif::Day;
        bool const checked = leg ? leg_tif == tif : row && row->tif == tif;
        items.push_back(item(items.size(), core::entry_tif_name(tif), checked, menu_pick::Tif { tif, leg }, blocked));
    }
    return items;
}

// "Add bracket" is ("oe-mi", 1), "Duplicate" 0 and "Delete" 2, listed in that order.
Items row_menu_items(OrderEntryView const& view, RowId row_id)
{
    Items items;
    // The tests run from general to specific: the mode, then whether the row exists, then core's
    // own rules. An empty result means the bracket can be added, and the item gets its shortcut
    // tooltip instead of a reason.
    std::optional<std::string> bracket_reason;
    if (view.grouping == Grouping::MultiLeg)
        bracket_reason = "Add bracket doesn't apply to the legs of a multi-leg order";
    else if (!find_row(view, row_id))
        bracket_reason = "That row is gone";
    else
        bracket_reason = core::add_bracket_block_reason(view.rows, view.grouping, row_id);
    auto bracket = item(1, "Add bracket", false, menu_pick::AddBracket {});
    if (bracket_reason)
        bracket.blocked = std::move(bracket_reason);
    else
        bracket.tooltip = entry_shortcut_tooltip("Add bracket", "add_bracket");
    items.push_back(std::move(bracket));

    auto duplicate = item(0, "Duplicate", false, menu_pick::Duplicate {});
    // At the limit the item stays in the menu and says why it can't be used.
    if (view.rows.size() >= max_entry_rows)
        duplicate.blocked = "At most " + std::to_string(max_entry_rows) + " orders can be staged";
    else
        duplicate.tooltip = entry_shortcut_tooltip("Duplicate row", "duplicate_row");
    items.push_back(std::move(duplicate));

    auto remove = item(2, "Delete", false, menu_pick::Delete {});
    remove.tooltip = entry_shortcut_tooltip("Delete row", "delete_row");
    items.push_back(std::move(remove));
    return items;
}

// Accepts ASCII letters and digits, so "AB.C" and "AB C" fail. An empty text passes, which is why
// the pickers test for it separately. The unsigned char parameter matters: std::isalnum is
// undefined for negative values other than EOF.
bool plain_root(std::string_view root)
{
    return std::all_of(root.begin(), root.end(), [](unsigned char c) { return c < 0x80 && std::isalnum(c) != 0; });
}

// Gives the form used as a key for option data: " abc " becomes "ABC". Each lookup must go through
// it, or a symbol typed in lower case would not be found.
std::string upper_root(std::string_view root)
{
    std::string upper(core::trim(root));
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper;
}

// The pointer leads into view.option_data.roots and is not owned by the caller. Use it at once and
// don't keep it past a change to that map.
core::OptionRootEntry const* root_entry(OrderEntryView const& view, std::string_view root)
{
    auto const found = view.option_data.roots.find(upper_root(root));
    return found == view.option_data.roots.end() ? nullptr : &found->second;
}

// Returns either the items or one message line that names the first thing in the way. A missing
// row gives an empty root and ends at "Enter a symbol first", so the code after that can read row
// without another check.
EntryMenuContent expiry_picker(OrderEntryView const& view, RowId row_id)
{
    auto const* row = find_row(view, row_id);
    std::string const root = row ? std::string(core::trim(row->symbol)) : std::string();
    if (!plain_root(root))
        return std::string("Not a valid option root");
    if (root.empty())
        return std::string("Enter a symbol first");
    auto const* entry = root_entry(view, root);
    // A root with no entry and an entry whose expiries have not been filled in both read as
    // loading. An empty list is different: it is an answer, and gets its own message.
    if (!entry || !entry->expiries)
        return std::string("Loading\u2026");
    if (entry->expiries->empty())
        return std::string("No expiries listed");
    auto const current = core::parse_expiry_date(row->expiry);
    Items items;
    std::vector<std::string> seen;
    for (auto const& expiry : *entry->expiries) {
        // One date can occur more than once in the list; the first occurrence, with its label, is
        // the one shown.
        if (std::find(seen.begin(), seen.end(), expiry.date) != seen.end())
            continue;
        seen.push_back(expiry.date);
        items.push_back(item(items.size(), expiry.label.empty() ? expiry.date : expiry.label,
            current && *current == expiry.date, menu_pick::Expiry { expiry.date }));
    }
    return items;
}

// Each step needs the one before it: a root, an option kind with a readable expiry, loaded
// expiries, the expiry among them, then its strikes. The order of the tests decides which message
// the user sees first.
EntryMenuContent strike_picker(OrderEntryView const& view, RowId row_id)
{
    auto const* row = find_row(view, row_id);
    if (!row)
        return std::string("Enter a symbol first");
    std::string const root(core::trim(row->symbol));
    if (!plain_root(root))
        return std::string("Not a valid option root");
    if (root.empty())
        return std::string("Enter a symbol first");
    auto const expiry = core::parse_expiry_date(row->expiry);
    if (!core::is_option_kind(row->kind) || !expiry)
        return std::string("Choose an expiry first");
    auto const* entry = root_entry(view, root);
    if (!entry || !entry->expiries)
        return std::string("Loading expiries\u2026");
    // The row's expiry can be a valid date that this root doesn't list, for example after the
    // symbol was changed. Strikes are not looked up for such a date.
    bool const listed = std::any_of(entry->expiries->begin(), entry->expiries->end(),
        [&](core::OptionExpiry const& e) { return e.date == *expiry; });
    if (!listed)
        return "No " + root + " options expire on " + *expiry;
    auto const right = row->kind == core::EntryKind::Put ? core::PutCall::Put : core::PutCall::Call;
    auto const strikes = core::entry_strike_choices(view.option_data, upper_root(root), *expiry, right);
    // Any result other than a list of strikes is shown as loading.
    auto const* list = std::get_if<std::vector<double>>(&strikes);
    if (!list)
        return std::string("Loading\u2026");
    if (list->empty())
        return std::string("No strikes listed");
    // The cell holds text, so it is parsed and compared as a number; "100" and "100.00" check the
    // same strike. Text that doesn't parse checks nothing.
    auto const current = core::parse_number(row->strike);
    Items items;
    for (auto const strike : *list)
        items.push_back(item(items.size(), core::format_cents_or_mils(strike),
            current && option_chain::same_strike_thousandths(*current, strike), menu_pick::Strike { strike }));
    return items;
}

} // namespace

// Takes a zero-based row position. The first row never gets Trg, the second gets it in both
// first-triggers modes named here, and the third and fourth only in FirstTriggersOco. Position 2
// is therefore offered it in FirstTriggersOco but not in FirstTriggersSecond.
bool trg_offered(Grouping grouping, std::size_t index)
{
    if (index == 1)
        return grouping == Grouping::FirstTriggersSecond || grouping == Grouping::FirstTriggersOco;
    if (index == 2 || index == 3)
        return grouping == Grouping::FirstTriggersOco;
    return false;
}

EntryMenuContent entry_menu_content(OrderEntryView const& view, RowId row_id, EntryMenuKind kind, gui::App&)
{
    switch (kind) {
    case EntryMenuKind::SendMode: return send_mode_items(view);
    case EntryMenuKind::Kind: return kind_items(find_row(view, row_id));
    // The same menu kind shows the net price choices on the first multi-leg row and the row's own
    // price sources elsewhere.
    case EntryMenuKind::PriceSource:
        if (multileg_order_level(view, row_id))
            return net_mode_items(view);
        return source_items(view, row_id, EntryCell::OrderPrice);
    case EntryMenuKind::AuxPriceSource: return source_items(view, row_id, EntryCell::StopPrice);
    case EntryMenuKind::OrderType: return order_type_items(view, row_id);
    case EntryMenuKind::TimeInForce: return tif_items(view, row_id);
    case EntryMenuKind::RowMenu: return row_menu_items(view, row_id);
    case EntryMenuKind::ExpiryPicker: return expiry_picker(view, row_id);
    case EntryMenuKind::StrikePicker: return strike_picker(view, row_id);
    }
    // The switch has no default, so compilers can warn when a new kind is not handled; this return
    // covers a value outside the cases.
    return Items {};
}

// Gives the position a picker should start from, or nothing when the row, its expiry or the list
// is missing.
std::optional<std::size_t> picker_target_index(
    OrderEntryView const& view, RowId row_id, EntryMenuKind kind, gui::App& app)
{
    auto const* row = find_row(view, row_id);
    if (!row)
        return std::nullopt;
    auto const expiry = core::parse_expiry_date(row->expiry);
    if (kind == EntryMenuKind::ExpiryPicker) {
        auto const* entry = root_entry(view, row->symbol);
        if (!expiry || !entry || !entry->expiries)
            return std::nullopt;
        auto const& list = *entry->expiries;
        auto const found
            = std::find_if(list.begin(), list.end(), [&](core::OptionExpiry const& e) { return e.date == *expiry; });
        if (found == list.end())
            return std::nullopt;
        return static_cast<std::size_t>(found - list.begin());
    }
    if (kind != EntryMenuKind::StrikePicker || !core::is_option_kind(row->kind) || !expiry)
        return std::nullopt;
    auto const right = row->kind == core::EntryKind::Call ? core::PutCall::Call : core::PutCall::Put;
    auto const strikes = core::entry_strike_choices(view.option_data, upper_root(row->symbol), *expiry, right);
    auto const* list = std::get_if<std::vector<double>>(&strikes);
    if (!list || list->empty())
        return std::nullopt;
    // The strike in the cell wins. Without one, the underlying's price is used, last_trade before
    // last, so the position falls near the current price; with no price either, there is none.
    auto target = core::parse_number(row->strike);
    if (!target) {
        auto const quote = entry_market_reads(view, app).quote(upper_root(row->symbol));
        target = quote.last_trade ? quote.last_trade : quote.last;
    }
    if (!target)
        return std::nullopt;
    // Starting at the first strike needs a list that isn't empty, as checked above. The strict
    // comparison keeps the earlier strike on a tie: with 95, 100 and 105 and a target of 102.5,
    // both 100 and 105 are 2.5 away and 100 stays.
    std::size_t best = 0;
    for (std::size_t i = 1; i < list->size(); ++i)
        if (std::fabs((*list)[i] - *target) < std::fabs((*list)[best] - *target))
            best = i;
    return best;
}

// std::visit needs a branch for each alternative of MenuPick, so adding a pick type without
// handling it here doesn't compile.
void pick_entry_menu_item(OrderEntryView& view, RowId row_id, MenuPick const& pick, gui::Context<OrderEntryView>& cx)
{
    std::visit(core::Overloaded {
                   [&](menu_pick::SendMode const& p) { choose_send_mode(view, p.grouping, cx); },
                   [&](menu_pick::Kind const& p) { set_row_kind(view, row_id, p.kind, cx); },
                   [&](menu_pick::Source const& p) { set_row_price_source(view, row_id, p.cell, p.source, cx); },
                   [&](menu_pick::NetMode const& p) { set_net_price_mode(view, p.mode, cx); },
                   [&](menu_pick::OrderType const& p) {
                       // The flag was set when the items were built. It sends the choice to the
                       // shared multi-leg order or to this row, and the same holds for the time in
                       // force.
                       if (p.leg_order)
                           set_leg_order_type(view, p.type, cx);
                       else
                           set_row_order_type(view, row_id, p.type, cx);
                   },
                   [&](menu_pick::Tif const& p) {
                       if (p.leg_order)
                           set_leg_order_gtc(view, p.tif, cx);
                       else
                           set_row_tif(view, row_id, p.tif, cx);
                   },
                   [&](menu_pick::AddBracket const&) { add_entry_bracket(view, row_id, cx); },
                   [&](menu_pick::Duplicate const&) {
                       // Duplicate, Expiry and Strike close the picker here, before the edit; the
                       // other branches don't touch open_picker themselves.
                       view.open_picker.reset();
                       // The new row's id is ignored, so unlike the duplicate_row shortcut this
                       // doesn't select the copy.
                       duplicate_entry_row(view, row_id, cx);
                   },
                   [&](menu_pick::Delete const&) { delete_entry_row(view, row_id, cx); },
                   [&](menu_pick::Expiry const& p) {
                       view.open_picker.reset();
                       choose_picker_expiry(view, row_id, p.value, cx);
                   },
                   [&](menu_pick::Strike const& p) {
                       view.open_picker.reset();
                       choose_picker_strike(view, row_id, p.strike, cx);
                   },
               },
        pick);
    cx.notify();
}

} // namespace kovex::features::order_entry
