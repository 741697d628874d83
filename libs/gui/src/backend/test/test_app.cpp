// The headless harness: the same App, executor and frame code, driven by the test.
#include <gui/test.h>

namespace gui {

namespace {

// A view that renders whatever its closure builds.
struct ClosureView {
    std::function<AnyElement()> build;

    AnyElement render(Window&, Context<ClosureView>&) { return build(); }
};

} // namespace

TestApp::TestApp()
    : m_clock(std::make_shared<TestClock>())
    , m_app(std::make_unique<App>(m_clock))
{
}

TestApp::~TestApp() = default;

Window& TestApp::open_window(Size<Pixels> size, AnyView root)
{
    auto& window = m_app->open_window(size);
    window.set_root_view(std::move(root));
    run_until_parked();
    return window;
}

Window& TestApp::draw(Size<Pixels> size, std::function<AnyElement()> build)
{
    auto view = m_app->new_entity(ClosureView { std::move(build) });
    return open_window(size, AnyView(view));
}

void TestApp::run_until_parked()
{
    for (;;) {
        m_app->foreground().run_until_parked();
        m_app->flush();
        if (!m_app->draw_windows() && !m_app->foreground().has_ready_work())
            break;
    }
}

void TestApp::advance_clock(Duration duration)
{
    m_app->foreground().advance_clock(*m_clock, duration);
    run_until_parked();
}

RenderedElement const* TestApp::element(Window& window, ElementId const& id) const
{
    return window.rendered(id);
}

std::optional<Bounds> TestApp::bounds(Window& window, ElementId const& id) const
{
    if (auto const* element = window.rendered(id))
        return element->bounds;
    return std::nullopt;
}

} // namespace gui
