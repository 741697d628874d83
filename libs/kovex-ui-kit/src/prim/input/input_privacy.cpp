// What a field that keeps its text private leaves of it: layouts whose text and lines are wiped
// where they lie once nothing holds them, and a wipe of the last one when the field lets go.
#include <kovex/kit/prim/input/input_layout.h>

#include <kovex/core/secret_text.h>

#include <utility>

namespace kovex::kit {

namespace {

// The text and the layout are made non-const here; others hold them as const only.
void wipe_in_place(std::string const& text)
{
    core::wipe_text(const_cast<std::string&>(text));
}

void wipe_lines(InputLayout const& layout)
{
    // A secret shown in the clear has its characters in the shaped lines too.
    for (auto& line : const_cast<InputLayout&>(layout).lines)
        line.shaped.wipe_text();
}

void wipe_and_delete_text(std::string const* text)
{
    wipe_in_place(*text);
    delete text;
}

void wipe_and_delete_layout(InputLayout* layout)
{
    wipe_lines(*layout);
    delete layout;
}

} // namespace

std::shared_ptr<InputLayout> new_input_layout(InputState const& state)
{
    if (!keeps_text_private(state)) {
        auto layout = std::make_shared<InputLayout>();
        layout->text = std::make_shared<std::string>(state.text);
        return layout;
    }
    auto layout = std::shared_ptr<InputLayout>(new InputLayout, wipe_and_delete_layout);
    layout->text = std::shared_ptr<std::string const>(new std::string(state.text), wipe_and_delete_text);
    return layout;
}

void forget_input_layout(InputState& state)
{
    auto const layout = std::exchange(state.last_layout, nullptr);
    if (!layout)
        return;
    if (layout->text)
        wipe_in_place(*layout->text);
    wipe_lines(*layout);
}

} // namespace kovex::kit
