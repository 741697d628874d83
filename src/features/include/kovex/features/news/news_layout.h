// The news widget as a whole: the header above, then the list and the reader beside each other
// when the widget is wide, or one of them when it is narrow; the list pane with its skeleton,
// its empty and error states and the pill back to the newest stories.
#pragma once

#include <kovex/features/news/news_view.h>

#include <gui/element.h>
#include <gui/elements/div.h>
#include <gui/window.h>

#include <memory>
#include <string>

namespace kovex::features::news {

inline constexpr float news_reference_rem = 14;
inline constexpr float news_wide_min_width = 620;

// The painted width at the kit's 14 px rem.
float news_effective_width(float painted_width, float rem_size);
// Whether the list and the reader stand side by side; an unmeasured width (0) counts as wide.
bool news_layout_is_wide(float effective_width);
// The list pane's width in the wide layout, px at the kit's rem.
float news_list_pane_width(float effective_width);

// An invisible full-size child that stores its painted width in the cell and renders the view
// again when the width moved by more than half a pixel.
gui::AnyElement news_width_probe(std::shared_ptr<float> cell, gui::WeakEntity<NewsView> view);

// The pulse of the loading skeletons over one 1.4 s cycle: between 0.45 and 1.
float news_skeleton_opacity(float progress);
gui::Div news_skeleton_bar(float width_fraction, float height_px, gui::App& app);
// Pulses the column under the animation id while it is drawn.
gui::AnyElement pulsing(gui::Div column, std::string animation_id);

// "3 new stories", "1 new story".
std::string news_jump_pill_text(std::uint64_t count);

gui::AnyElement render_news_view(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx);
gui::AnyElement news_list_pane(NewsView& view, gui::Window& window, gui::Context<NewsView>& cx);

} // namespace kovex::features::news
