// Qt's own messages as the framework's log lines: the category names the target, the type the
// level, and a page's console line comes at debug level with the place in the page it names.
#include "backend/qt/qt_messages.h"

#include <gui/log.h>

#include <QMessageLogger>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gui {
namespace {

struct Line {
    LogLevel level { LogLevel::Info };
    std::string target;
    std::string message;
    bool operator==(Line const&) const = default;
};

void PrintTo(Line const& line, std::ostream* out)
{
    *out << static_cast<int>(line.level) << " " << line.target << ": " << line.message;
}

TEST(QtMessages, ReachTheFrameworksLogUnderTheirCategory)
{
    std::vector<Line> lines;
    set_log_sink([&](LogLevel level, std::string_view target, std::string_view message) {
        lines.push_back({ level, std::string(target), std::string(message) });
    });
    qt::route_qt_messages();
    QMessageLogger(nullptr, 0, nullptr).warning("no screen %d", 2);
    QMessageLogger(nullptr, 0, nullptr, "qt.qpa.xcb").critical("no display");
    QMessageLogger(nullptr, 0, nullptr, "kovex.probe").info("told");
    QMessageLogger(nullptr, 0, nullptr, "kovex.probe").debug("traced");
    QMessageLogger("kovex://chart/index.html", 7, nullptr, "js").critical("boom\nat f()");
    qInstallMessageHandler(nullptr);
    set_log_sink({});
    EXPECT_EQ(lines,
        (std::vector<Line> {
            { LogLevel::Warn, "gui::qt", "no screen 2" },
            { LogLevel::Error, "gui::qt::qpa::xcb", "no display" },
            { LogLevel::Info, "gui::qt::kovex::probe", "told" },
            { LogLevel::Debug, "gui::qt::kovex::probe", "traced" },
            { LogLevel::Debug, "gui::qt::js", "kovex://chart/index.html:7: boom\nat f()" },
        }));
}

} // namespace
} // namespace gui
