// The cold-start benchmark's yardstick: an empty Qt Widgets window of the terminal's size that
// says on stderr, in the terminal's words, when its first frame has been painted and handed to
// the screen. bench/cold-start starts it in turn with the terminal.
//
//     build/bench/kovex-cold-start-peer
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

auto const started = std::chrono::steady_clock::now();

// Painted as the terminal paints its window: the whole of it, then a posted event, which runs
// once the backing store has been flushed to the screen.
class EmptyWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x10, 0x12, 0x14));
        painter.end();
        if (!m_told)
            QCoreApplication::postEvent(this, new QEvent(presented_type()));
    }

    bool event(QEvent* event) override
    {
        if (event->type() != presented_type())
            return QWidget::event(event);
        if (!m_told) {
            m_told = true;
            auto const took
                = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            std::fprintf(stderr, "first frame presented %lld ms after start\n", static_cast<long long>(took.count()));
            std::fflush(stderr);
        }
        return true;
    }

private:
    static QEvent::Type presented_type()
    {
        static auto const type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    bool m_told { false };
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    EmptyWindow window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(1600, 900);
    window.show();
    return QApplication::exec();
}
