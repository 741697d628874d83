// The variable list: rows in view are rendered and measured at the list's width, the scroll
// position is kept as an anchor row, and the scroll handle's pixel offset is derived from it.
#include <gui/elements/variable_list.h>

#include <gui/window.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace gui {

// Lays out a scrolling column of rows with differing heights, remembering each measured height and
// using an average for the rest. Calls on the state only leave requests in one shared record; the
// next prepaint turns them into an anchor in a fixed order: an offset set from outside, a
// requested top row, wheel movement, a row to reveal, then following the end or filling the view.
// It builds the rows it needs on the way and derives the pixel offset last. paint draws the placed
// rows and registers the wheel listener, whose movement waits for the next prepaint.
struct VariableListState::Shared {
    std::vector<std::optional<Pixels>> heights;
    Pixels estimate { 40 };
    // Kept up to date with `heights`, so the estimate costs nothing per frame.
    Pixels measured_sum { 0 };
    std::size_t measured_count { 0 };
    // Starts negative so that the first prepaint sees a new width and records it.
    Pixels width { -1 };
    Anchor anchor;
    // Both requests hold raw indexes, since the row count may change before prepaint clamps them.
    std::optional<std::size_t> pending_top;
    std::optional<std::size_t> pending_reveal;
    bool follow_end { false };
    // Wheel movement not applied yet, in px (positive: the content moves down).
    Pixels pending_delta { 0 };
    // The offset the list last set itself; any other offset was set from outside (a scrollbar).
    std::optional<Pixels> placed_offset;
    // Half open: the second index is one past the last row placed.
    std::pair<std::size_t, std::size_t> visible { 0, 0 };

    // With rows of 30 and 50 measured, an unmeasured row counts as 40, so ten rows total 80 + 8 *
    // 40 = 400. Each new measurement shifts this average, and with it the tops of rows below
    // unmeasured ones.
    Pixels row_estimate() const
    {
        return measured_count ? measured_sum / static_cast<float>(measured_count) : estimate;
    }
    Pixels height(std::size_t index) const { return heights[index].value_or(row_estimate()); }
    void set_height(std::size_t index, std::optional<Pixels> value)
    {
        // The old height leaves the sum before the new one enters, so measuring a row twice does
        // not count it twice.
        if (heights[index]) {
            measured_sum -= *heights[index];
            --measured_count;
        }
        heights[index] = value;
        if (value) {
            measured_sum += *value;
            ++measured_count;
        }
    }
    void forget_heights()
    {
        std::fill(heights.begin(), heights.end(), std::nullopt);
        measured_sum = 0;
        measured_count = 0;
    }
    Pixels top_of(std::size_t index) const
    {
        Pixels top = 0;
        for (std::size_t i = 0; i < index && i < heights.size(); ++i)
            top += height(i);
        return top;
    }
    Pixels total() const { return top_of(heights.size()); }
    // The anchor of a distance from the top of the content.
    Anchor anchor_at(Pixels scrolled) const
    {
        Anchor at;
        Pixels top = 0;
        for (std::size_t i = 0; i < heights.size(); ++i) {
            Pixels const h = height(i);
            // For heights 30, 50 and 20, a distance of 45 is past row 0 but below 80, giving row 1
            // with offset 15. The last row takes any distance beyond the end, and a negative
            // distance gives row 0 with offset 0.
            if (scrolled < top + h || i + 1 == heights.size())
                return { i, std::max(0.0f, scrolled - top) };
            top += h;
        }
        // Reached only when there are no rows.
        return at;
    }
};

VariableListState::VariableListState(std::size_t count, Pixels estimate)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->heights.resize(count);
    m_shared->estimate = estimate;
}

