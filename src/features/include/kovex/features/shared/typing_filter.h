// The typing filter of a number (or symbol) field and what its view says when it refuses an edit.
// The kit's text state asks its validator about every edit and refuses silently;
// the filter installed here is that validator, and it keeps the reason of its last refusal for
// the field's view to show at the field for as long as the text typed after it is the field's:
// until the text is cleared, pasted over or written by the program, or the field is left (the
// kit's typing run).
#pragma once

#include <kovex/core/typing_filter.h>
#include <kovex/kit/prim/input/input_state.h>

#include <gui/app.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kovex::features {

// The last refusal of a field's filter.
struct TypingRefusal {
    // Empty while there is nothing to say.
    std::string reason;
};

// A field's filter: `accept` is the Part's filter of the field; `reason` says why it refused a
// text, for a keystroke or for a paste.
struct TypingFilter {
    std::function<bool(std::string_view)> accept;
    std::function<std::string(std::string_view candidate, bool pasted)> reason;
    std::shared_ptr<TypingRefusal> refusal { std::make_shared<TypingRefusal>() };
    // The field's entity, told to redraw when a refusal is to be said (the kit's refusal itself
    // changes nothing and tells nobody).
    std::optional<gui::EntityId> field;

    // The kit's validator: the filter's answer, the reason kept when it says no.
    bool operator()(std::string_view candidate, gui::App& app) const;
};

// A filter whose reasons are those of `rule` (core::number_text_refusal); `accept` is the Part's
// filter, which the rule describes.
TypingFilter number_typing_filter(std::function<bool(std::string_view)> accept, core::NumberTextRule rule);

// The state with the filter as its validator; `cx` is the field's own entity being made.
kit::InputState with_typing_filter(kit::InputState state, TypingFilter filter, gui::Context<kit::InputState>& cx);

// Whether an edit that pasted `candidate` over part of a field: the clipboard holds more than one
// character and the candidate holds them (as the field would write them).
bool looks_pasted(std::string_view candidate, gui::App& app);

// Why the field's filter refused an edit of the text being typed, so that a text that differs from
// the keys pressed never shows without it; none once the text's typing run is over (the reason is
// then forgotten).
std::optional<std::string> typing_refusal(kit::InputState const& state);
std::optional<std::string> typing_refusal(gui::Entity<kit::InputState> const& field, gui::App& app);

} // namespace kovex::features
