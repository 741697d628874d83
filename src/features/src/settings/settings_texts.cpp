// The settings page's texts and input rules.
#include <kovex/features/settings/settings_texts.h>

#include <kovex/app/shortcuts/shortcut_keys.h>
#include <kovex/core/format.h>
#include <kovex/core/text.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kovex::features::settings {

namespace {

bool all_ascii_digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole amount without a point, any other with exactly two decimals.
std::string amount_text(double amount)
{
    if (std::floor(amount) == amount)
        return core::format_opt_fixed(amount, 0);
    return core::format_opt_fixed(amount, 2);
}

constexpr std::string_view en_dash = "\u2013";

} // namespace

// Empty text passes, because all_of over nothing is true, so the field can be cleared while
// typing. Six digits cap the value at 999999, the same top that stepping the quantity clamps to.
bool accept_quantity_text(std::string_view text)
{
    return text.size() <= 6 && all_ascii_digits(text);
}

// Takes up to nine digits, then optionally a point and at most two more: "25000.50" passes,
// "1.234" does not. Either side of the point may be empty, so ".5" and a lone "." pass too. In
// "1.2." the fraction is "2.", whose second point is not a digit, so it fails.
bool accept_review_above_text(std::string_view text)
{
    auto const point = text.find('.');
    // Without a point, the count is npos and the whole text is taken.
    auto const whole = text.substr(0, point);
    if (whole.size() > 9 || !all_ascii_digits(whole))
        return false;
    if (point == std::string_view::npos)
        return true;
    auto const fraction = text.substr(point + 1);
    return fraction.size() <= 2 && all_ascii_digits(fraction);
}

std::string quantity_field_text(core::OrderDefaults const& defaults)
{
    return core::format_opt_fixed(core::order_defaults_quantity(defaults), 0);
}

std::string review_above_field_text(core::OrderDefaults const& defaults)
{
    return amount_text(core::order_defaults_review_above(defaults));
}

std::string account_initial(std::string_view title)
{
    auto const first = core::first_alphanumeric(title);
    // A title with no letter or digit, or an empty one, gives "?".
    return first ? core::unicode_upper(*first) : std::string("?");
}

std::vector<std::string> key_labels(std::span<std::string const> texts)
{
    std::vector<std::string> labels;
    labels.reserve(texts.size());
    for (auto const& text : texts)
        labels.push_back(text.empty() ? std::string(en_dash) : app::key_label_glyphs(text));
    return labels;
}

std::string focus_hint(FocusKeyLabels const& labels)
{
    std::array<std::string, 4> const texts { labels.left, labels.up, labels.right, labels.down };
    auto const directions = key_labels(texts);
    constexpr std::array<std::string_view, 4> arrows { "\u2190", "\u2191", "\u2192", "\u2193" };
    // Four arrow glyphs are joined tightly. One other label, such as a letter or the en dash of an
    // unbound direction, puts spaces between all four so they can be told apart.
    bool const all_arrows = std::all_of(directions.begin(), directions.end(),
        [&](std::string const& label) { return std::find(arrows.begin(), arrows.end(), label) != arrows.end(); });
    std::string joined;
    for (auto const& label : directions) {
        if (!joined.empty() && !all_arrows)
            joined += ' ';
        joined += label;
    }
    auto const key_or_unbound = [](std::string const& label) {
        return label.empty() ? std::string("(unbound)") : app::key_label_glyphs(label);
    };
    return fmt::format("Use {} to move between widgets, {} to lock in, {} to unlock.", joined,
        key_or_unbound(labels.lock), key_or_unbound(labels.unlock));
}

std::string version_line(update::SemVer const& version, std::string_view channel)
{
    return fmt::format("Kovex {} \u00B7 {} channel", update::semver_text(version), channel);
}

std::vector<AppBindingFacts> app_binding_facts(gui::Keymap const& keymap)
{
    std::vector<AppBindingFacts> facts;
    for (auto const& binding : keymap.bindings()) {
        AppBindingFacts fact;
        fact.keystroke_count = binding.keystrokes.size();
        // A sequence of several keys keeps its count but no keystroke, and conflicting_actions
        // passes over it.
        if (binding.keystrokes.size() == 1)
            fact.keystroke = binding.keystrokes.front();
        if (binding.context)
            fact.context = std::string(binding.context->text());
        fact.action = std::string(binding.action.name());
        facts.push_back(std::move(fact));
    }
    return facts;
}

std::vector<std::string> conflicting_actions(
    std::span<AppBindingFacts const> bindings, gui::Keystroke const& key, std::optional<std::string_view> row_context)
{
    // Contexts are matched as plain text, not evaluated. No context, "Root", or a "Kovex" prefix
    // without "Widget" in the text applies to each row; another context applies only if it equals
    // the row's own.
    auto const applies = [&](std::optional<std::string> const& context) {
        if (!context)
            return true;
        std::string_view const text = *context;
        if (text == "Root")
            return true;
        if (text.starts_with("Kovex") && text.find("Widget") == std::string_view::npos)
            return true;
        return row_context && text == *row_context;
    };
    std::vector<std::string> names;
    for (auto const& binding : bindings)
        if (binding.keystroke_count == 1 && binding.keystroke && *binding.keystroke == key && applies(binding.context))
            names.push_back(binding.action);
    return names;
}

} // namespace kovex::features::settings
