// The show message's way to the UI thread, through the framework's post while the owner lives.
#include <kovex/app/platform/tray.h>
#include <kovex/app/platform/tray_show_relay.h>

namespace kovex::app {

TrayShowRelay::TrayShowRelay(gui::App& app)
    : m_app(&app)
    , m_owner(app.foreground())
    , m_post(m_owner.poster())
{
}

std::shared_ptr<TrayShowRelay> TrayShowRelay::create(gui::App& app)
{
    return std::shared_ptr<TrayShowRelay>(new TrayShowRelay(app));
}

void TrayShowRelay::post_show() const
{
    m_post.post([app = m_app] { show_from_tray(*app); });
}

void TrayShowRelay::cut()
{
    m_cut = true;
    m_owner.release();
}

} // namespace kovex::app