void VariableListState::reset(std::size_t count)
{
    auto& s = *m_shared;
    // Assigning directly bypasses set_height, so the sum and the count are zeroed by hand. The
    // width and follow_end are kept: a list following its end goes on doing so with the new rows.
    s.heights.assign(count, std::nullopt);
    s.measured_sum = 0;
    s.measured_count = 0;
    s.anchor = {};
    s.pending_top.reset();
    s.pending_reveal.reset();
    s.pending_delta = 0;
    s.placed_offset.reset();
    s.visible = { 0, 0 };
    m_scroll.set_offset({ 0, 0 });
}

void VariableListState::splice(std::size_t first, std::size_t removed, std::size_t inserted)
{
    auto& s = *m_shared;
    // The start is clamped first so that the subtraction below cannot wrap. With 5 rows, removing
    // 10 from index 3 removes 2, and a start past the end appends.
    first = std::min(first, s.heights.size());
    removed = std::min(removed, s.heights.size() - first);
    // Removed rows are cleared through set_height while their indexes are still valid, which takes
    // them out of the running average.
    for (std::size_t i = first; i < first + removed; ++i)
        s.set_height(i, std::nullopt);
    auto const at = s.heights.begin() + static_cast<std::ptrdiff_t>(first);
    s.heights.erase(at, at + static_cast<std::ptrdiff_t>(removed));
    s.heights.insert(s.heights.begin() + static_cast<std::ptrdiff_t>(first), inserted, std::nullopt);
    // Keeps the same row at the top when rows before it change: with anchor 10, replacing 3 rows
    // at index 2 by 1 gives 8. Inserting exactly at the anchor also pushes it down. An anchor
    // among the removed rows moves to the start of the replacement.
    if (s.anchor.item >= first + removed)
        s.anchor.item = s.anchor.item - removed + inserted;
    else if (s.anchor.item >= first)
        s.anchor = { first, 0 };
    if (s.heights.empty())
        s.anchor = {};
    else
        s.anchor.item = std::min(s.anchor.item, s.heights.size() - 1);
    // The pixel offset no longer matches the rows; the anchor decides.
    s.placed_offset.reset();
}

void VariableListState::remeasure(std::size_t index)
{
    // The row counts at the estimate again until a prepaint needs it and measures it.
    if (index < m_shared->heights.size())
        m_shared->set_height(index, std::nullopt);
}

void VariableListState::scroll_to_item(std::size_t index)
{
    // Following the end is switched off because it would override the requested position in
    // prepaint.
    m_shared->pending_top = index;
    m_shared->follow_end = false;
}

void VariableListState::reveal_item(std::size_t index)
{
    m_shared->pending_reveal = index;
    m_shared->follow_end = false;
}

void VariableListState::set_anchor(Anchor anchor)
{
    auto& s = *m_shared;
    if (!s.heights.empty())
        anchor.item = std::min(anchor.item, s.heights.size() - 1);
    // The offset is stored unchecked; prepaint limits it to the row's height once that is
    // measured. Clearing placed_offset below stops the old pixel offset from being read as a newer
    // scroll.
    s.anchor = anchor;
    s.pending_top.reset();
    s.pending_reveal.reset();
    s.follow_end = false;
    s.placed_offset.reset();
}

void VariableListState::set_follow_end(bool follow)
{
    m_shared->follow_end = follow;
}

bool VariableListState::follows_end() const
{
    return m_shared->follow_end;
}

std::size_t VariableListState::item_count() const
{
    return m_shared->heights.size();
}

VariableListState::Anchor VariableListState::anchor() const
{
    auto const& s = *m_shared;
    // A scrollbar may have moved the handle since the last prepaint, leaving the stored anchor
    // behind. The answer is then worked out from the handle without changing the record; half a
    // pixel of difference is ignored.
    if (s.placed_offset && std::fabs(*s.placed_offset - m_scroll.offset().y) > 0.5f && !s.heights.empty())
        return s.anchor_at(-m_scroll.offset().y);
    return s.anchor;
}

std::pair<std::size_t, std::size_t> VariableListState::visible_range() const
{
    return m_shared->visible;
}

