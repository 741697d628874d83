// The quote line of a chart's toolbar row.
#include <kovex/features/native_chart/chart_quote_line.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>
#include <kovex/features/chart_trading/busy_labels.h>
#include <kovex/features/chart_trading/chart_trading_view.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

#include <algorithm>
#include <fmt/format.h>

namespace kovex::features::native_chart {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

// The last trade wins when it is set, and the plain last price stands in when it is not. With no
// last trade and a last of 101.5 the price is 101.5. Both can be empty, so callers must test the
// price before they read it. The change comes straight from the quote, whichever price was picked.
QuoteLineValues quote_line_values(core::Quote const& quote)
{
    return { quote.last_trade ? quote.last_trade : quote.last, quote.net_change };
}

// The symbol text is set in every case. Without a market or a stored quote the result holds the
// symbol alone, and the other texts stay empty for the caller to leave out.
QuoteLineTexts chart_quote_line_texts(NativeChartView const& view, gui::App& app)
{
    QuoteLineTexts texts { core::display_symbol(view.chart->symbol()), std::nullopt, std::nullopt, std::nullopt };
    if (!view.market)
        return texts;
    // The view's market observer redraws it when these values of the symbol's quote change.
    auto const stored = app::market_store_quote(view.market.read_untracked(app), view.chart->symbol());
    if (!stored)
        return texts;
    auto const values = quote_line_values(stored->quote);
    // Price and change are tested apart, so a quote that has just one of them still shows that
    // one.
    if (values.price)
        texts.price = core::format_grouped(*values.price, 2);
    if (values.change) {
        texts.change = core::format_grouped(*values.change, 2);
        // The raw number travels with its text, so the colour can follow the sign without parsing
        // the grouped text again.
        texts.change_value = values.change;
    }
    return texts;
}

gui::AnyElement chart_cell_quote_line(NativeChartView const& view, gui::App& app)
{
    auto const texts = chart_quote_line_texts(view, app);
    auto line = kit::row_box();
    line.id("native-chart-quote-line")
        .items_center()
        .gap(design_px(6))
        .p_x(design_px(6))
        .text_size(design_px(12))
        .whitespace_nowrap();
    line.child(gui::div().font_weight(600).text_color(theme_color(&ThemePalette::text, app)).child(texts.symbol));
    if (texts.price)
        line.child(gui::div().text_color(theme_color(&ThemePalette::text, app)).child(*texts.price));
    if (texts.change)
        line.child(gui::div()
                       .text_color(kit::rgb_to_hsla(kit::signed_change_color(texts.change_value, app)))
                       .child(*texts.change));
    return gui::AnyElement(std::move(line));
}

// A note needs three things in turn: trading on this view, a live order for the chart's symbol,
// and a busy label for that symbol. If one is lacking, there is no note.
std::optional<std::string> chart_busy_note_text(NativeChartView const& view)
{
    if (!view.trading)
        return std::nullopt;
    auto const& symbol = view.chart->symbol();
    // The comparison relies on the order in which OrderStatus declares its values: New and
    // whatever stands before it count as live. A status added ahead of New would count too.
    // Symbols match without regard to ASCII case, so "spy" and "SPY" are the same.
    bool const live = std::ranges::any_of(view.trading->built_orders, [&](core::OrderRecord const& order) {
        return order.status <= core::OrderStatus::New && core::ascii_lower(order.symbol) == core::ascii_lower(symbol);
    });
    if (!live)
        return std::nullopt;
    auto const label = chart_trading::symbol_busy_label(symbol);
    if (!label)
        return std::nullopt;
    return fmt::format("Working on {}\u2026", *label);
}

std::optional<gui::AnyElement> chart_cell_busy_note(NativeChartView const& view, gui::App& app)
{
    auto text = chart_busy_note_text(view);
    if (!text)
        return std::nullopt;
    return gui::AnyElement(std::move(gui::div()
                                         .id("native-chart-busy-note")
                                         .text_size(design_px(11))
                                         .whitespace_nowrap()
                                         .text_color(theme_color(&ThemePalette::text_muted, app))
                                         .child(std::move(*text))));
}

} // namespace kovex::features::native_chart
