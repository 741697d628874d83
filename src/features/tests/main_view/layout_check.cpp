/*
 * Reads a painted frame back into texts with boxes and looks for layout faults in them and in the
 * bounds of elements. GlyphReader shapes known characters once to learn which glyph draws which;
 * drawn_texts uses that table to turn the scene's glyph runs into DrawnText entries, which the
 * text checks compare with clips, window, cells and one another. The entries hold indices into the
 * scene's paint order, so they must be checked against the frame they were read from and read
 * again after a redraw. The checks return their faults as lines, and expect_no_faults turns those
 * into test failures.
 */
#include "layout_check.h"

#include <gui/snapshot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string_view>

namespace kovex::features::testing {
namespace {

// Faults the check finds whose fixes are still to come: a case whose name holds `where` passes
// while its fault holds `fault`, and the fault is printed. Remove an entry once its fix lands.
struct KnownFinding {
    std::string_view where;
    std::string_view fault;
};
constexpr std::array<KnownFinding, 1> known_findings { {
    // The ladder's quantity field gives way to its presets on a laptop's screen: a quantity of 7
    // digits scrolls in it.
    { "ladder-refused-qty-1280x720", "\"1000000\" (" },
} };

// Both fields match as substrings, so a shorter entry excuses more. The fault text stops at the
// opening bracket of the box, which lets the entry match wherever the text lies.
bool is_known(std::string const& case_name, std::string const& fault)
{
    return std::any_of(known_findings.begin(), known_findings.end(), [&](KnownFinding const& known) {
        return case_name.find(known.where) != std::string::npos && fault.find(known.fault) != std::string::npos;
    });
}

// Rounded for the message alone; the checks compare the unrounded bounds. A box at 10.4, 20.6 of
// 30 by 14 reads (10,21 30×14).
std::string describe(gui::Bounds b)
{
    auto const whole = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "(" + whole(b.left()) + "," + whole(b.top()) + " " + whole(b.size.width) + "\u00D7" + whole(b.size.height)
        + ")";
}

bool is_empty(gui::Bounds b)
{
    return b.size.width <= 0 || b.size.height <= 0;
}

// Where the primitive shows an opaque quad (a background of 90 % opacity or more), cut to its
// clip; nothing for another primitive.
std::optional<gui::Bounds> opaque_quad(gui::Primitive const& primitive)
{
    auto const* quad = std::get_if<gui::Quad>(&primitive.kind);
    if (!quad)
        return std::nullopt;
    // Alpha is read from a plain colour alone: a quad with another kind of background counts as
    // opaque.
    auto const* colour = std::get_if<gui::Hsla>(&quad->background);
    if (colour && colour->a < 0.9f)
        return std::nullopt;
    return primitive.clip ? gui::intersect(quad->bounds, *primitive.clip) : quad->bounds;
}

// Whether an opaque quad painted between two primitives covers `area`: the later one is drawn
// over the earlier one (a menu over a panel), not beside it.
bool covered_between(gui::Scene const& scene, std::size_t from, std::size_t to, gui::Bounds area)
{
    // Both ends are left out, and `from` must be the earlier primitive, or the loop does not run.
    // One quad has to cover the whole area by itself: two that cover half each do not count.
    for (std::size_t i = from + 1; i < to; ++i) {
        auto const shown = opaque_quad(scene.primitives[i]);
        if (shown && overhang(area, *shown).x <= 0 && overhang(area, *shown).y <= 0)
            return true;
    }
    return false;
}

// An opaque quad painted after the primitive that meets `area` by more than the slack: what
// lies over it there.
std::optional<gui::Bounds> drawn_over(gui::Scene const& scene, std::size_t primitive, gui::Bounds area)
{
    // Here a partial cover is enough, unlike in covered_between: an overlap 3 px wide and 14 px
    // high counts, one 2 px wide does not. The quad returned is the first in paint order, not the
    // topmost.
    for (std::size_t i = primitive + 1; i < scene.primitives.size(); ++i) {
        auto const shown = opaque_quad(scene.primitives[i]);
        if (!shown)
            continue;
        auto const met = gui::intersect(*shown, area);
        if (met.size.width > overlap_slack && met.size.height > overlap_slack)
            return shown;
    }
    return std::nullopt;
}

// White space run together into single blanks, none at the ends.
std::string squeezed(std::string_view text)
{
    std::string out;
    for (char const c : text) {
        bool const blank = c == ' ' || c == '\n' || c == '\t';
        // Skipping a blank at the start or after another blank leaves at most one at the end to
        // remove, so "  a \n b " becomes "a b".
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(blank ? ' ' : c);
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// Whether `ancestor` is a proper prefix of `id`.
bool is_ancestor(gui::GlobalElementId const& ancestor, gui::GlobalElementId const& id)
{
    // The length test comes first: it keeps std::equal from reading past the end of `id`, and it
    // stops an element from being its own ancestor.
    return ancestor.path.size() < id.path.size()
        && std::equal(ancestor.path.begin(), ancestor.path.end(), id.path.begin());
}

} // namespace

void expect_no_faults(std::string const& case_name, gui::Window& window, std::vector<std::string> const& faults)
{
    // The picture is written before the faults are looked at, so a passing case leaves one too. A
    // failed write does not end the function, and the faults are still reported.
    auto const folder = std::filesystem::current_path() / "test-artefacts" / "layout-check";
    EXPECT_TRUE(gui::write_png(gui::snapshot(window), (folder / (case_name + ".png")).string()));
    for (auto const& fault : faults) {
        if (is_known(case_name, fault))
            std::cout << "known: " << case_name << ": " << fault << "\n";
        else
            ADD_FAILURE() << case_name << ": " << fault;
    }
}

std::string theme_name(kit::ThemePreset theme)
{
    return theme == kit::ThemePreset::Light ? "light" : "dark";
}

// Shapes each character alone in each family, weight and figure style, as these can draw it with
// different glyphs. The key takes the font index from the shaped run, not from the request, so it
// matches what a painted run carries.
GlyphReader::GlyphReader(gui::App& app)
{
    static constexpr std::array<char const*, 12> extra { "\u2026", "\u2212", "\u00B7", "\u00D7", "\u2014", "\u2013",
        "\u25B2", "\u25BC", "\u2191", "\u2193", "\u00B1", "\u2022" };
    std::vector<std::string> characters;
    // Printable ASCII, ending at 0x7E: the last increment gives 127, which still fits a signed
    // char.
    for (char c = ' '; c <= '~'; ++c)
        characters.emplace_back(1, c);
    for (auto const* text : extra)
        characters.emplace_back(text);
    for (auto const& family : { std::string("Inter"), kit::data_font_family(app) })
        for (bool const tabular : { false, true })
            for (std::uint16_t const weight : { 400, 500, 600, 700 }) {
                std::array<gui::TextRun, 1> runs;
                runs[0].font = { .family = family,
                    .weight = weight,
                    .features = tabular ? kit::tabular_nums_features() : gui::FontFeatures {} };
                for (auto const& text : characters) {
                    runs[0].length = text.size();
                    // Shaped at 100 px and divided by 100, so a width of 55 is kept as 0.55 and
                    // gives 7.7 px at a font size of 14. try_emplace keeps the first reading of a
                    // glyph that turns up again.
                    auto const line = app.text_system().shape_line(text, 100, runs);
                    for (auto const& run : line.layout().runs)
                        if (run.glyphs.size() == 1)
                            m_glyphs.try_emplace(
                                { run.font.index, run.glyphs[0].id }, ReadGlyph { text, line.width() / 100 });
                }
                // A colon between digits (a time) and an at sign among capitals (an order's
                // price) are drawn with their own glyphs: the middle one of three.
                for (auto const& [context, middle] : { std::pair { "0:0", ":" }, std::pair { "A@A", "@" } }) {
                    std::string const text = context;
                    runs[0].length = text.size();
                    auto const line = app.text_system().shape_line(text, 100, runs);
                    for (auto const& run : line.layout().runs)
                        if (run.glyphs.size() == 3) {
                            // The line's width covers all three characters, so the middle glyph's
                            // advance is the distance to the start of the next one. If the shaper
                            // returns another number of glyphs, the middle one cannot be told and
                            // is skipped.
                            auto const advance = run.glyphs[2].position.x - run.glyphs[1].position.x;
                            m_glyphs.try_emplace(
                                { run.font.index, run.glyphs[1].id }, ReadGlyph { middle, advance / 100 });
                        }
                }
            }
}

// Returns the texts in paint order, which text_faults and unseen_text_faults rely on. A glyph
// missing from the reader is written as "?", so a text can be matched around it.
std::vector<DrawnText> drawn_texts(gui::Window const& window, gui::App& app, GlyphReader const& reader)
{
    std::vector<DrawnText> texts;
    auto const& primitives = window.scene().primitives;
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        auto const* run = std::get_if<gui::GlyphRun>(&primitives[i].kind);
        // An invisible run (a layer faded out) takes no room on screen.
        if (!run || run->glyphs.empty() || run->color.a < 0.05f)
            continue;
        DrawnText drawn {
            .primitive = i, .box = {}, .clip = primitives[i].clip, .text = {}, .ends_in_ellipsis = false
        };
        for (auto const glyph : run->glyphs) {
            auto const* read = reader.read(run->font, glyph);
            drawn.text += read ? read->text : "?";
        }
        auto const* last = reader.read(run->font, run->glyphs.back());
        // An unknown glyph takes the run's mean advance.
        float const count = static_cast<float>(run->positions.size());
        // Six glyphs starting from x 10 to x 50 have five gaps, a mean of 8. A single glyph has no
        // gap to measure, so 0.6 of the font size stands in.
        float const mean
            = count > 1 ? (run->positions.back().x - run->positions.front().x) / (count - 1) : run->font_size * 0.6f;
        float const advance = last ? last->advance * run->font_size : mean;
        auto const metrics = app.text_system().metrics(run->font, run->font_size);
        float const baseline = run->positions.front().y;
        // A position is where a glyph starts, on the baseline. The last advance is therefore added
        // to reach the right edge (50 + 8 = 58 in a run of that spacing), and the ascent is taken
        // off to reach the top.
        drawn.box = { { run->positions.front().x, baseline - metrics.ascent },
            { run->positions.back().x + advance - run->positions.front().x, metrics.ascent + metrics.descent } };
        drawn.ends_in_ellipsis = last && last->text == "\u2026";
        texts.push_back(std::move(drawn));
    }
    return texts;
}

// The larger of the two sides, not their sum, and 0 where it fits: an inner box from 5 to 120 in
// an outer one from 10 to 100 gives 20.
Overhang overhang(gui::Bounds inner, gui::Bounds outer)
{
    return { std::max({ 0.0f, outer.left() - inner.left(), inner.right() - outer.right() }),
        std::max({ 0.0f, outer.top() - inner.top(), inner.bottom() - outer.bottom() }) };
}

// Works in two passes: each text against its clip and the window, then the texts still visible
// against one another. `shown` points into `texts`, which must stay unchanged meanwhile.
std::vector<std::string> text_faults(gui::Window const& window, std::vector<DrawnText> const& texts)
{
    std::vector<std::string> faults;
    gui::Bounds const screen { { 0, 0 }, window.viewport_size() };
    std::vector<DrawnText const*> shown;
    for (auto const& text : texts) {
        auto const name = "\"" + text.text + "\" " + describe(text.box);
        if (text.clip) {
            // A 14 px line with 6 px showing is passed over as scrolled out; with 7 px showing it
            // is checked, and takes part in the overlap pass.
            auto const visible = gui::intersect(text.box, *text.clip);
            // Wholly clipped away (a row scrolled out of its list): not drawn, not a fault.
            if (is_empty(visible) || visible.size.height < text.box.size.height / 2)
                continue;
            auto const out = overhang(text.box, *text.clip);
            // Rows cut at the top or bottom of a scrolling list are shown whole by scrolling.
            if (out.x > layout_slack)
                faults.push_back(name
                    + (text.ends_in_ellipsis ? " reaches out of its clip " : " is cut short without an ellipsis by ")
                    + describe(*text.clip));
        }
        // What its clip leaves of it: a row cut at the bottom of a list that ends with the window
        // is the list's to scroll.
        auto const out = overhang(text.clip ? gui::intersect(text.box, *text.clip) : text.box, screen);
        if (out.x > layout_slack || out.y > layout_slack)
            faults.push_back(name + " reaches out of the window");
        shown.push_back(&text);
    }
    auto const& scene = window.scene();
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            // The overlap is cut to both clips, so boxes that meet only where one of them is
            // hidden are no fault. `a` was painted before `b`, the order covered_between needs.
            auto met = gui::intersect(shown[a]->box, shown[b]->box);
            if (shown[a]->clip)
                met = gui::intersect(met, *shown[a]->clip);
            if (shown[b]->clip)
                met = gui::intersect(met, *shown[b]->clip);
            if (met.size.width <= overlap_slack || met.size.height <= overlap_slack)
                continue;
            if (covered_between(scene, shown[a]->primitive, shown[b]->primitive, met))
                continue;
            faults.push_back("\"" + shown[a]->text + "\" " + describe(shown[a]->box) + " and \"" + shown[b]->text
                + "\" " + describe(shown[b]->box) + " are drawn over one another");
        }
    return faults;
}

// The wanted texts must have single blanks and none at the ends, because the drawn lines are
// squeezed before they are compared. Each drawing of a text is judged by itself, and one drawn
// whole does not excuse another that is cut.
std::vector<std::string> unseen_text_faults(
    gui::Window const& window, std::vector<DrawnText> const& texts, std::span<std::string const> wanted)
{
    std::vector<std::string> faults;
    gui::Bounds const screen { { 0, 0 }, window.viewport_size() };
    for (auto const& text : wanted) {
        bool seen = false;
        // The lines that draw it: consecutive runs, in paint order, that together hold it.
        for (std::size_t first = 0; first < texts.size(); ++first) {
            std::string joined;
            std::size_t last = first;
            // Runs are added while what is joined is still a beginning of the wanted text. For
            // "Blast all or remove rows", the runs "Blast all or" and "remove rows" match at the
            // second; a run that breaks the beginning ends the attempt.
            for (; last < texts.size(); ++last) {
                // Wrapped lines may leave the blank between them out of their runs.
                joined = squeezed(joined + " " + texts[last].text);
                if (joined.find(text) != std::string::npos || !text.starts_with(joined))
                    break;
            }
            // The range test has to come first: after running out of texts, `last` is no valid
            // index for the loop below.
            if (last == texts.size() || joined.find(text) == std::string::npos)
                continue;
            std::string where;
            bool any_shown = false;
            for (std::size_t i = first; i <= last; ++i) {
                auto const& line = texts[i];
                auto const visible = line.clip ? gui::intersect(line.box, *line.clip) : line.box;
                if (is_empty(visible))
                    continue;
                // A drawing clipped away entirely sets neither a fault nor `seen`, so a text with
                // no other drawing ends as not shown whole anywhere.
                any_shown = true;
                auto const clipped = line.clip ? overhang(line.box, *line.clip) : Overhang {};
                auto const outside = overhang(visible, screen);
                if (clipped.x > layout_slack || clipped.y > layout_slack)
                    where = " is cut by its clip " + describe(*line.clip);
                else if (outside.x > layout_slack || outside.y > layout_slack)
                    where = " reaches out of the window";
                else if (auto const over = drawn_over(window.scene(), line.primitive, visible))
                    where = " lies under " + describe(*over);
                if (!where.empty()) {
                    faults.push_back("\"" + text + "\" " + describe(line.box) + where);
                    break;
                }
            }
            seen = seen || (any_shown && where.empty());
            // Resumes after the last line of this match, so its lines do not start another one.
            first = last;
        }
        if (!seen)
            faults.push_back("\"" + text + "\" is not shown whole anywhere");
    }
    return faults;
}

std::vector<std::string> cell_overrun_faults(
    gui::Window const& window, std::vector<DrawnText> const& texts, std::span<gui::ElementId const> cells)
{
    std::vector<std::string> faults;
    for (auto const& id : cells)
        for (auto const* cell : window.rendered_all(id))
            for (auto const& text : texts) {
                // The start is moved in by the slack, so a text flush with the border of two cells
                // belongs to the right one despite rounding. In a cell from 100 to 150, a text
                // ending at 151 passes and one ending at 152 is a fault.
                gui::Point<gui::Pixels> const start { text.box.left() + layout_slack, text.box.center().y };
                if (!cell->bounds.contains(start) || text.box.right() <= cell->bounds.right() + layout_slack)
                    continue;
                faults.push_back("\"" + text.text + "\" " + describe(text.box) + " runs out of its cell "
                    + cell->id.path.back().to_string() + " " + describe(cell->bounds));
            }
    return faults;
}

// Judges what is drawn: an id with no element in the frame gives no fault, so a caller that needs
// the control present checks that itself. A control gets at most one fault, the first that
// applies.
std::vector<std::string> control_faults(
    gui::Window const& window, std::span<gui::ElementId const> controls, std::span<gui::ElementId const> scopes)
{
    // Scope elements that let both axes overflow cannot cut a control and are left out.
    std::vector<gui::RenderedElement const*> clippers;
    for (auto const& scope : scopes)
        for (auto const* element : window.rendered_all(scope))
            if (element->style.overflow.x != gui::Overflow::Visible
                || element->style.overflow.y != gui::Overflow::Visible)
                clippers.push_back(element);
    std::vector<std::string> faults;
    gui::Bounds const screen { { 0, 0 }, window.viewport_size() };
    for (auto const& id : controls)
        for (auto const* control : window.rendered_all(id)) {
            auto const name = "control " + control->id.path.back().to_string() + " " + describe(control->bounds);
            if (is_empty(control->bounds)) {
                faults.push_back(name + " has no room");
                continue;
            }
            auto const out = overhang(control->bounds, screen);
            if (out.x > layout_slack || out.y > layout_slack) {
                faults.push_back(name + " reaches out of the window");
                continue;
            }
            for (auto const* clipper : clippers) {
                if (!is_ancestor(clipper->id, control->id))
                    continue;
                auto const cut = overhang(control->bounds, clipper->bounds);
                // The axes are judged apart: in a list that scrolls down and hides what is too
                // wide, a control below the edge can be scrolled to, but one past the right edge
                // is cut off.
                bool const cut_x = cut.x > layout_slack && clipper->style.overflow.x != gui::Overflow::Scroll;
                bool const cut_y = cut.y > layout_slack && clipper->style.overflow.y != gui::Overflow::Scroll;
                if (cut_x || cut_y) {
                    faults.push_back(name + " is cut off by " + clipper->id.path.back().to_string() + " "
                        + describe(clipper->bounds));
                    break;
                }
            }
        }
    return faults;
}

} // namespace kovex::features::testing