std::optional<Pixels> VariableListState::measured_height(std::size_t index) const
{
    // Empty both for an index out of range and for a row not measured yet.
    return index < m_shared->heights.size() ? m_shared->heights[index] : std::nullopt;
}

Pixels VariableListState::item_height(std::size_t index) const
{
    return index < m_shared->heights.size() ? m_shared->height(index) : 0;
}

Pixels VariableListState::content_height() const
{
    // Partly an estimate until every row is measured, so it can change as the list is scrolled.
    return m_shared->total();
}

VariableList::VariableList(ElementId id, VariableListState state, RenderItem render_item)
    : m_state(std::move(state))
    , m_render_item(std::move(render_item))
{
    this->id(std::move(id));
}

LayoutId VariableList::request_layout(Window& window, App&)
{
    auto layout_style = resolve_style(window);
    if (!style().overflow_y)
        layout_style.overflow.y = Overflow::Scroll;
    auto const shared = m_state.shared();
    // The callback holds the shared record and not the element, and reads the total when layout
    // runs. No row is built here, so without a known or definite width the width stays at its
    // default.
    return window.request_measured_layout(
        layout_style, [shared](Size<std::optional<float>> known, Size<AvailableSpace> available) {
            Size<float> size;
            if (known.width)
                size.width = *known.width;
            else if (available.width.kind == AvailableSpace::Kind::Definite)
                size.width = available.width.value;
            size.height = known.height.value_or(shared->total());
            return MeasuredSize { size, std::nullopt };
        });
}

AnyElement& VariableList::row(std::size_t index, Pixels width, Window& window, App& app)
{
    // A row is built at most once per prepaint, which empties m_rows at its start. The returned
    // reference holds only until another row is added, as that may move the storage.
    for (auto& [at, element] : m_rows)
        if (at == index)
            return element;
    auto element = m_render_item(index, window, app);
    Size<Pixels> const size
        = window.layout_as_root(element, { AvailableSpace::definite(width), AvailableSpace::max_content() });
    m_state.shared()->set_height(index, size.height);
    m_rows.emplace_back(index, std::move(element));
    return m_rows.back().second;
}

