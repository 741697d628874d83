// The system clipboard through Qt.
#include "backend/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace gui::qt {

namespace {

// Stateless bridge from the Clipboard interface to the application's QClipboard, converting
// between UTF-8 std::string and QString.
class SystemClipboard final : public Clipboard {
public:
    void write_text(std::string text) override { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }
    std::optional<std::string> read_text() override
    {
        QString const text = QGuiApplication::clipboard()->text();
        // Only a null string counts as no text; an empty but non-null one is returned as an empty
        // string.
        if (text.isNull())
            return std::nullopt;
        return text.toStdString();
    }
};

} // namespace

std::unique_ptr<Clipboard> make_system_clipboard()
{
    return std::make_unique<SystemClipboard>();
}

} // namespace gui::qt
