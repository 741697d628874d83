// The covering decision and the capture's bookkeeping.
#include <kovex/features/web_chart/cover_snapshot.h>

#include <cmath>
#include <utility>

namespace kovex::features::web_chart {

namespace {

// Decides when a web view must give way to a still picture, and tracks the one capture that may be
// running. Calls to sync compare the current overlays with the last ones and may start a capture
// under a new generation; the answer or the time limit then makes the cover active. Answers for an
// older generation, or after drop, are refused.
bool overlaps(Rect const& a, Rect const& b)
{
    return a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
}

} // namespace

bool CoverSnapshot::drop()
{
    m_in_flight = false;
    return std::exchange(m_has_picture, false);
}

CoverSteps CoverSnapshot::sync(CoverInputs const& inputs)
{
    CoverSteps steps;
    std::vector<Rect> over;
    if (inputs.body) {
        for (auto const& overlay : inputs.overlays)
            if (overlaps(overlay, *inputs.body))
                over.push_back(overlay);
    }
    bool const covered = inputs.force || (!inputs.popped_out && !over.empty());
    auto kept = covered ? std::vector<Rect> {} : over;
    bool const wanted = inputs.shown && (covered || !kept.empty());
    bool const changed = kept != m_overlays || covered != m_covered;
    m_overlays = std::move(kept);
    m_covered = covered;

    // A difference of up to one unit is tolerated: a picture taken at width 800 survives 801 but
    // not 802.
    if (m_has_picture && inputs.body && m_body_at_capture
        && (std::abs(inputs.body->width - m_body_at_capture->width) > 1
            || std::abs(inputs.body->height - m_body_at_capture->height) > 1))
        steps.release_picture = drop();

    if (!wanted) {
        m_active = false;
        // drop stands first so that it runs even when the resize check has already set the flag.
        steps.release_picture = drop() || steps.release_picture;
    } else if (m_has_picture) {
        m_active = true;
    } else if (!m_in_flight && !m_active) {
        bool const capturable = inputs.has_web_view && inputs.body && inputs.slice && inputs.web_view_visible
            && inputs.slice->width > 1 && inputs.slice->height > 1;
        if (capturable) {
            ++m_generation;
            m_in_flight = true;
            m_body_at_capture = inputs.body;
            steps.start_capture = m_generation;
        } else {
            // Nothing can be captured, so the cover becomes active at once without a picture.
            m_active = true;
        }
    }
    steps.redraw = changed;
    return steps;
}

bool CoverSnapshot::capture_timed_out(std::uint64_t generation)
{
    if (generation != m_generation || !m_in_flight)
        return false;
    // The capture stays in flight, so a late answer can still supply the picture.
    m_active = true;
    return true;
}

bool CoverSnapshot::capture_answered(std::uint64_t generation, bool with_picture)
{
    if (generation != m_generation || !m_in_flight)
        return false;
    m_in_flight = false;
    m_has_picture = with_picture;
    m_active = true;
    return true;
}

} // namespace kovex::features::web_chart
