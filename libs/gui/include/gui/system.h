// The desktop's settings and services the program reads or asks for: appearance, scrollbars,
// animations, the double-click interval; the notification-area icon; file dialogs.
#pragma once

#include <gui/executor.h>
#include <gui/scene.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gui {

enum class Appearance : unsigned char { Light, Dark };

struct SystemSettings {
    Appearance appearance { Appearance::Light };
    // Whether scrollbars hide until the pointer or a scroll shows them.
    bool scrollbars_autohide { false };
    // Whether the desktop wants interface animations.
    bool animations { true };
    Duration double_click_interval { std::chrono::milliseconds(500) };
};

// The notification-area icon: a picture with a tooltip, a menu, balloon messages, and what
// the user does with it. Used on the UI thread; listeners run there.
enum class TrayActivation : unsigned char { Select, Context };
enum class TrayMessageIcon : unsigned char { None, Information, Warning, Critical };

struct TrayMenuItem {
    int id { 0 };
    // Empty for a separator.
    std::string label;
};

class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // Shows the icon; whether it could (a desktop without a notification area has none).
    virtual bool show(Image const& picture, std::string const& tooltip) = 0;
    virtual void hide() = 0;
    virtual bool is_shown() const = 0;
    // The menu the icon shows on a right click; a choice reaches the menu listener.
    virtual void set_menu(std::vector<TrayMenuItem> items) = 0;
    // A balloon message from the icon.
    virtual void show_message(std::string const& title, std::string const& text, TrayMessageIcon icon) = 0;
    // A click or keyboard selection of the icon (Select), or a request for its menu (Context).
    virtual void on_activated(std::function<void(TrayActivation)> listener) = 0;
    virtual void on_menu_item(std::function<void(int id)> listener) = 0;
};

// File dialogs. A filter is a name and patterns ("CSV files", {"*.csv"}).
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
};

struct OpenDialogOptions {
    bool files { true };
    bool directories { false };
    bool multiple { false };
    // The dialog's title or button text.
    std::string prompt;
    std::optional<std::filesystem::path> directory;
    std::vector<FileFilter> filters;
};

struct SaveDialogOptions {
    std::optional<std::filesystem::path> directory;
    std::string suggested_name;
    std::vector<FileFilter> filters;
};

// The paths chosen (none when the user cancelled), or why there was no dialog.
struct DialogAnswer {
    std::vector<std::filesystem::path> paths;
    std::optional<std::string> error;
};

using DialogCallback = std::function<void(DialogAnswer)>;

} // namespace gui
