/*
 * Turns what Qt logs into lines of the framework's log: the handler takes the level from the
 * message type and category, the target from the category alone, and puts a page's position before
 * its console text.
 */
#include "backend/qt/qt_messages.h"

#include <gui/log.h>

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <string>
#include <string_view>

namespace gui::qt {

namespace {

LogLevel level_of(QtMsgType type, std::string_view category)
{
    if (category == "js")
        return LogLevel::Debug;
    switch (type) {
    case QtDebugMsg: return LogLevel::Debug;
    case QtInfoMsg: return LogLevel::Info;
    case QtWarningMsg: return LogLevel::Warn;
    // Qt ends the program once the handler returns from a fatal message, so that line is the last
    // one logged.
    case QtCriticalMsg:
    case QtFatalMsg: return LogLevel::Error;
    }
    return LogLevel::Warn;
}

std::string target_of(std::string_view category)
{
    std::string target = "gui::qt";
    if (category == "default")
        return target;
    // Without this "qt.qpa.xcb" would name Qt twice, as "gui::qt::qt::qpa::xcb".
    if (category.starts_with("qt."))
        category.remove_prefix(3);
    target += "::";
    for (char const c : category) {
        if (c == '.')
            target += "::";
        else
            target += c;
    }
    return target;
}

void to_framework_log(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
    // The category pointer may be null, which a string_view must not be built from.
    std::string_view const category = context.category ? context.category : "default";
    auto text = message.toStdString();
    // A page's console line says where in the page it was written (its address and line).
    if (category == "js" && context.file && *context.file)
        text = std::string(context.file) + ":" + std::to_string(context.line) + ": " + text;
    log(level_of(type, category), target_of(category), text);
}

} // namespace

void route_qt_messages()
{
    // The handler is process-wide and runs on whichever thread logs.
    qInstallMessageHandler(to_framework_log);
}

} // namespace gui::qt
