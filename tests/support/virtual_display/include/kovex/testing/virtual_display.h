// An Xvfb server of one test process on a display number nobody else uses, for the tests that
// open real windows; and the lookup of the X tools those tests run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace kovex::testing {

// The program's path in a folder of PATH, or nothing when no folder holds it.
std::optional<std::string> find_on_path(std::string const& program);

// The size of a virtual screen, device pixels.
struct ScreenSize {
    int width { 1920 };
    int height { 1080 };
};

// An Xvfb server (24 bits, 1920x1080 unless told) on a free display number, stopped when this
// goes. It does not reset when its last client disconnects, so clients may come and go at any
// time.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(VirtualDisplay const&) = delete;
    VirtualDisplay& operator=(VirtualDisplay const&) = delete;

    // Starts Xvfb on the first free display number, its output in log_folder; an empty text,
    // or why there is no server. A number taken by someone else meanwhile makes Xvfb exit
    // without reporting ready, and the next number is tried.
    std::string start(std::string const& xvfb, std::filesystem::path const& log_folder, ScreenSize screen = {});

    // The display's name for DISPLAY (":93").
    std::string const& display() const { return m_display; }

private:
    std::string start_on(std::string const& xvfb, int number, std::filesystem::path const& log, ScreenSize screen);
    void stop();

    pid_t m_pid { -1 };
    std::string m_display;
};

} // namespace kovex::testing
