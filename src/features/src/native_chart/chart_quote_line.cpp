// The quote line of a chart's toolbar row.
#include <kovex/features/native_chart/chart_quote_line.h>

#include <kovex/core/format.h>
#include <kovex/core/option_symbol.h>
#include <kovex/kit/flex.h>
#include <kovex/kit/prim/styled_rows.h>
#include <kovex/kit/prim/value_colors.h>
#include <kovex/kit/theme/theme_palette.h>
#include <kovex/kit/tokens/tokens.h>

#include <gui/elements/div.h>

namespace kovex::features::native_chart {

using kit::design_px;
using kit::theme_color;
using kit::ThemePalette;

QuoteLineTexts chart_quote_line_texts(NativeChartView const& view, gui::App& app)
{
    QuoteLineTexts texts { core::display_symbol(view.chart->symbol()), std::nullopt, std::nullopt, std::nullopt };
    if (!view.market)
        return texts;
    auto const stored = app::market_store_quote(view.market.read(app), view.chart->symbol());
    if (!stored)
        return texts;
    auto const& quote = stored->quote;
    if (auto const price = quote.last_trade ? quote.last_trade : quote.last)
        texts.price = core::format_grouped(*price, 2);
    if (quote.net_change) {
        texts.change = core::format_grouped(*quote.net_change, 2);
        texts.change_value = quote.net_change;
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

} // namespace kovex::features::native_chart
