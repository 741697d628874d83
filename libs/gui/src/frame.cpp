// Resetting a frame for the next one, and the lookups of what it recorded.
#include "frame.h"

#include <algorithm>

namespace gui::detail {

PaintContext::PaintContext()
{
    reset_styles();
}

TextStyle& PaintContext::store_text_style(TextStyle const& style)
{
    if (text_styles_stored == text_style_storage.size())
        text_style_storage.push_back(std::make_unique<TextStyle>(style));
    else
        *text_style_storage[text_styles_stored] = style;
    return *text_style_storage[text_styles_stored++];
}

Style& PaintContext::store_default_style()
{
    // Copied over, a slot keeps the storage of what it held.
    static Style const defaults;
    if (styles_stored == style_storage.size())
        style_storage.push_back(std::make_unique<Style>());
    else
        *style_storage[styles_stored] = defaults;
    return *style_storage[styles_stored++];
}

void PaintContext::reset_styles()
{
    styles_stored = 0;
    text_styles_stored = 0;
    state_ordinals.clear();
    groups.clear();
    text_styles.clear();
    text_styles.push_back(&store_text_style(TextStyle {}));
}

std::size_t path_hash_add(std::size_t seed, ElementId const& part)
{
    return seed ^ (part.hash() + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t path_prefix_hash(std::span<ElementId const> parts)
{
    std::size_t seed = path_hash_start;
    for (auto const& part : parts)
        seed = path_hash_add(seed, part);
    return seed;
}

namespace {

// A node's list longer than this gives its storage back when emptied, rather than every spare
// node growing, frame by frame, to the longest list any node of the window once had.
constexpr std::size_t kept_list_capacity = 8;

template<typename T>
void empty_list(std::vector<T>& list)
{
    list.clear();
    if (list.capacity() > kept_list_capacity)
        list.shrink_to_fit();
}

} // namespace

void Frame::clear()
{
    scene.clear();
    hitboxes.clear();
    next_hitbox = 1;
    under_mouse.clear();
    under_mouse_at.reset();
    // The storage kept for the next frame is what this one used: the slots and nodes a larger
    // frame before it left go now, so a window that once showed much does not hold it for good.
    rendered.resize(std::min(rendered.size(), rendered_count));
    if (rendered.capacity() > 2 * rendered.size())
        rendered.shrink_to_fit();
    rendered_count = 0;
    element_states.clear();
    hidden_below.clear();
    spare_dispatch.clear();
    for (auto& node : dispatch) {
        node.context.reset();
        node.focus.reset();
        node.reveal_anchor.reset();
        node.tab_index.reset();
        empty_list(node.key_listeners);
        empty_list(node.key_up_listeners);
        empty_list(node.action_listeners);
        empty_list(node.click_listeners);
        node.bounds = {};
        node.scroller.reset();
        spare_dispatch.push_back(std::move(node));
    }
    dispatch.clear();
    mouse_listeners.clear();
    focus_on_press.clear();
    cursor_styles.clear();
    window_drag_areas.clear();
    web_views.clear();
    web_view_occluders.clear();
    state_hitboxes.clear();
    state_drawn.clear();
    focus_visible_styles = false;
    drag_starts.clear();
    drop_targets.clear();
    input_handlers.clear();
    focused_prefixes.clear();
    deferred.clear();
    accessed.clear();
    timings = {};
    animation_frame_requested = false;
}

namespace {

bool ends_with(RenderedElement const& element, ElementId const& id)
{
    return !element.id.path.empty() && element.id.path.back() == id;
}

} // namespace

DispatchNode& Frame::add_dispatch_node(std::size_t parent)
{
    if (spare_dispatch.empty()) {
        dispatch.emplace_back();
    } else {
        dispatch.push_back(std::move(spare_dispatch.back()));
        spare_dispatch.pop_back();
    }
    auto& node = dispatch.back();
    node.parent = parent;
    return node;
}

RenderedElement& Frame::add_rendered()
{
    if (rendered_count == rendered.size())
        rendered.emplace_back();
    return rendered[rendered_count++];
}

RenderedElement const* Frame::find_rendered(ElementId const& id) const
{
    for (auto const& element : rendered_elements()) {
        if (ends_with(element, id))
            return &element;
    }
    return nullptr;
}

std::vector<RenderedElement const*> Frame::find_all_rendered(ElementId const& id) const
{
    std::vector<RenderedElement const*> found;
    for (auto const& element : rendered_elements()) {
        if (ends_with(element, id))
            found.push_back(&element);
    }
    return found;
}

} // namespace gui::detail
