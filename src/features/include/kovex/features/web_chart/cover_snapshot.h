// A picture in place of the web view while floating interface covers it: the web view is a
// native window above everything the window draws, so a menu over the chart would vanish
// behind it. A capture is started once per covering; an answer that takes longer than 350 ms
// hides the web view anyway, and the picture follows when it comes. Each capture has a
// generation, so that a late answer to an old one is thrown away.
#pragma once

#include <kovex/features/web_chart/webview_placement.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace kovex::features::web_chart {

inline constexpr std::chrono::milliseconds capture_time_limit { 350 };

struct CoverInputs {
    std::vector<Rect> overlays; // floating interface drawn over the workspace
    bool force { false };
    bool popped_out { false };
    bool shown { false };
    std::optional<Rect> body;
    std::optional<Rect> slice;
    bool has_web_view { false };
    bool web_view_visible { false };
};

struct CoverSteps {
    std::optional<std::uint64_t> start_capture; // the generation of a capture to start
    bool release_picture { false };
    bool redraw { false };
};

class CoverSnapshot {
public:
    CoverSteps sync(CoverInputs const& inputs);

    // The time limit of capture `generation` passed: whether the web view is to hide now.
    bool capture_timed_out(std::uint64_t generation);
    // Capture `generation` answered, with a picture or without one: whether it was taken (a
    // stale answer is not, and its picture is to be released).
    bool capture_answered(std::uint64_t generation, bool with_picture);
    // Ends any capture in flight (its answer is then stale) and forgets the picture: whether
    // there was one, to release.
    bool drop();

    bool covered() const { return m_covered; }
    bool active() const { return m_active; }
    bool capture_in_flight() const { return m_in_flight; }
    bool has_picture() const { return m_has_picture; }
    std::vector<Rect> const& covering_overlays() const { return m_overlays; }
    // The web view shows while the widget is shown, unless covered with the snapshot active.
    bool web_view_visible(bool shown) const { return shown && !(m_covered && m_active); }

private:
    std::vector<Rect> m_overlays;
    bool m_covered { false };
    bool m_active { false };
    bool m_in_flight { false };
    bool m_has_picture { false };
    std::uint64_t m_generation { 0 };
    std::optional<Rect> m_body_at_capture;
};

} // namespace kovex::features::web_chart
