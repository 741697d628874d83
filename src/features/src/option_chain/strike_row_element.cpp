// The strike row element: the halves share what the strike cell leaves of the row; inside a
// half, cells that each grow alike from nothing and never go below their minimum width share it
// (calls from the strike outwards, so at its right end); texts sit at each cell's end before its
// padding, centred on the row's line.
#include <kovex/features/option_chain/strike_row_element.h>

#include <kovex/features/option_chain/leg_intent.h>
#include <kovex/features/shared/position_log_probe.h>

#include <gui/window.h>

#include <algorithm>
#include <span>

namespace kovex::features::option_chain {

namespace {

using gui::Bounds;
using gui::Pixels;

// The widths of cells that grow alike into `room` from their right padding, none below its
// minimum, as the header's padded cells do, so that every row's columns line up under the
// header's: a cell whose share would fall under its minimum keeps it, the rest share what is
// left. When the minimums alone fill the room every cell keeps its minimum.
void share_widths(std::span<StrikeRowCell const> cells, Pixels padding, Pixels room, std::span<Pixels> widths)
{
    Pixels minimums = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        widths[i] = std::max(cells[i].min_width, padding);
        minimums += widths[i];
    }
    if (minimums >= room)
        return;
    std::array<bool, strike_row_max_cells> frozen {};
    for (;;) {
        Pixels free = room;
        std::size_t growing = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (frozen[i]) {
                free -= cells[i].min_width;
            } else {
                free -= padding;
                ++growing;
            }
        }
        if (growing == 0)
            return;
        Pixels const share = free / static_cast<Pixels>(growing);
        bool changed = false;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (!frozen[i] && padding + share < cells[i].min_width) {
                frozen[i] = true;
                changed = true;
            }
        if (changed)
            continue;
        for (std::size_t i = 0; i < cells.size(); ++i)
            widths[i] = frozen[i] ? cells[i].min_width : padding + share;
        return;
    }
}

gui::Quad fill(Bounds bounds, gui::Hsla color, Pixels radius = 0)
{
    gui::Quad quad;
    quad.bounds = bounds;
    quad.background = gui::Fill { color };
    quad.corner_radii = gui::Corners<Pixels>::all(radius);
    return quad;
}

// The cell of the row's actions under the pointer that the event concerns.
struct ActionHit {
    gui::HitboxId hitbox;
    Bounds bounds;
    std::uint8_t action { 0 };
};

void hover_changed(StrikeRowInput const& input, StrikeRowAction const& action, Bounds bounds, bool hovered,
    gui::Window& window, gui::App& app)
{
    if (!input.tooltips)
        return;
    auto const& tips = *input.tooltips;
    if (hovered)
        *tips.state.read(app).bounds = bounds;
    kit::on_trigger_hover(kit::TooltipTrigger { tips.state, action.sell ? tips.sell : tips.buy }, hovered, window, app);
}

void clicked(StrikeRowInput const& input, StrikeRowAction const& action, gui::ClickEvent const& event, gui::App& app)
{
    auto const& contract = input.contracts[action.put ? 1 : 0];
    if (!contract || !input.names)
        return;
    auto intent = build_leg_intent(input.names->underlying, input.names->expiry_label, input.strike, *contract,
        action.put, action.sell, action.price);
    intent.repeat_click = !event.keyboard && event.click_count() >= 2;
    input.chain_view.update(
        app, [&](OptionChainView& v, gui::Context<OptionChainView>& vcx) { emit_leg(v, intent, vcx); });
}

} // namespace

StrikeRowElement::StrikeRowElement(StrikeRowLook look, std::array<StrikeRowHalf, 2> halves, StrikeRowStrike strike,
    std::shared_ptr<StrikeRowInput> input)
    : m_look(look)
    , m_halves(std::move(halves))
    , m_strike(std::move(strike))
    , m_input(std::move(input))
{
    w_full();
    h(gui::px(m_look.height));
}

gui::LayoutId StrikeRowElement::request_layout(gui::Window& window, gui::App&)
{
    // The hover of each action cell is carried from frame to frame as a div's hover style is,
    // under the cell's own id.
    for (std::size_t i = 0; i < m_input->action_count; ++i) {
        auto& action = m_actions[i];
        action.hitbox.reset();
        action.key = window.with_element_id(&*m_input->actions[i].id, [&] { return window.state_style_key(); });
        action.hovered = window.is_state_hovered(action.key);
    }
    auto const id = window.request_layout(resolve_style(window), {});
    // Each half clips what it paints to itself.
    window.describe_paint(id, 0, true);
    return id;
}

