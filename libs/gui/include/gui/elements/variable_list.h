// A list whose rows have heights of their own: only the rows in view are rendered, laid out and
// painted. Rows are measured as they come into view; rows not measured yet count at an estimate
// (the mean of those measured). The scroll position is held as the first visible row and the
// distance scrolled into it, so rows that change above it do not move what is in view.
#pragma once

#include <gui/elements/div.h>
#include <gui/elements/styled_element.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gui {

// The rows' measurements and the scroll position, shared by the view that keeps them and the
// frame. Copies share one state.
class VariableListState {
public:
    explicit VariableListState(std::size_t count = 0, Pixels estimate = 40);

    // Forgets the rows' heights and the scroll position.
    void reset(std::size_t count);
    // `removed` rows from `first` on are replaced by `inserted` rows, not measured yet. The first
    // visible row stays in view where it was, unless it was among the removed.
    void splice(std::size_t first, std::size_t removed, std::size_t inserted);
    // The row's content changed: it is measured again when next in view.
    void remeasure(std::size_t index);
    // Brings the row to the top of the list at the next layout.
    void scroll_to_item(std::size_t index);
    // Scrolls as little as needed to show the whole row (its top when it is taller than the
    // view) at the next layout.
    void reveal_item(std::size_t index);
    // While set, the list keeps its end in view as rows grow or arrive; scrolling away from the
    // end clears it and scrolling back to the end sets it again.
    void set_follow_end(bool follow);
    bool follows_end() const;

    std::size_t item_count() const;
    // The row at the top of the view and how far it is scrolled out of view.
    struct Anchor {
        std::size_t item { 0 };
        Pixels offset { 0 };
        bool operator==(Anchor const&) const = default;
    };
    // As the last frame placed it, or where an offset set on the scroll handle since then puts it.
    Anchor anchor() const;
    // Puts the row at the top of the view, scrolled `offset` into it.
    void set_anchor(Anchor anchor);
    // The rows rendered by the last frame, first and one past the last.
    std::pair<std::size_t, std::size_t> visible_range() const;
    std::optional<Pixels> measured_height(std::size_t index) const;
    // The height of a row as the list counts it: measured, or the estimate.
    Pixels item_height(std::size_t index) const;
    Pixels content_height() const;

    ScrollHandle const& scroll() const { return m_scroll; }
    ScrollHandle& scroll() { return m_scroll; }

    struct Shared;
    std::shared_ptr<Shared> const& shared() const { return m_shared; }

private:
    ScrollHandle m_scroll;
    std::shared_ptr<Shared> m_shared;
};

class VariableList : public StyledElement<VariableList> {
public:
    // Renders row `index`.
    using RenderItem = std::function<AnyElement(std::size_t index, Window&, App&)>;

    VariableList(ElementId id, VariableListState state, RenderItem render_item);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    AnyElement& row(std::size_t index, Pixels width, Window& window, App& app);

    VariableListState m_state;
    RenderItem m_render_item;
    std::optional<HitboxId> m_hitbox;
    // The rows rendered this frame, by index, with their origins once placed.
    std::vector<std::pair<std::size_t, AnyElement>> m_rows;
    std::vector<Point<Pixels>> m_origins;
};

VariableList variable_list(ElementId id, VariableListState state, VariableList::RenderItem render_item);

} // namespace gui
