// kovex-e2e-screenshot PNG: saves the whole screen of $DISPLAY as a PNG file. A process of its
// own, because a Qt application stays bound to the display it first opened.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovex-e2e-screenshot PNG\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    auto* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "kovex-e2e-screenshot: no screen\n");
        return 1;
    }
    auto const image = screen->grabWindow(0).toImage();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kovex-e2e-screenshot: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
