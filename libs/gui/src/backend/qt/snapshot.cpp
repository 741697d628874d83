// Scenes drawn into images by the Qt painter for tests and tools: no display is needed, a
// QGuiApplication on the offscreen platform is made on first use when the process has none.
#include <gui/snapshot.h>
// Before any Qt header: Qt's `emit` macro would rewrite the App's `emit`.
#include <gui/window.h>

#include "painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace gui {

namespace {

// QRawFont and QSvgRenderer need a QGuiApplication. One made here lives for the rest of the
// process; QT_QPA_PLATFORM picks another platform when it is set.
void ensure_gui_application()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QCoreApplication::instance())
            return;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "kovex";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv); // never destroyed: Qt's statics may outlive main
    });
}

// What every one-off render in the process shares: the caches, whose fonts keep copies of the
// bytes they were made from (checked against each render's text system), so that they and their
// rasterised glyphs serve the next render too; and the image the renders draw into, kept for
// the next of the same size, as a new one would cost its pages again.
struct SharedCaches {
    std::mutex mutex;
    PainterCaches caches;
    QImage target;
};

// Never destroyed: fonts kept past main would go after the Qt statics they need.
SharedCaches& shared_caches()
{
    static auto* const shared = new SharedCaches();
    return *shared;
}

} // namespace

struct SceneSurface::Impl {
    float scale_factor { 1 };
    QImage target;
    PainterCaches caches;
};

namespace {

// The target's pixels in the scene's logical pixels.
Bounds shown_in(QImage const& target, float scale_factor)
{
    return { {},
        { static_cast<Pixels>(target.width()) / scale_factor, static_cast<Pixels>(target.height()) / scale_factor } };
}

// Makes `target` a transparent image of the logical size in device pixels, reusing its pixels
// when it has that size (null when the size is empty), the scale factor made sound first.
void make_blank_target(QImage& target, Size<int> logical_size, float& scale_factor)
{
    if (!(scale_factor > 0) || !std::isfinite(scale_factor))
        scale_factor = 1;
    int const width = static_cast<int>(std::lround(std::max(0, logical_size.width) * scale_factor));
    int const height = static_cast<int>(std::lround(std::max(0, logical_size.height) * scale_factor));
    if (width <= 0 || height <= 0) {
        target = QImage();
        return;
    }
    ensure_gui_application();
    if (target.width() != width || target.height() != height || target.format() != QImage::Format_ARGB32_Premultiplied)
        target = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
}

} // namespace

SceneSurface::SceneSurface(Size<int> logical_size, float scale_factor)
    : m_impl(std::make_unique<Impl>())
{
    make_blank_target(m_impl->target, logical_size, scale_factor);
    m_impl->scale_factor = scale_factor;
}

SceneSurface::~SceneSurface() = default;
SceneSurface::SceneSurface(SceneSurface&&) noexcept = default;
SceneSurface& SceneSurface::operator=(SceneSurface&&) noexcept = default;

void SceneSurface::render(Scene const& scene, TextSystem const& text_system)
{
    auto& target = m_impl->target;
    if (target.isNull())
        return;
    target.fill(Qt::transparent);
    QPainter painter(&target);
    paint_scene(
        painter, scene, text_system, m_impl->caches, m_impl->scale_factor, shown_in(target, m_impl->scale_factor));
}

void SceneSurface::render_inside(
    Scene const& scene, std::span<Bounds const> rectangles, TextSystem& text_system, std::span<Bounds const> extents)
{
    auto& target = m_impl->target;
    if (target.isNull())
        return;
    float const scale = m_impl->scale_factor;
    // Every device pixel a rectangle touches, in logical pixels.
    std::vector<Bounds> pixels;
    pixels.reserve(rectangles.size());
    for (auto const& r : rectangles) {
        if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.right())
            || !std::isfinite(r.bottom()))
            continue;
        auto const edge = [&](Pixels v, bool up, int limit) {
            double const device = static_cast<double>(v) * scale;
            return std::clamp(static_cast<int>(up ? std::ceil(device) : std::floor(device)), 0, limit);
        };
        int const left = edge(r.left(), false, target.width()), top = edge(r.top(), false, target.height());
        int const right = edge(r.right(), true, target.width()), bottom = edge(r.bottom(), true, target.height());
        if (right > left && bottom > top)
            pixels.push_back({ { static_cast<Pixels>(left / scale), static_cast<Pixels>(top / scale) },
                { static_cast<Pixels>((right - left) / scale), static_cast<Pixels>((bottom - top) / scale) } });
    }
    if (pixels.empty())
        return;
    QPainter painter(&target);
    paint_scene_inside(painter, scene, pixels, Qt::transparent, text_system, m_impl->caches, scale, extents);
}

