// The typing filter of a field and the reason of its last refusal.
#include <kovex/features/shared/typing_filter.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace kovex::features {

namespace {

TypingFilter const* filter_of(kit::InputState const& state)
{
    return state.validator ? state.validator.target<TypingFilter>() : nullptr;
}

std::string ascii_upper(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

bool TypingFilter::operator()(std::string_view candidate, gui::App& app) const
{
    if (!accept || accept(candidate))
        return true;
    // The kit may still let the edit through (the field already holds a text the filter refuses);
    // the reason is said only of an edit the kit refused in the current typing run.
    refusal->reason = reason ? reason(candidate, looks_pasted(candidate, app)) : std::string();
    if (field)
        app.notify(*field);
    return false;
}

TypingFilter number_typing_filter(std::function<bool(std::string_view)> accept, core::NumberTextRule rule)
{
    TypingFilter filter;
    filter.accept = std::move(accept);
    filter.reason = [rule](std::string_view candidate, bool pasted) {
        auto const fault = core::number_text_fault(rule, candidate).value_or(core::NumberTextFault::NotDigits);
        return core::number_text_refusal(fault, rule, pasted);
    };
    return filter;
}

kit::InputState with_typing_filter(kit::InputState state, TypingFilter filter, gui::Context<kit::InputState>& cx)
{
    filter.field = cx.entity_id();
    state.validator = std::move(filter);
    return state;
}

bool looks_pasted(std::string_view candidate, gui::App& app)
{
    auto const clipboard = app.read_from_clipboard();
    if (!clipboard || clipboard->size() < 2)
        return false;
    auto const pasted = ascii_upper(kit::normalize_newlines(*clipboard, false));
    return ascii_upper(std::string(candidate)).find(pasted) != std::string::npos;
}

std::optional<std::string> typing_refusal(kit::InputState const& state)
{
    auto const* filter = filter_of(state);
    if (!filter || filter->refusal->reason.empty())
        return std::nullopt;
    if (!kit::refused_in_typing_run(state)) {
        filter->refusal->reason.clear();
        return std::nullopt;
    }
    return filter->refusal->reason;
}

std::optional<std::string> typing_refusal(gui::Entity<kit::InputState> const& field, gui::App& app)
{
    return typing_refusal(field.read(app));
}

} // namespace kovex::features
