// The write of canvas.json after a canvas change. A gesture's end, a burst of zoom clicks or a
// held key each change the canvas many times in a row; they are written once, at most 500 ms
// after the first change that found nothing pending (on the App's clock), with everything that
// changed until then, and cloud sync hears of that one write. A pending write is done at once
// when the program quits.
#pragma once

#include <kovex/features/main_view/main_view.h>

#include <gui/app.h>
#include <gui/executor.h>

#include <chrono>

namespace kovex::features {

inline constexpr gui::Duration canvas_save_delay = std::chrono::milliseconds(500);

// Asks for the write; nothing without the files.
void save_canvas_soon(MainView& view, gui::Context<MainView>& cx);
// Does a pending write now.
void flush_canvas_save(MainView& view, gui::App& app);

} // namespace kovex::features
