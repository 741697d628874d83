// The settings page's texts and input rules that depend on nothing but their arguments: the
// input filters and shown values of the order-default fields, the account initial, the widget
// focus hint, the version line and the key conflicts of a shortcut row.
#pragma once

#include <kovex/core/orders/order_defaults.h>
#include <kovex/update/semver.h>

#include <gui/input.h>
#include <gui/keymap.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::features::settings {

// At most 6 characters, every one an ASCII digit; the empty text too.
bool accept_quantity_text(std::string_view text);
// At most 9 ASCII digits before the first point and at most 2 after it; the empty text, a lone
// point and a point followed by digits too.
bool accept_review_above_text(std::string_view text);

// The default quantity in force as a whole number ("13" for a stored 12.6).
std::string quantity_field_text(core::OrderDefaults const& defaults);
// The review amount in force: a whole number when it has no fraction ("25000"), else with two
// decimals ("1500.50").
std::string review_above_field_text(core::OrderDefaults const& defaults);

// The avatar's letter: the first alphanumeric character, upper-cased with the full mapping
// ("ß" gives "SS"); "?" when there is none.
std::string account_initial(std::string_view title);

// The display labels of the six focus actions, in the order left, right, up, down, lock,
// unlock; empty for an unbound action.
struct FocusKeyLabels {
    std::string left;
    std::string right;
    std::string up;
    std::string down;
    std::string lock;
    std::string unlock;
};
// Each key text through key_label_glyphs; an empty one becomes an en dash.
std::vector<std::string> key_labels(std::span<std::string const> texts);
// "Use ←↑→↓ to move between widgets, ↵ to lock in, ⎋ to unlock."
std::string focus_hint(FocusKeyLabels const& labels);

// "Kovex 1.2.3 · stable channel".
std::string version_line(update::SemVer const& version, std::string_view channel);

// An application key binding as the conflict check reads it.
struct AppBindingFacts {
    std::size_t keystroke_count { 0 };
    std::optional<gui::Keystroke> keystroke;
    // The text of its context predicate; none without one.
    std::optional<std::string> context;
    std::string action;
};
std::vector<AppBindingFacts> app_binding_facts(gui::Keymap const& keymap);
// The names of the actions of the application bindings of exactly one keystroke equal to `key`
// that count in a row of the given key context (none for every widget but the order entry):
// bindings without a context, with "Root", with a context beginning with "Kovex" that does not
// mention "Widget", or with exactly the row's context.
std::vector<std::string> conflicting_actions(
    std::span<AppBindingFacts const> bindings, gui::Keystroke const& key, std::optional<std::string_view> row_context);

} // namespace kovex::features::settings