float SceneSurface::scale_factor() const
{
    return m_impl->scale_factor;
}

Size<int> SceneSurface::device_size() const
{
    return { m_impl->target.width(), m_impl->target.height() };
}

namespace {

// The rows of a straight RGBA image, copied.
Image copied(QImage const& straight)
{
    int const width = straight.width(), height = straight.height();
    Image image;
    image.size = { width, height };
    auto const row = static_cast<std::size_t>(width) * 4;
    image.rgba.reserve(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        image.rgba.insert(image.rgba.end(), straight.constScanLine(y), straight.constScanLine(y) + row);
    return image;
}

// The pixels of a premultiplied image, not premultiplied.
Image image_of(QImage const& target)
{
    if (target.isNull())
        return {};
    return copied(target.convertToFormat(QImage::Format_RGBA8888));
}

// The same, the image converted where it lies and then taken as premultiplied again (its
// pixels are to be drawn over anew).
Image image_of_reused(QImage& target)
{
    if (target.isNull())
        return {};
    target.convertTo(QImage::Format_RGBA8888);
    Image image = copied(target);
    target.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

Image SceneSurface::image() const
{
    return image_of(m_impl->target);
}

// A one-off render: no surface of its own lives on to keep caches, so the process's shared
// ones serve.
Image render_scene(Scene const& scene, Size<int> logical_size, float scale_factor, TextSystem const& text_system)
{
    auto& shared = shared_caches();
    std::lock_guard lock(shared.mutex);
    make_blank_target(shared.target, logical_size, scale_factor);
    if (shared.target.isNull())
        return {};
    {
        QPainter painter(&shared.target);
        paint_scene(painter, scene, text_system, shared.caches, scale_factor, shown_in(shared.target, scale_factor));
    }
    return image_of_reused(shared.target);
}

Image snapshot(Window& window)
{
    auto const size = window.viewport_size();
    return render_scene(window.scene(),
        { static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)) },
        window.scale_factor(), window.text_system());
}

bool write_png(Image const& image, std::string const& path)
{
    int const width = image.size.width, height = image.size.height;
    if (width <= 0 || height <= 0
        || image.rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    std::error_code error;
    auto const parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    if (error)
        return false;
    QImage const wrapped(image.rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    return wrapped.save(QString::fromStdString(path), "PNG");
}

std::optional<std::vector<std::uint8_t>> encode_png(Image const& image)
{
    int const width = image.size.width, height = image.size.height;
    if (width <= 0 || height <= 0
        || image.rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return std::nullopt;
    QImage const wrapped(image.rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !wrapped.save(&buffer, "PNG"))
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

Rgba pixel_at(Image const& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.size.width || y >= image.size.height)
        return { 0, 0, 0, 0 };
    auto const offset
        = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.size.width) + static_cast<std::size_t>(x)) * 4;
    if (offset + 4 > image.rgba.size())
        return { 0, 0, 0, 0 };
    auto channel = [&](std::size_t i) { return static_cast<float>(image.rgba[offset + i]) / 255.0f; };
    return { channel(0), channel(1), channel(2), channel(3) };
}

RenderCacheStats render_cache_stats()
{
    auto& shared = shared_caches();
    std::lock_guard lock(shared.mutex);
    auto const& caches = shared.caches;
    return { caches.shadows.blur_count(), caches.shadows.hit_count(), caches.sprites.rasterise_count(),
        caches.sprites.hit_count() };
}

} // namespace gui