void StrikeRowElement::place_half(std::size_t side, Bounds half, gui::Window& window)
{
    auto const& cells = m_halves[side];
    std::array<Pixels, strike_row_max_cells> widths {};
    std::span<StrikeRowCell const> const list(cells.cells.data(), cells.count);
    share_widths(list, m_look.cell_padding_right, half.size.width, widths);
    Pixels total = 0;
    for (std::size_t i = 0; i < cells.count; ++i)
        total += widths[i];
    // Calls sit against the strike (the half's right end), puts against its left; the column
    // scroll moves calls right and puts left.
    Pixels x = side == cursor_calls_side ? half.right() - total + cells.offset : half.origin.x - cells.offset;
    auto& text_system = window.text_system();
    auto const& style = window.text_style();
    Pixels const font_size = window.font_size();
    for (std::size_t i = 0; i < cells.count; ++i) {
        auto& placed = m_placed[side][i];
        placed.bounds = { { x, half.origin.y }, { widths[i], half.size.height } };
        x += widths[i];
        placed.line.reset();
        auto const& cell = cells.cells[i];
        if (cell.text.empty() || !window.is_visible(intersect(placed.bounds, half)))
            continue;
        gui::TextRun run = style.to_run(cell.text.size());
        run.color = cell.color;
        placed.line.emplace(
            text_system.shape_line(cell.text, font_size, std::span(&run, 1)), std::vector<std::size_t> {});
    }
}

void StrikeRowElement::prepaint(Bounds bounds, gui::Window& window, gui::App&)
{
    window.with_text_style(style().text, [&] {
        m_line_height = bounds.size.height - 1;
        Pixels const inner = std::max(0.0f, bounds.size.width - 2 * m_look.padding_x);
        Pixels const half_width = std::max(0.0f, (inner - m_look.strike_width) / 2);
        Pixels const left = bounds.origin.x + m_look.padding_x;
        m_half_bounds[0] = { { left, bounds.origin.y }, { half_width, m_line_height } };
        m_strike_bounds = { { left + half_width, bounds.origin.y + (m_line_height - m_look.strike_height) / 2 },
            { m_look.strike_width, m_look.strike_height } };
        m_half_bounds[1]
            = { { left + half_width + m_look.strike_width, bounds.origin.y }, { half_width, m_line_height } };
        for (std::size_t side = 0; side < 2; ++side) {
            place_half(side, m_half_bounds[side], window);
            auto const& half = m_halves[side];
            m_half_hitboxes[side].reset();
            if (half.drag_id) {
                m_half_hitboxes[side] = window.insert_hitbox(m_half_bounds[side]).id;
                window.with_element_id(&*half.drag_id,
                    [&] { window.record_element(m_half_bounds[side], gui::detail::default_style(), {}); });
            }
            // The action cells lie in front of their half, cut to it; their centres are logged for
            // the end-to-end tests while that log is on.
            static std::string const log_target = "kovex::features::option_chain";
            bool const log_cells = position_logging(log_target);
            window.with_content_mask(m_half_bounds[side], [&] {
                for (std::size_t i = 0; i < half.count; ++i) {
                    auto const action = half.cells[i].action;
                    if (action < 0)
                        continue;
                    auto& state = m_actions[static_cast<std::size_t>(action)];
                    state.bounds = m_placed[side][i].bounds;
                    state.hitbox = window.insert_hitbox(state.bounds).id;
                    window.record_state_hitbox(state.key, *state.hitbox);
                    window.note_state_drawn(state.key, state.hovered);
                    auto const& id = *m_input->actions[static_cast<std::size_t>(action)].id;
                    if (log_cells && window.is_visible(intersect(state.bounds, m_half_bounds[side])))
                        log_position(log_target, "option chain " + id.to_string(), state.bounds.center());
                    window.with_element_id(&id, [&] {
                        window.record_element(
                            gui::intersect(state.bounds, m_half_bounds[side]), gui::detail::default_style(), {});
                    });
                }
            });
        }
        m_strike_line.reset();
        if (window.is_visible(m_strike_bounds)) {
            gui::TextStyle strike_style = window.text_style();
            strike_style.font_weight = m_strike.weight;
            gui::TextRun run = strike_style.to_run(m_strike.text.size());
            run.color = m_strike.color;
            m_strike_line.emplace(
                window.text_system().shape_line(m_strike.text, window.font_size(), std::span(&run, 1)),
                std::vector<std::size_t> {});
        }
    });
}

