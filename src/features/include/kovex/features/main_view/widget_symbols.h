// The symbols the widgets keep with the layouts: each dock widget's symbol recorded in the dock
// layout as it changes, and, when the main view starts, the primary widgets back on their
// recorded symbols and each link group on the one symbol its members stored.
#pragma once

#include <kovex/features/main_view/main_view.h>
#include <kovex/features/main_view/widget_ref.h>

#include <gui/app.h>

#include <optional>
#include <string>

namespace kovex::features {

// Whether a dock widget of the kind records its symbol in the dock layout. The charts keep theirs
// in the chart state and the news widgets their symbol lists in the preferences; the others
// that show one symbol keep it here.
bool dock_records_symbol(core::PanelKind kind);

// Records the symbol the dock widget of `tab` shows now, without writing layout.json (as a new
// widget's starting symbol is recorded); whether the record changed.
bool note_dock_widget_symbol(MainView& view, core::TabId tab, gui::App& app);

// Records the symbol every dock widget that keeps one shows now, primary widgets and extra
// instances; writes layout.json when a record changed.
void record_dock_symbols(MainView& view, gui::App& app);

// The symbol the layouts hold for the widget: its record in the dock layout or the canvas
// layout, for a chart the one its chart state saved; none for a news widget.
std::optional<std::string> stored_widget_symbol(MainView const& view, WidgetRef const& ref);

// When the main view starts: every primary widget that records its symbol shows it again, and
// each link colour takes the symbol its members stored (shown members first), which its
// primary members show now and its other members when their views are made; what the primary
// widgets then show is their record.
void restore_widget_symbols(MainView& view, gui::App& app);

} // namespace kovex::features
