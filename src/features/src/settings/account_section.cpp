// The Account section: who is signed in, the trading accounts with the active one marked, and
// the active account's balances.
#include <kovex/features/settings/settings_blocks.h>
#include <kovex/features/settings/settings_texts.h>
#include <kovex/features/settings/settings_view.h>

#include <kovex/core/format.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/chips.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <string>

namespace kovex::features::settings {

namespace {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// Lays out the avatar, two lines of text and, when the login has a role, a badge at the end of the
// row.
gui::Div identity_card(SettingsView const& view, gui::App& app)
{
    // The same text feeds the name line and the avatar's initial, so without an email both fall
    // back to "Signed in" together.
    auto const title = view.email ? *view.email : std::string("Signed in");
    auto avatar = gui::div();
    // A radius far above half the 40-wide box turns it into a circle, and flex_none keeps a long
    // name from squeezing it into an oval.
    avatar.flex()
        .size(design_px(40))
        .flex_none()
        .rounded(gui::px(9999))
        .items_center()
        .justify_center()
        .bg(theme_color(&ThemePalette::hover_bg, app))
        .border(gui::px(1))
        .border_color(theme_color(&ThemePalette::border, app))
        .text_size(design_px(16))
        .font_weight(600)
        .text_color(theme_color(&ThemePalette::text, app))
        .child(account_initial(title));
    auto names = kit::column_box();
    // A flex item does not normally shrink below its content. The zero minimum allows it, so a
    // long email ends in an ellipsis instead of pushing the role badge out.
    names.flex_1().min_w(gui::px(0)).gap(design_px(2));
    names.child(gui::div()
                    .text_size(design_px(14))
                    .font_weight(500)
                    .text_color(theme_color(&ThemePalette::text, app))
                    .whitespace_nowrap()
                    .overflow_hidden()
                    .text_ellipsis()
                    .child(title));
    names.child(gui::div()
                    .text_size(design_px(12))
                    .text_color(theme_color(&ThemePalette::text_muted, app))
                    .child(std::string("Signed in on this PC")));
    auto row = kit::row_box();
    row.w_full().gap(design_px(12)).p(design_px(16));
    row.child(std::move(avatar));
    row.child(std::move(names));
    if (view.role)
        row.child(kit::tone_badge(*view.role, kit::Tone::Neutral, app));
    return settings_card(std::move(row), app);
}

// Lists the balance as label and value rows, in the order of the calls below. Missing fields drop
// their row, apart from the account value.
gui::Div balances_column(core::AccountBalance const& balance, gui::App& app)
{
    auto column = kit::column_box();
    column.w_full().p_x(design_px(16)).p_y(design_px(10)).gap(design_px(2));
    // Captures `column` by reference, and the two helpers below go through it, so all rows get the
    // same look and land in call order.
    auto const add = [&](std::string label, std::string value) {
        column.child(kit::stat_row(std::move(label), std::move(value), kit::Tone::Neutral, app));
    };
    auto const add_text = [&](std::string label, std::optional<std::string> const& value) {
        if (value)
            add(std::move(label), *value);
    };
    // Tests for a missing value and not for zero, so a buying power of 0 still gets its row.
    auto const add_amount = [&](std::string label, std::optional<double> value) {
        if (value)
            add(std::move(label), core::format_grouped(*value, 2));
    };
    add_text("Account Number", balance.account_number);
    add_text("Account Type", balance.account_type);
    add_text("Options Level", balance.options_level);
    // Always added, with a dash when the total is missing, so the card is never empty even if the
    // feed has sent none of the fields.
    add("Account Value", balance.total_equity ? core::format_grouped(*balance.total_equity, 2) : "\u2014");
    add_amount("Funds Available For Trading", balance.sma_credit_remaining);
    add_amount("Stock Buying Power", balance.stock_buying_power);
    add_amount("Option Buying Power", balance.option_buying_power);
    return column;
}

} // namespace

// Makes one clickable row per account, in the order given. Clicking a row only emits an event; the
// mark moves when the view is drawn again with another `selected`.
std::vector<gui::AnyElement> build_account_rows(std::vector<core::AccountListEntry> const& accounts,
    std::optional<std::string> const& selected, gui::WeakEntity<SettingsView> const& weak, gui::Hsla highlight,
    gui::Window& window, gui::App& app)
{
    std::vector<gui::AnyElement> rows;
    for (auto const& entry : accounts) {
        // With no selection no row is active. The comparison uses the id, so two accounts with the
        // same label are still told apart.
        bool const active = selected && *selected == entry.id;
        // Built from the account's id, so a row keeps its element identity when the label changes
        // or the list is reordered. The ids must differ within the list.
        auto const id = gui::ElementId("settings-acct-" + entry.id);
        auto row = kit::row_box();
        // The border has zero alpha: it takes up its pixel of layout without being seen, so giving
        // it a color later would not shift the row's content.
        row.id(id)
            .w_full()
            .gap(design_px(12))
            .p_x(design_px(16))
            .p_y(design_px(10))
            .border(gui::px(1))
            .border_color(gui::Hsla { 0, 0, 0, 0 });
        // The active row has no hover color, as it is already chosen, though it still gets the
        // click handler below.
        if (!active)
            row.hover(gui::styled().bg(theme_color(&ThemePalette::hover_bg, app)));
        row.child(settings_radio_mark(active, app));
        // Takes the space between the radio mark and the badge, and may shrink to nothing so that
        // a long label is cut rather than the badge.
        row.child(gui::div()
                      .flex_1()
                      .min_w(gui::px(0))
                      .whitespace_nowrap()
                      .overflow_hidden()
                      .text_ellipsis()
                      .text_size(design_px(13))
                      .font_weight(500)
                      .text_color(theme_color(&ThemePalette::text, app))
                      .child(entry.label));
        if (active)
            row.child(kit::tone_badge("Active", kit::Tone::Positive, app));
        // The label is copied into the handler, because `entry` refers to a list that may be
        // replaced before the click. The view is held weakly, so a row's handler does not keep it
        // alive.
        auto handler = settings_click([weak, label = entry.label](gui::Window&, gui::App& a) {
            weak.update(a, [&](SettingsView&, gui::Context<SettingsView>& cx) {
                cx.emit(app::SettingsEvent { app::settings_event::SelectAccount { label } });
            });
        });
        // The row and handler are moved away here; `id` is passed again because the wrapper takes
        // it separately from the row.
        rows.push_back(clickable_settings_row(std::move(row), id, highlight, std::move(handler), window, app));
    }
    return rows;
}

// Builds the whole section anew from the view and the balance store on each call. Nothing is kept
// between calls, so a change shows up with the next render.
gui::AnyElement render_account_section(SettingsView& view, gui::Window& window, gui::Context<SettingsView>& cx)
{
    auto& app = cx.app();
    auto const highlight = theme_color(&ThemePalette::focus_ring, app);

    auto accounts = kit::column_box();
    accounts.w_full().gap(design_px(12));
    accounts.child(
        settings_section_header("Trading account", "Switches every panel in the terminal to the chosen account.", app));
    std::vector<gui::AnyElement> rows;
    // The placeholder goes in as an ordinary row, so the empty list still has its card and header.
    if (view.accounts.empty())
        rows.push_back(settings_placeholder_row("No trading accounts on this login.", app));
    else
        rows = build_account_rows(view.accounts, view.selected_account_id, cx.weak_entity(), highlight, window, app);
    accounts.child(settings_list_card_body(std::move(rows), app));

    auto balances = kit::column_box();
    balances.w_full().gap(design_px(12));
    balances.child(settings_section_header("Balances", std::nullopt, app));
    // Takes a copy, so the balance stays valid while `app` is passed on as mutable below.
    auto const balance = view.services.balance_store.read(app).balance;
    // No balance yet is a normal state until the feed answers, so the card shows a waiting text
    // and the section keeps its layout.
    if (balance)
        balances.child(settings_card(balances_column(*balance, app), app));
    else
        balances.child(settings_card(settings_placeholder_row("Waiting for the account feed\u2026", app), app));

    auto section = kit::column_box();
    section.w_full().gap(design_px(24));
    section.child(identity_card(view, app));
    section.child(std::move(accounts));
    section.child(std::move(balances));
    section.child(settings_note("Sign out ends the session on this machine and clears the saved login.", app));
    return section;
}

} // namespace kovex::features::settings
