// The order entry stash: sent requests, rows that came back from failed orders, and the stored
// state of each panel.
#include <kovex/app/stash/entry_stash.h>

#include <gui/app.h>
#include <kovex/core/format.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace kovex::app {

namespace {

using core::Grouping;

// OCO, 1st triggers 2nd, 1st triggers OCO and Multi-leg: the modes whose rows belong together.
bool is_joined_grouping(Grouping grouping)
{
    // A range check on the enumerators' order: every value declared from Oco up to MultiLeg counts
    // as joined, so a new mode placed between them joins the set without any change here.
    return grouping >= Grouping::Oco && grouping <= Grouping::MultiLeg;
}

// A Placed outcome gives false whatever its answer says; only a Failed one carries the flag.
bool may_have_gone_in(OrderOutcome const& outcome)
{
    auto const* failed = std::get_if<order_outcome::Failed>(&outcome);
    return failed && failed->may_have_reached_broker;
}

void drop_stale_entries(EntryStash& stash, gui::Instant now)
{
    // The comparison is strict, so an entry exactly sent_entry_lifetime old stays. This runs only
    // when something new is stashed, so an old entry can outlive its time until the next send.
    std::erase_if(stash.sent, [&](auto const& item) { return now - item.second.sent_at > sent_entry_lifetime; });
}

void stash_sent_entry(EntryStash& stash, std::uint64_t request_id, SentEntry entry)
{
    // The new entry's own send time serves as the present, and the sweep comes before the entry is
    // moved into the map.
    drop_stale_entries(stash, entry.sent_at);
    // A request id used again replaces the entry stashed under it.
    stash.sent.insert_or_assign(request_id, std::move(entry));
}

// Puts a single sent row back as a group of one. When the outcome yields no text to show, nothing
// is stashed and the result is false.
bool return_row(EntryStash& stash, SentEntry const& entry, core::EntryRow const& row, OrderOutcome const& outcome)
{
    auto note = core::send_result_text(to_send_outcome(outcome));
    if (!note)
        return false;
    stash.returned.push_back(ReturnedGroup {
        .rows = { ReturnedRow { row, std::move(*note) } },
        .symbol = std::nullopt,
        .settings = core::default_multileg_order(),
        .partial = false,
        .may_have_gone_in = may_have_gone_in(outcome),
        .grouping = entry.mode,
    });
    return true;
}

// Puts back only the rows of a group that the outcome did not settle, as chosen from the per-row
// results. With none left the stash stays as it was and the result is false.
bool return_group(EntryStash& stash, SentEntry const& entry, SentGroup const& group, OrderOutcome const& outcome)
{
    auto const results = core::row_results(group.plan, to_send_outcome(outcome));
    auto kept = core::returned_rows(group.rows, results, group.plan);
    if (kept.empty())
        return false;
    // Has to be worked out before kept is moved into the group below. Three rows sent and two kept
    // gives 2 < 3, so the group is partial and goes back as Single, because what remains is no
    // longer the whole joined order.
    bool const partial = kept.size() < group.rows.size();
    auto const& multileg = group.plan.multileg_order;
    stash.returned.push_back(ReturnedGroup {
        .rows = std::move(kept),
        .symbol = multileg ? std::optional(multileg->symbol) : std::nullopt,
        .settings = multileg ? group.settings : core::default_multileg_order(),
        .partial = partial,
        .may_have_gone_in = may_have_gone_in(outcome),
        .grouping = partial ? Grouping::Single : entry.mode,
    });
    return true;
}

EntryPanelState fresh_panel_state(Grouping mode)
{
    return EntryPanelState {
        .rows = {},
        .symbol = {},
        .settings = core::default_multileg_order(),
        .next_row_id = 1,
        .mode = mode,
    };
}

// Merges one returned group into a panel. An empty panel takes over the group's mode and, for a
// multi-leg order, its symbol and settings; a panel with rows keeps its own and may fall back to
// Single.
void append_returned_group(EntryPanelState& state, ReturnedGroup const& group)
{
    // Taken before any row is added, since both decisions below depend on how the panel stood at
    // the start.
    bool const had_rows = !state.rows.empty();
    if (had_rows && (group.partial || is_joined_grouping(state.mode) || is_joined_grouping(group.grouping))) {
        // The rows of a multi-leg order were staged as one order: they no longer go out as one.
        if (state.mode == Grouping::MultiLeg)
            for (auto& row : state.rows)
                row.check_orders = true;
        // Joined rows cannot share a panel with others under one mode, so either side being
        // joined, or a partial group, turns the mix into single orders.
        state.mode = Grouping::Single;
    }
    if (!had_rows) {
        state.mode = group.grouping;
        if (group.symbol) {
            state.symbol = *group.symbol;
            state.settings = group.settings;
        }
    }
    // Tells whether the rows need checking before they are sent again. A whole OCO group added to
    // a panel with rows finds the mode set to Single above, differs from it and is marked; in an
    // empty panel the mode becomes Oco and the group stays unmarked unless it may have gone in.
    bool const mark = group.partial || group.may_have_gone_in
        || (is_joined_grouping(group.grouping) && group.grouping != state.mode);
    for (auto const& [row, note] : group.rows) {
        std::uint64_t largest = 0;
        for (auto const& existing : state.rows)
            largest = std::max(largest, existing.id);
        // The id must be free in this panel, even if next_row_id lags behind the rows. With rows 3
        // and 7 and next_row_id 5 the new row gets max(5, 8) = 8, and next_row_id becomes 9.
        std::uint64_t const id = std::max(state.next_row_id, largest + 1);
        state.next_row_id = id + 1;
        auto copy = core::duplicate_row(row, id);
        copy.notice = note;
        // A mark the row already carried is kept.
        copy.check_orders = copy.check_orders || mark;
        state.rows.push_back(std::move(copy));
    }
}

} // namespace

