// The way from the single-instance guard's listener thread to the UI thread: each show message
// posts `show_from_tray` to the App's executor, until the relay is cut. The App cuts it when it
// quits and when its tray state goes, so that a message arriving later touches nothing.
#pragma once

#include <gui/app.h>

#include <memory>
#include <mutex>

namespace kovex::app {

class TrayShowRelay : public std::enable_shared_from_this<TrayShowRelay> {
public:
    static std::shared_ptr<TrayShowRelay> create(gui::App& app);

    // Any thread: has the UI thread show the windows from the notification area, unless cut.
    void post_show();
    // UI thread: once this returns, no show reaches the App, also none already posted.
    void cut();
    bool is_cut() const;

private:
    explicit TrayShowRelay(gui::App& app)
        : m_app(&app)
    {
    }
    // On the UI thread, from the executor.
    void deliver();

    mutable std::mutex m_lock;
    gui::App* m_app;
};

} // namespace kovex::app
