// The notification-area icon through Qt's system tray icon, with its menu.
#pragma once

#include <gui/system.h>

#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

namespace gui::qt {

class QtTray final : public TrayIcon {
public:
    // `flush` runs after each listener, as after any event the loop handles.
    explicit QtTray(std::function<void()> flush);
    ~QtTray() override;

    bool show(Image const& picture, std::string const& tooltip) override;
    void hide() override;
    bool is_shown() const override;
    void set_menu(std::vector<TrayMenuItem> items) override;
    void show_message(std::string const& title, std::string const& text, TrayMessageIcon icon) override;
    void on_activated(std::function<void(TrayActivation)> listener) override { m_activated = std::move(listener); }
    void on_menu_item(std::function<void(int)> listener) override { m_chosen = std::move(listener); }

private:
    // Made on first use: a tray icon needs the widgets application.
    QSystemTrayIcon& icon();

    std::function<void()> m_flush;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    std::function<void(TrayActivation)> m_activated;
    std::function<void(int)> m_chosen;
};

} // namespace gui::qt
