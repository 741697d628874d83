// A list whose rows all have the height of its first row: only the rows in view are rendered,
// laid out and painted, so its cost does not grow with the number of rows. It is a scroll
// container: the wheel over it moves its rows.
#pragma once

#include <gui/elements/div.h>
#include <gui/elements/styled_element.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gui {

enum class ScrollStrategy : std::uint8_t {
    // Scrolls as little as possible to bring the row into view.
    Nearest,
    Top,
    Center,
    // Near the middle, whole rows above it: the top row is never cut.
    CenterWholeRows,
};

// The scroll position of a uniform list, shared by the view that keeps it and the frame.
class UniformListScrollHandle {
public:
    UniformListScrollHandle();

    // The underlying scroll position: offset 0 at the start, negative when scrolled.
    ScrollHandle const& scroll() const { return m_scroll; }
    ScrollHandle& scroll() { return m_scroll; }
    // Applied at the next layout, when the row height is known.
    void scroll_to_item(std::size_t index, ScrollStrategy strategy = ScrollStrategy::Nearest);
    // The rows rendered by the last frame, first and one past the last.
    std::pair<std::size_t, std::size_t> visible_range() const;
    Pixels row_height() const;

    struct Shared {
        std::optional<std::pair<std::size_t, ScrollStrategy>> pending_scroll;
        std::pair<std::size_t, std::size_t> visible { 0, 0 };
        Pixels row_height { 0 };
    };
    std::shared_ptr<Shared> const& shared() const { return m_shared; }

private:
    ScrollHandle m_scroll;
    std::shared_ptr<Shared> m_shared;
};

class UniformList : public StyledElement<UniformList> {
public:
    // Renders the rows of the range [first, last).
    using RenderItems = std::function<std::vector<AnyElement>(std::size_t first, std::size_t last, Window&, App&)>;

    UniformList(ElementId id, std::size_t item_count, RenderItems render_items);

    GUI_SETTER(UniformList, track_scroll(UniformListScrollHandle handle), m_handle = std::move(handle));

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    void prepaint_rows(Bounds bounds, Window& window, App& app);
    void listen_to_wheel(HitboxId hitbox, Window& window) const;

    std::size_t m_count;
    RenderItems m_render_items;
    UniformListScrollHandle m_handle;
    std::optional<HitboxId> m_hitbox;
    Size<Pixels> m_item_size;
    std::size_t m_first { 0 };
    std::vector<AnyElement> m_items;
    std::vector<Point<Pixels>> m_origins;
};

UniformList uniform_list(ElementId id, std::size_t item_count, UniformList::RenderItems render_items);

} // namespace gui
