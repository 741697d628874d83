// Drawing the trade overlay over a chart's main pane.
#include <kovex/features/chart_trading/trade_overlay.h>

namespace kovex::features::chart_trading {

namespace {

// Turns the overlay's state into draw commands on the overlay layer: a mark for the selected
// price, a chip for each exit that can be added, and a tag for a line being moved. Each piece is
// placed through price_to_y and left out when that gives no position. Later commands follow
// earlier ones in the list.
inline constexpr chart::Rgba white { 1, 1, 1, 1 };
inline constexpr double chip_width = 26;
inline constexpr double chip_height = 16;
inline constexpr double tag_font = 11;
inline constexpr double tag_padding = 6;
inline constexpr double tag_height = 18;

void add(chart::DisplayList& list, chart::DrawCommand command)
{
    list.push_back(chart::DisplayItem { chart::layer_overlay, std::move(command) });
}

} // namespace

chart::DisplayList order_line_draw_commands(
    PaneGeometry const& pane, ChartTradeOverlay const& overlay, chart::TextMeasurer const& measurer)
{
    chart::DisplayList list;
    if (overlay.selection)
        if (auto const y = price_to_y(pane, *overlay.selection))
            add(list, chart::FillRect { 1, overlay.selection_colour, pane.left + 1, *y - 5, 4, 10 });
    auto const right = pane.left + pane.width;
    for (auto const& chip : overlay.chips) {
        auto const y = price_to_y(pane, chip.price);
        if (!y)
            continue;
        bool const take_profit = chip.kind == ChartExitKind::TakeProfit;
        // Stop-loss chips sit in the right column and take-profit chips 30 further left. With the
        // right edge at 500, SL spans 466 to 492 and TP 436 to 462, so the two leave a gap of 4 at
        // the same price.
        auto const x = right - 34 - (take_profit ? 30.0 : 0.0);
        add(list, chart::FillRect { 3, chip.colour, x, *y - chip_height / 2, chip_width, chip_height });
        add(list,
            chart::Text { chart::VAlign::Middle, chart::HAlign::Center, x + chip_width / 2, *y, 10, 600, white,
                take_profit ? "TP" : "SL" });
    }
    if (overlay.moving)
        if (auto const y = price_to_y(pane, overlay.moving->price)) {
            auto const price = format_line_price(overlay.moving->price);
            auto const text = overlay.moving->text.empty() ? price : overlay.moving->text + "  " + price;
            // Measured at the size and weight the text is drawn with below; if one changes without
            // the other, the background no longer fits the words.
            auto const width = measurer.measure(text, tag_font, 600) + 2 * tag_padding;
            auto const x = pane.left + 8;
            add(list, chart::FillRect { 3, overlay.moving->colour, x, *y - tag_height / 2, width, tag_height });
            add(list,
                chart::Text {
                    chart::VAlign::Middle, chart::HAlign::Left, x + tag_padding, *y, tag_font, 600, white, text });
        }
    return list;
}

} // namespace kovex::features::chart_trading
