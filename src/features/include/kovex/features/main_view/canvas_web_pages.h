// What the free canvas hands the web pages of its widgets (chart and live-TV pages): its zoom
// and hand tool every frame, and its wheel pan while one lasts; and which pages' gestures may
// move it.
#pragma once

#include <kovex/features/main_view/canvas_widget.h>
#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>

namespace kovex::features {

// Each frame of the canvas: the chart or TV page of every canvas window that is not in a
// pop-out window gets the canvas zoom and the hand tool.
void place_canvas_web_pages(MainView const& view, gui::App& app);
// A chart page about to move into a pop-out window: zoom 1 and no hand tool.
void release_chart_page_from_canvas(CanvasWidget const& widget, gui::App& app);
// The canvas began or ended a wheel pan: every chart and TV page hears of it.
void broadcast_canvas_pan(MainView const& view, bool on, gui::App& app);
// A page in its own pop-out window (or on its way there) lies over no canvas: its gestures
// leave the canvas alone.
bool page_gestures_reach_canvas(MainView const& view, WidgetRef const& ref);

} // namespace kovex::features
