// A reader of SVG path data: commands, numbers, flags, implicit repetition and arcs.
#include <kovex/chart/svg_path.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace kovex::chart {

namespace {

// Turns SVG path text into a list of path elements with absolute coordinates. PathReader walks the
// text once with a single cursor: read() picks each command letter, read_arguments() consumes one
// set of its arguments and appends the elements, and take() hands the list over at the end. The
// current point, the start of the subpath, the last control points and the previous command carry
// over between commands, because relative coordinates, smooth curves and closing depend on them.
// Reading stops at the first fault, and parse_svg_path returns that fault with the elements
// completed before it.
bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Also decides whether a command repeats: a sign, dot or digit after a full argument set begins
// another set.
bool starts_number(char c)
{
    return is_digit(c) || c == '+' || c == '-' || c == '.';
}

// Changes ASCII letters only and returns other characters unchanged, so the result does not depend
// on the locale.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool known_command(char c)
{
    return std::string_view("MLHVCSQTAZ").find(upper(c)) != std::string_view::npos;
}

// Mirrors a control point through the given point, so that the next curve leaves in the direction
// in which the last one arrived. Control (5, 5) about (10, 0) gives (15, -5).
Point reflect(Point control, Point about)
{
    return { 2 * about.x - control.x, 2 * about.y - control.y };
}

// Finite arguments can still add up to an infinite coordinate, for instance two huge relative
// moves, so elements are tested after they are built.
bool finite_points(PathElement const& element)
{
    struct Check {
        bool operator()(MoveTo const& e) const { return std::isfinite(e.x) && std::isfinite(e.y); }
        bool operator()(LineTo const& e) const { return std::isfinite(e.x) && std::isfinite(e.y); }
        bool operator()(QuadTo const& e) const
        {
            return std::isfinite(e.cx) && std::isfinite(e.cy) && std::isfinite(e.x) && std::isfinite(e.y);
        }
        bool operator()(CubicTo const& e) const
        {
            return std::isfinite(e.c1x) && std::isfinite(e.c1y) && std::isfinite(e.c2x) && std::isfinite(e.c2y)
                && std::isfinite(e.x) && std::isfinite(e.y);
        }
        bool operator()(Close const&) const { return true; }
    };
    return std::visit(Check {}, element);
}

// Signed angle from u to v in radians, from the cross and dot products. The vectors need not have
// unit length, and the result lies between -pi and pi; from (1, 0) to (0, 1) it is pi/2.
double vector_angle(double ux, double uy, double vx, double vy)
{
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// The message points to a string literal, so it outlives the reader. The position is a byte index
// into the text.
struct Fault {
    char const* message;
    std::size_t position;
};

class PathReader {
public:
    explicit PathReader(std::string_view text)
        : m_text(text)
    {
    }

    // Returns nothing once the whole text is read, also for text that is empty or only white
    // space, and otherwise the first fault. The elements stay in the reader until take() is
    // called.
    std::optional<Fault> read()
    {
        bool first = true;
        while (true) {
            skip_spaces();
            if (at_end())
                return std::nullopt;
            char const c = m_text[m_pos];
            if (!is_letter(c))
                return Fault { starts_number(c) ? "expected a command" : "unexpected character", m_pos };
            if (!known_command(c))
                return Fault { "unknown command", m_pos };
            // Either case of M satisfies this. The check applies to the first command only, since
            // later ones have a current point to continue from.
            if (first && upper(c) != 'M')
                return Fault { "path must start with a moveto", m_pos };
            first = false;
            ++m_pos;
            char command = c;
            // The body runs at least once, so a letter without arguments is reported as a fault.
            // It runs again while another number follows: "M0 0 10 10 20 20" gives one move and
            // two lines. Z takes no arguments and is excluded; without that, a number behind it
            // would add Close elements forever.
            do {
                if (auto fault = read_arguments(command))
                    return fault;
                // A repeated move draws lines.
                if (upper(command) == 'M')
                    command = command == 'M' ? 'L' : 'l';
                skip_spaces();
            } while (upper(command) != 'Z' && !at_end() && starts_number(m_text[m_pos]));
        }
    }

    // Moves the list out, so it is called once, after read() has finished.
    std::vector<PathElement> take() { return std::move(m_elements); }

private:
    bool at_end() const { return m_pos >= m_text.size(); }

    void skip_spaces()
    {
        while (!at_end() && is_space(m_text[m_pos]))
            ++m_pos;
    }

    // Takes white space with at most one comma in it; a second comma stays in the text and makes
    // the next number fail.
    void skip_separator()
    {
        skip_spaces();
        if (!at_end() && m_text[m_pos] == ',') {
            ++m_pos;
            skip_spaces();
        }
    }

    // Measures the extent of the number by hand first, then converts exactly that range. Numbers
    // may touch each other: "10-5" reads as 10 and -5, and "1.5.5" as 1.5 and .5, because a second
    // sign or dot ends the first number. On failure the cursor stays at the start of the number,
    // which is the position the fault reports.
    std::optional<double> number()
    {
        std::size_t const begin = m_pos;
        std::size_t end = begin;
        if (end < m_text.size() && (m_text[end] == '+' || m_text[end] == '-'))
            ++end;
        std::size_t digits = 0;
        while (end < m_text.size() && is_digit(m_text[end]))
            ++end, ++digits;
        if (end < m_text.size() && m_text[end] == '.') {
            ++end;
            while (end < m_text.size() && is_digit(m_text[end]))
                ++end, ++digits;
        }
        // Digits on either side of the dot are enough, so "5." and ".5" pass while a lone sign or
        // dot does not.
        if (digits == 0)
            return std::nullopt;
        if (end < m_text.size() && (m_text[end] == 'e' || m_text[end] == 'E')) {
            // The exponent counts only if at least one digit follows. Otherwise the number ends
            // before the "e", which read() then meets as a command letter.
            std::size_t exponent = end + 1;
            if (exponent < m_text.size() && (m_text[exponent] == '+' || m_text[exponent] == '-'))
                ++exponent;
            if (exponent < m_text.size() && is_digit(m_text[exponent])) {
                while (exponent < m_text.size() && is_digit(m_text[exponent]))
                    ++exponent;
                end = exponent;
            }
        }
        // from_chars takes no plus sign.
        std::size_t const from = m_text[begin] == '+' ? begin + 1 : begin;
        double value = 0;
        auto const [stop, error] = std::from_chars(m_text.data() + from, m_text.data() + end, value);
        // The conversion must use up the whole measured range, and a value too large for a double,
        // such as 1e999, is refused here.
        if (error != std::errc {} || stop != m_text.data() + end || !std::isfinite(value))
            return std::nullopt;
        m_pos = end;
        skip_separator();
        return value;
    }

    // A flag is exactly one character and may touch what follows. In "0150" the two flags are 0
    // and 1 and the next number is 50, which number() would have read as 150.
    std::optional<bool> flag()
    {
        if (at_end() || (m_text[m_pos] != '0' && m_text[m_pos] != '1'))
            return std::nullopt;
        bool const set = m_text[m_pos] == '1';
        ++m_pos;
        skip_separator();
        return set;
    }

    // Fills the array in order and stops at the first missing value, with the cursor on it. Values
    // read before that are already stored, but callers drop them.
    template<std::size_t N>
    bool numbers(std::array<double, N>& values)
    {
        for (auto& value : values) {
            auto const read = number();
            if (!read)
                return false;
            value = *read;
        }
        return true;
    }

    // Control points and end point of one command are all relative to the point where the command
    // began, so m_current must not change until every one of them has been converted.
    Point absolute(bool relative, double x, double y) const
    {
        return relative ? Point { m_current.x + x, m_current.y + y } : Point { x, y };
    }

    // Reads one set of arguments and appends its elements. Elements are added only after the
    // arguments have all been read, so a missing number leaves the list as it was before this set.
    std::optional<Fault> read_arguments(char command)
    {
        bool const relative = command >= 'a' && command <= 'z';
        char const kind = upper(command);
        std::size_t const added_from = m_elements.size();
        std::size_t const start = m_pos;
        auto const missing_number = [&] { return Fault { "expected a number", m_pos }; };

        switch (kind) {
        case 'M':
        case 'L':
        case 'T': {
            std::array<double, 2> v {};
            if (!numbers(v))
                return missing_number();
            Point const p = absolute(relative, v[0], v[1]);
            if (kind == 'M') {
                m_elements.push_back(MoveTo { p.x, p.y });
                // Remembered for Z, which returns the current point to this place.
                m_subpath_start = p;
            } else if (kind == 'L') {
                m_elements.push_back(LineTo { p.x, p.y });
            } else {
                // The control point is mirrored only if the previous command was also quadratic;
                // otherwise it coincides with the current point. The result is stored, so a chain
                // of T commands keeps mirroring its own derived control points.
                Point const control
                    = m_previous == 'Q' || m_previous == 'T' ? reflect(m_quad_control, m_current) : m_current;
                m_elements.push_back(QuadTo { control.x, control.y, p.x, p.y });
                m_quad_control = control;
            }
            m_current = p;
            break;
        }
        case 'H':
        case 'V': {
            std::array<double, 1> v {};
            if (!numbers(v))
                return missing_number();
            // Starts from the current point so that the other coordinate is kept. A relative value
            // is added to the matching coordinate, an absolute one replaces it.
            Point p = m_current;
            (kind == 'H' ? p.x : p.y) = (relative ? (kind == 'H' ? p.x : p.y) : 0) + v[0];
            m_elements.push_back(LineTo { p.x, p.y });
            m_current = p;
            break;
        }
        case 'C':
        case 'S': {
            // This mirrored point is used by S only; C overwrites it with its own first control
            // point. After anything but C or S it falls back to the current point.
            Point first_control
                = m_previous == 'C' || m_previous == 'S' ? reflect(m_cubic_control, m_current) : m_current;
            Point second_control;
            Point end;
            if (kind == 'C') {
                std::array<double, 6> v {};
                if (!numbers(v))
                    return missing_number();
                first_control = absolute(relative, v[0], v[1]);
                second_control = absolute(relative, v[2], v[3]);
                end = absolute(relative, v[4], v[5]);
            } else {
                std::array<double, 4> v {};
                if (!numbers(v))
                    return missing_number();
                second_control = absolute(relative, v[0], v[1]);
                end = absolute(relative, v[2], v[3]);
            }
            m_elements.push_back(
                CubicTo { first_control.x, first_control.y, second_control.x, second_control.y, end.x, end.y });
            // The second control point is kept, since it sets the direction in which the curve
            // arrives at its end.
            m_cubic_control = second_control;
            m_current = end;
            break;
        }
        case 'Q': {
            std::array<double, 4> v {};
            if (!numbers(v))
                return missing_number();
            Point const control = absolute(relative, v[0], v[1]);
            Point const end = absolute(relative, v[2], v[3]);
            m_elements.push_back(QuadTo { control.x, control.y, end.x, end.y });
            m_quad_control = control;
            m_current = end;
            break;
        }
        case 'A': {
            std::array<double, 3> radii {};
            if (!numbers(radii))
                return missing_number();
            auto const large = flag();
            if (!large)
                return Fault { "expected an arc flag", m_pos };
            auto const sweep = flag();
            if (!sweep)
                return Fault { "expected an arc flag", m_pos };
            std::array<double, 2> v {};
            if (!numbers(v))
                return missing_number();
            Point const end = absolute(relative, v[0], v[1]);
            // Must run before m_current moves, because add_arc takes the start of the arc from it.
            add_arc(radii[0], radii[1], radii[2], *large, *sweep, end);
            m_current = end;
            break;
        }
        case 'Z':
            m_elements.push_back(Close {});
            // A command after Z continues from the start of the subpath: "m10 10h5zl1 0" ends at
            // (11, 10).
            m_current = m_subpath_start;
            break;
        default: break;
        }
        // Stored in upper case, so the checks for smooth curves treat relative and absolute
        // commands alike.
        m_previous = kind;

        // Only the elements of this set are tested. If one of them is not finite the whole set is
        // removed, so callers never receive part of an arc or an infinite coordinate. The fault
        // points to the start of the set rather than to one number.
        bool const finite = std::all_of(
            m_elements.begin() + static_cast<std::ptrdiff_t>(added_from), m_elements.end(), finite_points);
        if (!finite) {
            m_elements.resize(added_from);
            return Fault { "coordinate out of range", start };
        }
        return std::nullopt;
    }

    // The endpoint arc through its centre, in up to four cubic segments.
    void add_arc(double rx, double ry, double rotation_degrees, bool large, bool sweep, Point end)
    {
        Point const begin = m_current;
        // An arc that ends where it starts draws nothing, and the division by the chord below
        // would be 0 / 0.
        if (begin == end)
            return;
        rx = std::abs(rx);
        ry = std::abs(ry);
        // Without two radii there is no ellipse, so the arc becomes a straight line; the divisions
        // below need both to be non-zero.
        if (rx == 0 || ry == 0) {
            m_elements.push_back(LineTo { end.x, end.y });
            return;
        }
        double const phi = rotation_degrees * std::numbers::pi / 180;
        double const cos_phi = std::cos(phi);
        double const sin_phi = std::sin(phi);
        double const hx = (begin.x - end.x) / 2;
        double const hy = (begin.y - end.y) / 2;
        // Half the chord, turned into the axes of the ellipse. The steps up to the centre work in
        // these axes, with the middle of the chord as origin.
        double const x1 = cos_phi * hx + sin_phi * hy;
        double const y1 = -sin_phi * hx + cos_phi * hy;
        // Radii too small to span the chord are scaled up.
        double const lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1) {
            // Both radii grow by the same factor, which keeps the shape. From (0, 0) to (20, 0)
            // with radii of 5, lambda is 100 / 25 = 4, the radii become 10 and the centre falls on
            // (10, 0).
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        double const numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        double const denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After scaling, the numerator is zero in theory, and rounding can make it slightly
        // negative; the limit keeps the root from becoming NaN.
        double coefficient = std::sqrt(std::max(0.0, numerator / denominator));
        // Two ellipses of this size pass through both points. The flags select the centre: equal
        // flags take the one on the negative side.
        if (large == sweep)
            coefficient = -coefficient;
        double const cxp = coefficient * rx * y1 / ry;
        double const cyp = -coefficient * ry * x1 / rx;
        double const cx = cos_phi * cxp - sin_phi * cyp + (begin.x + end.x) / 2;
        double const cy = sin_phi * cxp + cos_phi * cyp + (begin.y + end.y) / 2;
        // Dividing by the radii maps the ellipse onto the unit circle, where the start angle and
        // the swept angle can be measured directly.
        double const theta = vector_angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
        double delta = vector_angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
        // The measured angle takes the short way round. The sweep flag fixes the direction,
        // positive if set, so an angle with the wrong sign is replaced by the rest of the full
        // turn.
        if (!sweep && delta > 0)
            delta -= 2 * std::numbers::pi;
        else if (sweep && delta < 0)
            delta += 2 * std::numbers::pi;
        // Products of large radii can overflow. A non-finite centre or angle ends in a straight
        // line here, before the segment count is converted to int, which is undefined for NaN.
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta) || !std::isfinite(delta)) {
            m_elements.push_back(LineTo { end.x, end.y });
            return;
        }
        // One segment for each started quarter turn: 200 degrees gives 3. The upper limit holds
        // even if rounding puts a full turn just above four quarters.
        int const segments
            = static_cast<int>(std::clamp(std::ceil(std::abs(delta) / (std::numbers::pi / 2)), 1.0, 4.0));
        double const step = delta / segments;
        // Length of the control handles relative to the tangent, about 0.5523 for a quarter turn.
        // It takes the sign of the step, so the same formula serves both directions.
        double const handle = 4.0 / 3.0 * std::tan(step / 4);
        auto const point = [&](double t) {
            return Point { cx + rx * std::cos(t) * cos_phi - ry * std::sin(t) * sin_phi,
                cy + rx * std::cos(t) * sin_phi + ry * std::sin(t) * cos_phi };
        };
        auto const tangent = [&](double t) {
            return Point { -rx * std::sin(t) * cos_phi - ry * std::cos(t) * sin_phi,
                -rx * std::sin(t) * sin_phi + ry * std::cos(t) * cos_phi };
        };
        for (int i = 0; i < segments; ++i) {
            double const t1 = theta + i * step;
            double const t2 = t1 + step;
            Point const p1 = point(t1);
            Point const d1 = tangent(t1);
            // The last segment ends on the given end point itself, not on a computed one, so
            // rounding leaves no gap before the next command.
            Point const p2 = i + 1 == segments ? end : point(t2);
            Point const d2 = tangent(t2);
            m_elements.push_back(CubicTo {
                p1.x + handle * d1.x, p1.y + handle * d1.y, p2.x - handle * d2.x, p2.y - handle * d2.y, p2.x, p2.y });
        }
    }

    std::string_view m_text;
    std::size_t m_pos { 0 };
    std::vector<PathElement> m_elements;
    Point m_current;
    Point m_subpath_start;
    Point m_cubic_control;
    Point m_quad_control;
    // Zero until the first command is complete, which matches no letter.
    char m_previous { 0 };
};

} // namespace

tl::expected<std::vector<PathElement>, PathParseError> parse_svg_path(std::string_view text)
{
    PathReader reader(text);
    // Must come before take(). On a fault the elements read so far travel inside the error, so a
    // caller can still use the part before it.
    auto const fault = reader.read();
    if (fault)
        return tl::make_unexpected(PathParseError { reader.take(), fault->message, fault->position });
    return reader.take();
}

} // namespace kovex::chart