void StrikeRowElement::paint(Bounds bounds, gui::Window& window, gui::App&)
{
    // The row's rule along its bottom.
    gui::Quad rule;
    rule.bounds = bounds;
    rule.border_widths = { 0, 0, 1, 0 };
    rule.border_color = m_look.rule;
    window.paint_quad(std::move(rule));

    for (std::size_t side = 0; side < 2; ++side) {
        auto const& half = m_halves[side];
        auto const& half_bounds = m_half_bounds[side];
        if (half.background)
            window.paint_quad(fill(half_bounds, *half.background));
        window.with_content_mask(half_bounds, [&] {
            for (std::size_t i = 0; i < half.count; ++i) {
                auto const& cell = half.cells[i];
                auto const& placed = m_placed[side][i];
                if (cell.action >= 0) {
                    auto const& state = m_actions[static_cast<std::size_t>(cell.action)];
                    if (state.hovered) {
                        bool const sell = m_input->actions[static_cast<std::size_t>(cell.action)].sell;
                        window.paint_quad(
                            fill(placed.bounds, sell ? m_look.sell_hover : m_look.buy_hover, m_look.radius));
                    }
                }
                if (!placed.line)
                    continue;
                Pixels const room = std::max(0.0f, placed.bounds.size.width - m_look.cell_padding_right);
                placed.line->paint(placed.bounds.origin, m_line_height, gui::TextAlign::Right, room, window);
            }
        });
    }

    gui::Quad strike = fill(m_strike_bounds, m_strike.background, m_look.radius);
    strike.border_widths = { 1, 1, 1, 1 };
    strike.border_color = m_strike.border;
    window.paint_quad(std::move(strike));
    if (m_strike_line)
        m_strike_line->paint(m_strike_bounds.origin, m_strike_bounds.size.height, gui::TextAlign::Center,
            m_strike_bounds.size.width, window);

    // Input: the halves drag their contracts, the action cells stage legs and tell their action.
    for (std::size_t side = 0; side < 2; ++side) {
        auto const& hitbox = m_half_hitboxes[side];
        auto const& contract = m_input->contracts[side];
        if (!hitbox || !contract)
            continue;
        window.set_cursor_style(*hitbox, gui::CursorStyle::OpenHand);
        window.on_drag_start(*hitbox,
            [drag = ContractDrag { std::make_shared<std::string const>(*contract), m_input->underlying,
                 m_input->chain_id },
                origin = m_half_bounds[side].origin](gui::Point<Pixels> pointer, gui::Window& w, gui::App& a) {
                gui::Point<Pixels> const offset { pointer.x - origin.x, pointer.y - origin.y };
                return gui::Window::Drag { typeid(ContractDrag), std::make_shared<ContractDrag const>(drag),
                    gui::AnyView(contract_drag_preview(drag, offset, w, a)), offset };
            });
    }
    if (m_input->action_count == 0)
        return;
    std::array<ActionHit, 4> hits {};
    std::uint8_t count = 0;
    for (std::uint8_t i = 0; i < m_input->action_count; ++i) {
        if (!m_actions[i].hitbox)
            continue;
        window.set_cursor_style(*m_actions[i].hitbox, gui::CursorStyle::PointingHand);
        hits[count++] = { *m_actions[i].hitbox, m_actions[i].bounds, i };
    }
    window.on_mouse_event(gui::detail::make_frame_function<gui::MouseListener>(
        [input = m_input, hits, count](
            gui::MouseEvent const& event, gui::DispatchPhase phase, gui::Window& w, gui::App& app) {
            for (std::uint8_t i = 0; i < count; ++i) {
                auto const& hit = hits[i];
                auto const& action = input->actions[hit.action];
                bool const hovered = w.is_hovered(hit.hitbox);
                if (phase == gui::DispatchPhase::Capture) {
                    // Any event may bring the pointer over a cell or away from it.
                    if (hovered != w.was_hovered(hit.hitbox))
                        hover_changed(*input, action, hit.bounds, hovered, w, app);
                    continue;
                }
                if (!hovered)
                    continue;
                if (auto const* down = std::get_if<gui::MouseDownEvent>(&event)) {
                    if (down->button == gui::MouseButton::Left)
                        kit::hide_tooltip_now(app);
                    continue;
                }
                auto const* up = std::get_if<gui::MouseUpEvent>(&event);
                if (!up || up->button != gui::MouseButton::Left)
                    continue;
                // A click: released over the cell the press began on.
                auto const& pressed = w.pressed();
                if (!pressed
                    || std::find(pressed->hitboxes.begin(), pressed->hitboxes.end(), hit.hitbox)
                        == pressed->hitboxes.end())
                    continue;
                clicked(*input, action, gui::ClickEvent { pressed->event, *up, false }, app);
            }
        }));
}

} // namespace kovex::features::option_chain
