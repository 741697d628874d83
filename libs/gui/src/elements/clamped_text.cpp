// The clamped text element: wraps its text at its width, keeps the first lines and ends the
// last kept one in an ellipsis when text was left out.
#include <gui/elements/clamped_text.h>

#include <gui/style.h>
#include <gui/window.h>

#include <algorithm>
#include <span>

namespace gui {

namespace {

// The visual lines of every paragraph, in order, each with the rest of the text after its start.
struct VisualLine {
    std::string text;
    std::size_t paragraph { 0 };
    std::size_t start { 0 };
};

std::vector<VisualLine> visual_lines(std::span<WrappedLine const> paragraphs)
{
    std::vector<VisualLine> lines;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        auto const& text = paragraphs[p].unwrapped().text();
        std::size_t start = 0;
        auto add = [&](std::size_t end) {
            auto piece = text.substr(start, end - start);
            while (!piece.empty() && piece.back() == ' ')
                piece.pop_back();
            lines.push_back({ std::move(piece), p, start });
            start = end;
        };
        for (auto const boundary : paragraphs[p].wrap_boundaries())
            add(boundary);
        add(text.size());
    }
    return lines;
}

} // namespace

std::vector<std::string> clamp_text_lines(TextSystem& text_system, std::string_view text, Pixels font_size,
    TextRun const& run, Pixels width, std::size_t max_lines)
{
    max_lines = std::max<std::size_t>(max_lines, 1);
    TextRun whole = run;
    whole.length = text.size();
    auto const paragraphs = text_system.shape_text(text, font_size, std::span(&whole, 1), width);
    auto lines = visual_lines(paragraphs);
    std::vector<std::string> kept;
    if (lines.size() <= max_lines) {
        for (auto& line : lines)
            kept.push_back(std::move(line.text));
        return kept;
    }
    for (std::size_t i = 0; i + 1 < max_lines; ++i)
        kept.push_back(std::move(lines[i].text));
    // The last kept line runs on through the rest of the text, paragraphs joined by spaces, and
    // is cut to the width; it always ends in the ellipsis, even when the rest would fit.
    auto const& last = lines[max_lines - 1];
    std::string rest = paragraphs[last.paragraph].unwrapped().text().substr(last.start);
    for (std::size_t p = last.paragraph + 1; p < paragraphs.size(); ++p)
        rest += " " + paragraphs[p].unwrapped().text();
    TextRun cut_run = run;
    cut_run.length = rest.size();
    std::string cut = text_system.truncate_line(rest, font_size, cut_run, width);
    if (cut == rest) {
        // Everything left fits on the line, yet lines were left out: the ellipsis still has to
        // show, so it replaces the end of the line when it does not fit after it.
        while (!cut.empty() && cut.back() == ' ')
            cut.pop_back();
        std::string with = cut + "\u2026";
        TextRun with_run = run;
        with_run.length = with.size();
        cut = text_system.truncate_line(with, font_size, with_run, width);
    }
    kept.push_back(std::move(cut));
    return kept;
}

struct ClampedText::State {
    std::string text;
    std::size_t max_lines { 1 };
    TextSystem* text_system { nullptr };
    TextStyle const* style { nullptr };
    Pixels font_size { 16 };
    Pixels line_height { 20 };
    std::vector<std::string> lines;
    std::vector<ShapedLine> shaped;

    TextRun run(std::size_t length) const { return style->to_run(length); }

    std::vector<std::string> clamp(Pixels width) const
    {
        return clamp_text_lines(*text_system, text, font_size, run(text.size()), width, max_lines);
    }

    MeasuredSize measure(Size<std::optional<float>> known, Size<AvailableSpace> available) const
    {
        std::optional<Pixels> width = known.width;
        if (!width && available.width.kind == AvailableSpace::Kind::Definite)
            width = available.width.value;
        MeasuredSize result;
        if (!width) {
            // Unbounded: one line per paragraph, as many as fit under the limit.
            TextRun const whole = run(text.size());
            auto const paragraphs = text_system->shape_text(text, font_size, std::span(&whole, 1), std::nullopt);
            Pixels widest = 0;
            for (auto const& p : paragraphs)
                widest = std::max(widest, p.unwrapped().width());
            result.size.width
                = available.width.kind == AvailableSpace::Kind::MinContent ? std::min(widest, font_size) : widest;
            result.size.height = line_height * static_cast<float>(std::min(paragraphs.size(), max_lines));
            return result;
        }
        result.size.width = *width;
        result.size.height = line_height * static_cast<float>(clamp(*width).size());
        return result;
    }
};

ClampedText::ClampedText(std::string text, std::size_t max_lines)
    : m_state(std::make_shared<State>())
{
    m_state->text = std::move(text);
    m_state->max_lines = std::max<std::size_t>(max_lines, 1);
}

LayoutId ClampedText::request_layout(Window& window, App&)
{
    m_state->text_system = &window.text_system();
    m_state->style = &window.text_style();
    m_state->font_size = window.font_size();
    m_state->line_height = window.line_height();
    m_state->lines.clear();
    m_state->shaped.clear();
    auto const id = window.request_measured_layout(
        [state = m_state.get()](Size<std::optional<float>> known, Size<AvailableSpace> available) {
            return state->measure(known, available);
        },
        m_state);
    window.describe_paint(id, m_state->font_size, false);
    return id;
}

void ClampedText::prepaint(Bounds bounds, Window&, App&)
{
    State& state = *m_state;
    if (!state.text_system)
        return;
    state.lines = state.clamp(bounds.size.width);
    state.shaped.clear();
    for (auto const& line : state.lines) {
        TextRun const run = state.run(line.size());
        state.shaped.push_back(state.text_system->shape_line(line, state.font_size, std::span(&run, 1)));
    }
}

void ClampedText::paint(Bounds bounds, Window& window, App&)
{
    State const& state = *m_state;
    Point<Pixels> origin = bounds.origin;
    for (auto const& line : state.shaped) {
        WrappedLine(line, {}).paint(origin, state.line_height, state.style->text_align, bounds.size.width, window);
        origin.y += state.line_height;
    }
}

std::vector<std::string> const& ClampedText::painted_lines() const
{
    return m_state->lines;
}

ClampedText clamped_text(std::string text, std::size_t max_lines)
{
    return ClampedText(std::move(text), max_lines);
}

} // namespace gui
