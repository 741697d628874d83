// The way from the single-instance guard's listener thread to the UI thread: each show message
// posts `show_from_tray` to the UI thread, until the relay is cut. The App cuts it when it quits
// and when its tray state goes, so that a message arriving later touches nothing.
#pragma once

#include <gui/app.h>
#include <gui/ui_post.h>

#include <atomic>
#include <memory>

namespace kovex::app {

class TrayShowRelay {
public:
    // UI thread.
    static std::shared_ptr<TrayShowRelay> create(gui::App& app);

    // Any thread: has the UI thread show the windows from the notification area, unless cut.
    void post_show() const;
    // UI thread: once this returns, no show reaches the App, also none already posted.
    void cut();
    // Any thread.
    bool is_cut() const { return m_cut.load(); }

private:
    explicit TrayShowRelay(gui::App& app);

    // Reached only by the posted show, on the UI thread, while the owner lives.
    gui::App* m_app;
    gui::UiPostOwner m_owner;
    gui::UiPost m_post;
    std::atomic<bool> m_cut { false };
};

} // namespace kovex::app
