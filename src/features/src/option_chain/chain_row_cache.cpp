// The strike list's rows kept from frame to frame while what they show is unchanged.
#include <kovex/features/option_chain/chain_row_cache.h>

#include <algorithm>
#include <utility>

namespace kovex::features::option_chain {

namespace {

// A row kept by the cache, laid out, hit-tested and painted again in each frame that shows it.
class KeptRowElement final : public gui::Element {
public:
    // The row is shared with the cache entry, so it stays alive while this element draws it, even
    // when the cache drops or replaces the entry in the meantime.
    explicit KeptRowElement(std::shared_ptr<gui::AnyElement> row)
        : m_row(std::move(row))
    {
    }

    gui::LayoutId request_layout(gui::Window& window, gui::App& app) override
    {
        return m_row->request_layout(window, app);
    }
    void prepaint(gui::Bounds, gui::Window& window, gui::App& app) override { m_row->prepaint(window, app); }
    void paint(gui::Bounds, gui::Window& window, gui::App& app) override { m_row->paint(window, app); }

private:
    std::shared_ptr<gui::AnyElement> m_row;
};

} // namespace

// Gathers what all rows of a frame have in common, while chain_row_key holds what differs from row
// to row. A value that changes how a row is drawn has to be in one of the two, or a kept row goes
// on showing the old one.
ChainRowLook chain_row_look(OptionChainView const& view, StrikeRowContext const& context, gui::Window& window)
{
    ChainRowLook look;
    look.window = window.id();
    look.rem = window.rem_size();
    look.chain_version = view.chain_version;
    look.side_offsets = context.side_offsets;
    look.hidden_slots = context.hidden_slots;
    look.calls = context.columns.calls;
    look.puts = context.columns.puts;
    look.show_oi = context.show_oi;
    look.show_volume = context.show_volume;
    look.show_last = context.show_last;
    look.data_font = context.data_font;
    look.underlying = context.underlying;
    look.expiry_label = context.expiry_label;
    if (context.tooltips)
        look.tooltips = context.tooltips->state.id();
    look.colors = context.colors;
    return look;
}

// Needs a loaded chain and an item below the list's size; rows() checks both before it calls this.
ChainRowKey chain_row_key(OptionChainView const& view, app::MarketStore const& store, ChainDisplayList const& list,
    StrikeRowContext const& context, std::size_t item)
{
    ChainRowKey key;
    if (list.price && item == list.price_line) {
        key.value = *list.price;
        return key;
    }
    // Items after the price line sit one place further down than their strikes. With window_start
    // 10 and price_line 3, item 2 is chain row 12 and item 4 is 10 + 4 - 1 = 13.
    auto const index = list.window_start + item - (list.price && item > list.price_line ? 1 : 0);
    auto const& row = view.chain->rows[index];
    key.chain_row = index;
    key.value = row.strike;
    std::array<std::optional<std::string> const*, 2> const symbols { &row.call, &row.put };
    for (std::size_t side = 0; side < 2; ++side) {
        auto const& symbol = *symbols[side];
        if (!symbol)
            continue;
        if (auto const* seq = app::find_symbol(store.quote_seq, *symbol))
            key.quote_seq[side] = *seq;
        // A flash ends by time alone, with no new quote to change quote_seq, so it needs its own
        // place in the key for the row to be rebuilt in its normal colours.
        if (auto const* quote = app::find_symbol(store.quotes, *symbol))
            key.flashing[side] = quote_flashing(*quote, context.now);
        auto const found = view.metrics.metrics.find(*symbol);
        if (found != view.metrics.metrics.end() && found->second.metrics) {
            key.delta[side] = found->second.metrics->delta;
            key.iv[side] = found->second.metrics->iv;
        }
    }
    // Both tests are strict: at 101 a strike of 100 gives true for the call and false for the put,
    // and a strike equal to the price gives false for both.
    if (context.underlying_price)
        key.in_the_money = { *context.underlying_price > row.strike, row.strike > *context.underlying_price };
    // Set only on the cursor's own row, so a cursor move rebuilds the row it left and the row it
    // entered, not the whole list.
    key.cursor_side = context.cursor_strike == row.strike ? context.cursor_side : no_cursor_side;
    key.atm = context.atm_strike && *context.atm_strike == row.strike;
    return key;
}

std::vector<gui::AnyElement> ChainRowCache::rows(OptionChainView const& view, app::MarketStore const& store,
    ChainDisplayList const& list, StrikeRowContext const& context, ChainRowLook const& look, std::size_t first,
    std::size_t last, gui::Window& window, gui::App& app)
{
    std::vector<gui::AnyElement> elements;
    last = std::min(last, list.size());
    if (first >= last || !view.chain)
        return elements;
    // A changed look makes every kept row stale at once, so none is compared by its key.
    if (m_look != look) {
        m_rows.clear();
        m_look = look;
    }
    // The list measures its first row on every frame and asks for the rows in view after it: the
    // first row and those in view are kept, every other goes.
    if (first > 0 || last > 1)
        std::erase_if(m_rows,
            [&](auto const& entry) { return entry.first != 0 && (entry.first < first || entry.first >= last); });
    // Marks the entries handed out in this frame, since one laid-out row cannot stand in two
    // places of the same frame. The added one keeps the mark above zero.
    auto const frame = window.frame_count() + 1;
    elements.reserve(last - first);
    for (auto item = first; item < last; ++item) {
        auto key = chain_row_key(view, store, list, context, item);
        // Creates an empty entry for an item not seen before, which is why the element is tested
        // for null before its key counts.
        auto& entry = m_rows[item];
        if (entry.element && entry.key == key && entry.frame != frame) {
            entry.frame = frame;
            elements.emplace_back(KeptRowElement(entry.element));
            continue;
        }
        // Builds the range of this one item, so the result is read from index 0 and not from the
        // item's place in the list.
        auto const items = build_chain_items(view, store, list, item, item + 1);
        auto built = render_chain_items(0, items.size(), items, context, window, app);
        ++m_built;
        if (built.empty())
            continue;
        if (entry.frame == frame) {
            // Already drawn in this frame by another list: this one draws a row of its own.
            elements.push_back(std::move(built.front()));
            continue;
        }
        // Replaces key, row and frame together, so that the key always describes the row stored
        // beside it.
        entry = { std::move(key), std::make_shared<gui::AnyElement>(std::move(built.front())), frame };
        elements.emplace_back(KeptRowElement(entry.element));
    }
    return elements;
}

} // namespace kovex::features::option_chain