void VariableList::prepaint(Bounds outer, Window& window, App& app)
{
    record(outer, window, style().text);
    m_rows.clear();
    m_origins.clear();
    m_hitbox = window.insert_hitbox(outer).id;
    Bounds const bounds = content_box(resolved_style(), outer, window.rem_size());
    auto& s = *m_state.shared();
    std::size_t const count = s.heights.size();
    Pixels const width = bounds.size.width;
    Pixels const viewport = bounds.size.height;
    if (std::fabs(width - s.width) > 0.5f) {
        // Rows wrap differently at another width.
        s.forget_heights();
        s.width = width;
    }
    auto& scroll = m_state.scroll();
    // An offset other than the one the list wrote came from outside, so it replaces the anchor.
    // Landing within half a pixel of the end, such as -600 with a maximum of 600, turns following
    // on; anywhere else turns it off.
    if (s.placed_offset && std::fabs(*s.placed_offset - scroll.offset().y) > 0.5f) {
        s.anchor = s.anchor_at(-scroll.offset().y);
        s.follow_end = std::fabs(scroll.offset().y + scroll.max_offset().height) <= 0.5f;
    }
    // Comes after the outside offset so that an explicit request wins. It stays pending while the
    // list is empty, whereas a reveal request is dropped below in any case.
    if (s.pending_top && count > 0) {
        s.anchor = { std::min(*s.pending_top, count - 1), 0 };
        s.pending_top.reset();
    }
    bool reached_end_by_wheel = false;
    std::optional<std::size_t> reveal;
    if (s.pending_reveal && count > 0)
        reveal = std::min(*s.pending_reveal, count - 1);
    s.pending_reveal.reset();
    if (count == 0 || !m_render_item) {
        s.anchor = {};
        s.visible = { 0, 0 };
        scroll.record_layout(bounds, { width, 0 });
        scroll.set_offset({ 0, 0 });
        s.placed_offset = 0;
        return;
    }

    window.with_text_style(style().text, [&] {
        // The anchor that puts the bottom of row `last` at the bottom of the view.
        auto const ending_at = [&](std::size_t last) {
            // With a view of 100 and rows of 40, ending at row 4 adds rows 4, 3 and 2 to reach
            // 120, so the anchor is row 2 with offset 20. If the rows run out first, it is row 0
            // with offset 0.
            Pixels filled = 0;
            std::size_t i = last + 1;
            while (i > 0 && filled < viewport) {
                --i;
                row(i, width, window, app);
                filled += s.height(i);
            }
            return VariableListState::Anchor { i, std::max(0.0f, filled - viewport) };
        };
        if (s.pending_delta != 0) {
            // The wheel moves the anchor by what the rows measure, row by row, so that it moves
            // the content by exactly its distance even through rows not measured yet.
            s.follow_end = false;
            s.anchor.item = std::min(s.anchor.item, count - 1);
            s.anchor.offset -= s.pending_delta;
            s.pending_delta = 0;
            // From row 5 at offset 10, a movement of 30 gives -20; if row 4 is 50 high, the anchor
            // becomes row 4 at offset 30. What is left over at row 0 is discarded.
            while (s.anchor.offset < 0 && s.anchor.item > 0) {
                --s.anchor.item;
                row(s.anchor.item, width, window, app);
                s.anchor.offset += s.height(s.anchor.item);
            }
            s.anchor.offset = std::max(0.0f, s.anchor.offset);
            // Each row is measured before the comparison, so an estimate never decides where the
            // anchor stops. At the last row the offset may still exceed its height and is clamped
            // further down.
            while (s.anchor.item + 1 < count) {
                row(s.anchor.item, width, window, app);
                if (s.anchor.offset < s.height(s.anchor.item))
                    break;
                s.anchor.offset -= s.height(s.anchor.item);
                ++s.anchor.item;
            }
            // Records only that the wheel moved the list; whether it reached the end is tested
            // once the total is known.
            reached_end_by_wheel = true;
        }
        if (reveal) {
            if (*reveal <= s.anchor.item) {
                s.anchor = { *reveal, 0 };
            } else {
                row(s.anchor.item, width, window, app);
                // The distance from the top of the view to the bottom of the target row, built up
                // by measuring every row between them.
                Pixels bottom = s.height(s.anchor.item) - s.anchor.offset;
                for (std::size_t i = s.anchor.item + 1; i <= *reveal; ++i) {
                    row(i, width, window, app);
                    bottom += s.height(i);
                }
                // A row already fully in view leaves the anchor alone. One at least as tall as the
                // view is shown from its top, any other is brought just to the bottom edge.
                if (bottom > viewport)
                    s.anchor
                        = s.height(*reveal) >= viewport ? VariableListState::Anchor { *reveal, 0 } : ending_at(*reveal);
            }
        }
        if (s.follow_end) {
            s.anchor = ending_at(count - 1);
        } else {
            // From the anchor down until the view is full; when the list ends first, up from the
            // anchor so that the end sits at the bottom.
            s.anchor.item = std::min(s.anchor.item, count - 1);
            row(s.anchor.item, width, window, app);
            s.anchor.offset = std::clamp(s.anchor.offset, 0.0f, s.height(s.anchor.item));
            Pixels filled = s.height(s.anchor.item) - s.anchor.offset;
            for (std::size_t i = s.anchor.item + 1; i < count && filled < viewport; ++i) {
                row(i, width, window, app);
                filled += s.height(i);
            }
            // Stepping up a row sets the offset to its full height, so none of it shows until the
            // next pass takes back what is needed. With 10 left to fill and a row of 30, the
            // offset ends at 20. Content shorter than the view stops at row 0, offset 0.
            while (filled < viewport && (s.anchor.item > 0 || s.anchor.offset > 0)) {
                if (s.anchor.offset > 0) {
                    Pixels const back = std::min(s.anchor.offset, viewport - filled);
                    s.anchor.offset -= back;
                    filled += back;
                    continue;
                }
                --s.anchor.item;
                row(s.anchor.item, width, window, app);
                s.anchor.offset = s.height(s.anchor.item);
            }
        }

        // Taken after the measuring above, so that the total and the anchor's top use the same
        // heights.
        Pixels const total = s.total();
        Pixels const scrolled
            = std::clamp(s.top_of(s.anchor.item) + s.anchor.offset, 0.0f, std::max(0.0f, total - viewport));
        scroll.record_layout(bounds, { width, total });
        scroll.set_offset({ 0, -scrolled });
        // Read back from the handle, so that a value it adjusted is not mistaken for an outside
        // scroll next time.
        s.placed_offset = scroll.offset().y;
        // Wheeling back to the end follows it again.
        if (reached_end_by_wheel && scrolled >= total - viewport - 0.5f)
            s.follow_end = true;

        // Place the rows in view from the anchor's top; rows measured but out of view are dropped.
        std::size_t const first = s.anchor.item;
        Pixels y = bounds.origin.y - s.anchor.offset;
        std::size_t last = first;
        std::vector<std::pair<std::size_t, AnyElement>> placed;
        // The anchor row is placed even when the view has no height.
        for (std::size_t i = first; i < count && (i == first || y < bounds.origin.y + viewport); ++i) {
            // Each index is visited once, so an element moved out here is not fetched again before
            // m_rows is replaced. From then on m_rows and m_origins match index by index, which
            // paint relies on.
            placed.emplace_back(i, std::move(row(i, width, window, app)));
            m_origins.push_back({ bounds.origin.x, y });
            y += s.height(i);
            last = i + 1;
        }
        m_rows = std::move(placed);
        window.with_content_mask(bounds, [&] {
            for (std::size_t i = 0; i < m_rows.size(); ++i)
                window.with_absolute_element_offset(m_origins[i], [&] { m_rows[i].second.prepaint(window, app); });
        });
        s.visible = { first, last };
    });
}

