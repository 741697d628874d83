// The cover snapshot's captures: started from the frame's decision, decoded off the UI thread,
// kept only while their generation is still the current one.
#include <kovex/features/web_chart/cover_host.h>

#include <gui/elements/img.h>
#include <gui/image_decode.h>

#include <utility>
#include <variant>

namespace kovex::features::web_chart {

namespace {

// The answer of one capture: its picture decoded on a worker, then handed to the host if the
// host is still there.
gui::Task<> finish_capture(std::weak_ptr<CoverHost> host, std::uint64_t generation, Rect at,
    std::optional<std::vector<std::uint8_t>> png, gui::App& app)
{
    std::optional<gui::Image> image;
    if (png && !png->empty()) {
        auto decode = app.background().spawn(app.foreground(), [bytes = std::move(*png)] {
            auto decoded = gui::decode_image(bytes);
            auto* picture = std::get_if<gui::Image>(&decoded);
            return picture ? std::optional(std::move(*picture)) : std::nullopt;
        });
        image = co_await decode;
    }
    if (auto live = host.lock())
        live->answered(generation, std::move(image), at, app);
}

gui::Task<> capture_time_limit_task(std::weak_ptr<CoverHost> host, std::uint64_t generation, gui::App& app)
{
    co_await gui::timer(capture_time_limit);
    if (auto live = host.lock())
        live->timed_out(generation, app);
}

void ask_redraw(CoverHost const& host, gui::App& app)
{
    if (host.redraw)
        host.redraw(app);
}

} // namespace

void CoverHost::painted(Rect body, Rect slice)
{
    m_body = body;
    m_slice = slice;
}

bool CoverHost::sync(Covering const& covering, gui::PlatformWebView* view, gui::Window& window, gui::App& app)
{
    m_window = window.id();
    CoverInputs inputs;
    inputs.overlays = covering.overlays;
    inputs.force = covering.force;
    inputs.popped_out = covering.popped_out;
    inputs.shown = covering.shown;
    inputs.body = m_body;
    inputs.slice = m_slice;
    inputs.has_web_view = view != nullptr;
    inputs.web_view_visible = view && window.shows_web_view(*view);
    auto const drew = drawn();
    auto const steps = m_decision.sync(inputs);
    if (steps.release_picture)
        m_picture.reset();
    if (steps.start_capture && view)
        start_capture(*steps.start_capture, *view, app);
    // Also when only what the body draws changed: a picture dropped for a resize, or with the
    // widget out of the layout, must not stay on screen.
    return steps.redraw || drawn() != drew;
}

std::pair<bool, bool> CoverHost::drawn() const
{
    bool const active = m_decision.active();
    return { m_decision.covered() && active, m_picture && active };
}

void CoverHost::start_capture(std::uint64_t generation, gui::PlatformWebView& view, gui::App& app)
{
    // Where the picture goes: the slice that showed, relative to the body.
    Rect at;
    if (m_body && m_slice)
        at = Rect { m_slice->x - m_body->x, m_slice->y - m_body->y, m_slice->width, m_slice->height };
    view.capture_png([host = weak_from_this(), generation, at, a = &app](std::optional<std::vector<std::uint8_t>> png) {
        // The host goes with its view, and the views with the App: an answer after that is dropped.
        if (host.expired())
            return;
        a->spawn([&](gui::App& on) { return finish_capture(host, generation, at, std::move(png), on); }).detach();
    });
    app.spawn([&](gui::App& on) { return capture_time_limit_task(weak_from_this(), generation, on); }).detach();
}

void CoverHost::answered(std::uint64_t generation, std::optional<gui::Image> image, Rect at, gui::App& app)
{
    // A stale answer's picture goes with it.
    if (!m_decision.capture_answered(generation, image.has_value()))
        return;
    if (image)
        m_picture = CoverPicture { std::make_shared<gui::Image const>(std::move(*image)), at };
    else
        m_picture.reset();
    ask_redraw(*this, app);
}

void CoverHost::timed_out(std::uint64_t generation, gui::App& app)
{
    if (m_decision.capture_timed_out(generation))
        ask_redraw(*this, app);
}

void CoverHost::reset()
{
    m_decision.sync(CoverInputs {});
    m_picture.reset();
}

void CoverHost::drop()
{
    m_decision.drop();
    // The painter keeps nothing of a picture: letting it go frees it.
    m_picture.reset();
}

bool CoverHost::hides_web_view(gui::WindowId window) const
{
    return m_window == window && m_decision.covered() && m_decision.active();
}

CoverPicture const* CoverHost::picture(gui::WindowId window) const
{
    return m_picture && m_window == window && m_decision.active() ? &*m_picture : nullptr;
}

std::optional<gui::AnyElement> cover_picture_element(CoverHost const& cover, gui::WindowId window)
{
    auto const* shot = cover.picture(window);
    if (!shot)
        return std::nullopt;
    auto picture = gui::img(shot->image);
    picture.absolute()
        .left(gui::px(static_cast<float>(shot->at.x)))
        .top(gui::px(static_cast<float>(shot->at.y)))
        .w(gui::px(static_cast<float>(shot->at.width)))
        .h(gui::px(static_cast<float>(shot->at.height)));
    return gui::AnyElement(std::move(picture));
}

} // namespace kovex::features::web_chart
