// The account details widget's shortcuts over its range and its scrolled cards.
#include <kovex/features/account_details/account_details_shortcuts.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>

namespace kovex::features {

namespace {

constexpr gui::Pixels scroll_step = 48;

constexpr std::array<std::string_view, 6> range_actions { "range_1d", "range_1w", "range_1m", "range_3m", "range_1y",
    "range_all" };

bool select_range(AccountDetailsView& view, std::size_t index, gui::Context<AccountDetailsView>& cx)
{
    if (view.selected_range == index)
        return false;
    view.selected_range = index;
    cx.notify();
    return true;
}

// Below this a move counts as none (the float epsilon).
constexpr gui::Pixels least_move = 1.1920929e-7F;

// Moves the cards by `delta` (up is positive), kept within the content; a move too small to
// count leaves the offset as it was and is not handled.
bool scroll_by(AccountDetailsView& view, gui::Pixels delta, gui::Context<AccountDetailsView>& cx)
{
    auto const before = view.details_scroll.offset();
    view.details_scroll.set_offset({ before.x, before.y + delta });
    if (std::abs(view.details_scroll.offset().y - before.y) < least_move) {
        view.details_scroll.set_offset(before);
        return false;
    }
    cx.notify();
    return true;
}

gui::Pixels page_step(AccountDetailsView const& view)
{
    return std::max(view.details_scroll.viewport_size().height, scroll_step);
}

} // namespace

bool handle_account_details_shortcut(
    AccountDetailsView& view, std::string_view action, gui::Context<AccountDetailsView>& cx)
{
    if (auto const found = std::ranges::find(range_actions, action); found != range_actions.end())
        return select_range(view, static_cast<std::size_t>(found - range_actions.begin()), cx);
    if (action == "range_next")
        return select_range(view, std::min<std::size_t>(view.selected_range + 1, range_actions.size() - 1), cx);
    if (action == "range_prev")
        return select_range(view, view.selected_range == 0 ? 0 : view.selected_range - 1, cx);
    if (action == "scroll_up")
        return scroll_by(view, scroll_step, cx);
    if (action == "scroll_down")
        return scroll_by(view, -scroll_step, cx);
    if (action == "page_up")
        return scroll_by(view, page_step(view), cx);
    if (action == "page_down")
        return scroll_by(view, -page_step(view), cx);
    if (action == "copy_account_number") {
        auto const& balance = view.stores.balances.read(cx.app()).balance;
        if (!balance || !balance->account_number)
            return false;
        cx.app().write_to_clipboard(*balance->account_number);
        return true;
    }
    return false;
}

} // namespace kovex::features