void VariableList::paint(Bounds outer, Window& window, App& app)
{
    auto const& resolved = resolved_style();
    window.with_dispatch_node([&] {
        if (m_hitbox) {
            window.on_mouse_event(
                std::make_shared<MouseListener const>([id = *m_hitbox, state = m_state](MouseEvent const& event,
                                                          DispatchPhase phase, Window& w, App&) mutable {
                    auto const* wheel = std::get_if<ScrollWheelEvent>(&event);
                    if (phase != DispatchPhase::Bubble || !wheel || !w.is_hovered(id))
                        return;
                    auto const& scroll = state.scroll();
                    Pixels const before = scroll.offset().y;
                    // Limits the movement to the scrollable range: at -580 with a maximum of 600,
                    // a wheel step of -50 becomes -20.
                    Pixels const target
                        = std::clamp(before + wheel->delta.pixel_delta().y, -scroll.max_offset().height, 0.0f);
                    // At either end the event is left to go on, so a container around the list can
                    // scroll instead.
                    if (target == before)
                        return;
                    // Added up because several wheel events can arrive before the next prepaint
                    // applies them.
                    state.shared()->pending_delta += target - before;
                    w.refresh();
                    w.stop_propagation();
                }));
        }
        window.with_opacity(resolved.opacity, [&] {
            paint_box(resolved, outer, window);
            Bounds const bounds = content_box(resolved, outer, window.rem_size());
            window.with_text_style(style().text, [&] {
                window.with_content_mask(bounds, [&] {
                    for (std::size_t i = 0; i < m_origins.size(); ++i)
                        window.with_absolute_element_offset(m_origins[i], [&] { m_rows[i].second.paint(window, app); });
                });
            });
        });
    });
}

VariableList variable_list(ElementId id, VariableListState state, VariableList::RenderItem render_item)
{
    return VariableList(std::move(id), std::move(state), std::move(render_item));
}

} // namespace gui
