// The notification-area icon: Qt shows the menu on a right click itself; a click or keyboard
// selection reaches the activation listener.
#include "backend/qt/qt_tray.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace gui::qt {

QtTray::QtTray(std::function<void()> flush)
    : m_flush(std::move(flush))
{
}

QtTray::~QtTray()
{
    // Members go in reverse order, the menu before the icon that points to it, so the icon is
    // taken off the screen first.
    if (m_icon)
        m_icon->hide();
}

QSystemTrayIcon& QtTray::icon()
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        // The icon is also the connection's context, so the connection ends with it and the
        // captured `this` is not used after that.
        QObject::connect(
            m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(), [this](QSystemTrayIcon::ActivationReason reason) {
                // The listener is looked up at each click, so it may be set or replaced before or
                // after the icon is made.
                if (!m_activated)
                    return;
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                case QSystemTrayIcon::DoubleClick:
                case QSystemTrayIcon::MiddleClick: m_activated(TrayActivation::Select); break;
                case QSystemTrayIcon::Context: m_activated(TrayActivation::Context); break;
                // No listener ran, so there is nothing to flush.
                default: return;
                }
                m_flush();
            });
    }
    return *m_icon;
}

bool QtTray::show(Image const& picture, std::string const& tooltip)
{
    // Tested before icon(), so that a desktop without a tray gets no icon object from this call.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    auto& tray = icon();
    // An empty picture keeps the icon set earlier; the tooltip is still updated.
    if (picture.size.width > 0 && picture.size.height > 0) {
        // This QImage only borrows the caller's pixels, in tightly packed rows: a 16 by 16 picture
        // has 64 bytes a row and needs 1024 in all. The copy() below gives Qt pixels that do not
        // depend on the caller's buffer.
        QImage const image(picture.rgba.data(), picture.size.width, picture.size.height, picture.size.width * 4,
            QImage::Format_RGBA8888);
        tray.setIcon(QIcon(QPixmap::fromImage(image.copy())));
    }
    tray.setToolTip(QString::fromStdString(tooltip));
    tray.show();
    return tray.isVisible();
}

void QtTray::hide()
{
    if (m_icon)
        m_icon->hide();
}

bool QtTray::is_shown() const
{
    return m_icon && m_icon->isVisible();
}

void QtTray::set_menu(std::vector<TrayMenuItem> items)
{
    auto menu = std::make_unique<QMenu>();
    for (auto const& item : items) {
        // An empty label stands for a separator, whose id is not used.
        if (item.label.empty()) {
            menu->addSeparator();
            continue;
        }
        auto* action = menu->addAction(QString::fromStdString(item.label));
        // The id is captured by value because `items` is gone by the time the user chooses.
        QObject::connect(action, &QAction::triggered, menu.get(), [this, id = item.id] {
            if (m_chosen) {
                m_chosen(id);
                m_flush();
            }
        });
    }
    // Qt does not take ownership of the menu, hence m_menu. The icon is pointed at the new menu
    // before the old one is given up, so it does not refer to a deleted one.
    icon().setContextMenu(menu.get());
    // The old menu may be the one whose choice is being handled: it goes once that is over.
    if (m_menu)
        m_menu.release()->deleteLater();
    m_menu = std::move(menu);
}

void QtTray::show_message(std::string const& title, std::string const& text, TrayMessageIcon kind)
{
    // Uses m_icon rather than icon(), so a message never creates the icon; without a visible icon
    // it is dropped.
    if (!m_icon || !m_icon->isVisible())
        return;
    auto icon_kind = QSystemTrayIcon::NoIcon;
    switch (kind) {
    case TrayMessageIcon::None: break;
    case TrayMessageIcon::Information: icon_kind = QSystemTrayIcon::Information; break;
    case TrayMessageIcon::Warning: icon_kind = QSystemTrayIcon::Warning; break;
    case TrayMessageIcon::Critical: icon_kind = QSystemTrayIcon::Critical; break;
    }
    m_icon->showMessage(QString::fromStdString(title), QString::fromStdString(text), icon_kind);
}

} // namespace gui::qt