std::size_t EntryPanelKeyHash::operator()(EntryPanelKey const& key) const noexcept
{
    auto const id = std::visit(
        [](auto const& panel) -> std::uint64_t {
            // Panel kinds without an id all hash as 0 here; the alternative's index mixed in below
            // tells the kinds apart.
            if constexpr (requires { panel.id; })
                return panel.id;
            else
                return 0;
        },
        key);
    return std::hash<std::uint64_t> {}(id) ^ (key.index() * 0x9e3779b97f4a7c15ULL);
}

// Creates the stash on first use, so callers need no set-up step and always get the one shared by
// the whole application.
EntryStash& entry_stash(gui::App& app)
{
    if (auto* stash = app.try_global<EntryStash>())
        return *stash;
    app.set_global(EntryStash {});
    return app.global<EntryStash>();
}

void reset_entry_stash(EntryStash& stash)
{
    // The sent requests go too, so a failure that arrives later for one of them finds no entry in
    // return_failed_rows and brings nothing back.
    stash = EntryStash {};
}

core::SendOutcome to_send_outcome(OrderOutcome const& outcome)
{
    if (auto const* failed = std::get_if<order_outcome::Failed>(&outcome))
        return core::SendFailure { failed->message, failed->may_have_reached_broker };
    auto const& answer = std::get<order_outcome::Placed>(outcome).answer;
    // The report is copied first, then its accepted flag and text are overwritten with the
    // answer's own, which therefore win over whatever the report held.
    core::AdvancedOrderOutcome reply = answer.report;
    reply.accepted = answer.ok;
    reply.text = answer.error;
    return reply;
}

void stash_sent_group(EntryStash& stash, EntryPanelKey panel, std::uint64_t request_id,
    std::vector<core::EntryRow> rows, core::StagedSend plan, core::MultiLegOrder settings, gui::Instant now)
{
    // Read before plan is moved into the group below.
    auto const mode = plan.grouping;
    stash_sent_entry(stash, request_id,
        SentEntry {
            .panel = panel,
            .mode = mode,
            .sent = SentGroup { std::move(rows), std::move(plan), std::move(settings) },
            .sent_at = now,
        });
}

void stash_sent_row(EntryStash& stash, EntryPanelKey panel, std::uint64_t request_id, core::EntryRow row,
    core::Grouping mode, gui::Instant now)
{
    // A row sent alone has no plan to take the mode from, so the caller passes it.
    stash_sent_entry(
        stash, request_id, SentEntry { .panel = panel, .mode = mode, .sent = std::move(row), .sent_at = now });
}

void forget_sent_entry(EntryStash& stash, std::uint64_t request_id)
{
    stash.sent.erase(request_id);
}

// Ends the life of a sent entry whose request failed and reports whether any row came back.
bool return_failed_rows(EntryStash& stash, std::uint64_t request_id, OrderOutcome const& outcome)
{
    // Extracting removes the entry at once, so a second outcome for the same id returns false
    // instead of bringing the rows back twice. The node owns the entry until the function returns,
    // which keeps the references below valid.
    auto node = stash.sent.extract(request_id);
    if (node.empty())
        return false;
    SentEntry const& entry = node.mapped();
    if (auto const* row = std::get_if<core::EntryRow>(&entry.sent))
        return return_row(stash, entry, *row, outcome);
    return return_group(stash, entry, std::get<SentGroup>(entry.sent), outcome);
}

// Gives a panel the state to open with: its own stored one, else the last closed panel's, plus
// every returned group. Nothing at all is returned when none of these exist.
std::optional<EntryPanelState> take_panel_state(EntryStash& stash, EntryPanelKey const& panel)
{
    std::optional<EntryPanelState> state;
    // The stored state is copied and stays in the map, while last_closed is moved out, so only the
    // first panel without a state of its own inherits it.
    if (auto const stored = stash.panels.find(panel); stored != stash.panels.end())
        state = stored->second;
    else
        state = std::exchange(stash.last_closed, std::nullopt);

    // All groups go to whichever panel asks first, not necessarily the one that sent them, and the
    // list is emptied so that no other panel gets them again.
    auto const groups = std::exchange(stash.returned, {});
    if (groups.empty())
        return state;
    if (!state)
        state = fresh_panel_state(groups.front().grouping);
    for (auto const& group : groups)
        append_returned_group(*state, group);
    return state;
}

void store_entry_panel_state(EntryStash& stash, EntryPanelKey const& panel, EntryPanelState state)
{
    stash.panels.insert_or_assign(panel, std::move(state));
}

// Moves a closing panel's state from its own slot to last_closed, where the next panel without a
// state picks it up.
void stash_order_entry_rows(EntryStash& stash, EntryPanelKey const& panel)
{
    auto node = stash.panels.extract(panel);
    if (node.empty())
        return;
    // A panel without rows does not push out a state already waiting there; its own state is
    // dropped. With nothing waiting, even an empty state is kept.
    if (node.mapped().rows.empty() && stash.last_closed)
        return;
    stash.last_closed = std::move(node.mapped());
}

} // namespace kovex::app
