// Box shadows for the Qt painter: the rounded shape drawn into an alpha mask, blurred with three
// box passes each way (close to the Gaussian of sigma = blur / 2 that CSS asks for), tinted,
// and kept by shape, blur and colour. A long side keeps only its corners and one column of its
// middle, so a mask stays small however large the box.
#include "shadow_cache.h"

#include "painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gui {

namespace {

std::int64_t fixed(double value)
{
    return std::isfinite(value) ? static_cast<std::int64_t>(std::llround(value * 64)) : 0;
}

// Widths of three box filters whose succession is close to a Gaussian of `sigma`: odd sizes
// `low` and `low + 2`, as many of each as bring the variance nearest to sigma².
std::array<int, 3> box_sizes(float sigma)
{
    constexpr int passes = 3;
    double const ideal = std::sqrt(12.0 * sigma * sigma / passes + 1);
    int low = static_cast<int>(std::floor(ideal));
    if (low % 2 == 0)
        --low;
    low = std::max(low, 1);
    double const low_count
        = (12.0 * sigma * sigma - passes * low * low - 4.0 * passes * low - 3.0 * passes) / (-4.0 * low - 4);
    int const count = static_cast<int>(std::lround(low_count));
    std::array<int, 3> sizes {};
    for (int i = 0; i < passes; ++i)
        sizes[static_cast<std::size_t>(i)] = i < count ? low : low + 2;
    return sizes;
}

// One box pass along `count` samples `stride` apart, the outside taken as transparent.
void box_pass(float const* source, float* target, int count, std::ptrdiff_t stride, int radius)
{
    if (radius <= 0) {
        for (int i = 0; i < count; ++i)
            target[i * stride] = source[i * stride];
        return;
    }
    float const scale = 1.0f / static_cast<float>(2 * radius + 1);
    double sum = 0;
    for (int i = 0; i < std::min(radius, count); ++i)
        sum += source[i * stride];
    for (int i = 0; i < count; ++i) {
        int const entering = i + radius;
        int const leaving = i - radius - 1;
        if (entering < count)
            sum += source[entering * stride];
        if (leaving >= 0)
            sum -= source[leaving * stride];
        target[i * stride] = static_cast<float>(sum) * scale;
    }
}

int reach_of(float sigma)
{
    if (!(sigma > 0))
        return 0;
    int reach = 0;
    for (int size : box_sizes(sigma))
        reach += (size - 1) / 2;
    return reach;
}

} // namespace

void blur_alpha(QImage& alpha, float sigma)
{
    if (!(sigma > 0) || alpha.isNull() || alpha.format() != QImage::Format_Alpha8)
        return;
    int const width = alpha.width();
    int const height = alpha.height();
    std::vector<float> a(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<float> b(a.size());
    for (int y = 0; y < height; ++y) {
        auto const* line = alpha.constScanLine(y);
        for (int x = 0; x < width; ++x)
            a[static_cast<std::size_t>(y) * width + x] = line[x];
    }
    for (int size : box_sizes(sigma)) {
        int const radius = (size - 1) / 2;
        for (int y = 0; y < height; ++y) {
            auto const offset = static_cast<std::size_t>(y) * width;
            box_pass(a.data() + offset, b.data() + offset, width, 1, radius);
        }
        for (int x = 0; x < width; ++x)
            box_pass(b.data() + x, a.data() + x, height, width, radius);
    }
    for (int y = 0; y < height; ++y) {
        auto* line = alpha.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<uchar>(std::clamp(std::lround(a[static_cast<std::size_t>(y) * width + x]), 0L, 255L));
    }
}

ShadowCache::Mask const& ShadowCache::mask(MaskKey const& key, MaskShape const& shape)
{
    auto found = m_masks.find(key);
    if (found != m_masks.end()) {
        ++m_hits;
        found->second.last_used = m_frame;
        return found->second;
    }
    ++m_blurs;
    int const padding = shape.padding;
    int const width = static_cast<int>(std::ceil(shape.size.width())) + 2 * padding;
    int const height = static_cast<int>(std::ceil(shape.size.height())) + 2 * padding;

    QImage drawn(width, height, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.fillPath(rounded_rect_path(QRectF(QPointF(padding, padding), shape.size), shape.radii), Qt::black);
    }
    QImage alpha = drawn.convertToFormat(QImage::Format_Alpha8);
    blur_alpha(alpha, shape.sigma);
    auto& mask = m_masks[key];
    mask = { std::move(alpha), m_frame };
    return mask;
}

namespace {

// How much of a box side `length` device pixels long goes into its mask, and the mask's column
// (or row) that is stretched when it is drawn. `before` and `after` are the corners' extents at
// the two ends. A side with room to spare is shortened by whole pixels (so its far edge keeps
// its place within a pixel) until three columns are left in the middle beyond the reach of the
// corners through the blur: those are alike, and the middle one stands for the box's middle.
std::pair<double, std::optional<int>> mask_side(double length, int before, int after, int padding)
{
    double const needed = before + after + 2.0 * padding + 3;
    if (!(length >= needed + 1))
        return { length, std::nullopt };
    return { length - std::floor(length - needed), before + 2 * padding + 1 };
}

} // namespace

ShadowCache::Raster ShadowCache::raster(Shadow const& shadow, float scale_factor)
{
    auto const& bounds = shadow.bounds;
    if (!(bounds.size.width > 0 && bounds.size.height > 0) || !(scale_factor > 0))
        return {};
    QColor const color = to_qcolor(shadow.color);
    if (color.alpha() == 0)
        return {};
    Pixels const blur = std::isfinite(shadow.blur_radius) ? std::max(0.0f, shadow.blur_radius) : 0.0f;
    double const width = static_cast<double>(bounds.size.width) * scale_factor;
    double const height = static_cast<double>(bounds.size.height) * scale_factor;
    if (!std::isfinite(width) || !std::isfinite(height))
        return {};
    auto const& r = shadow.corner_radii;
    Corners<Pixels> const radii = fitted_radii({ r.top_left * scale_factor, r.top_right * scale_factor,
                                                   r.bottom_right * scale_factor, r.bottom_left * scale_factor },
        QSizeF(width, height));
    auto const extent = [](Pixels a, Pixels b) { return static_cast<int>(std::ceil(std::max(a, b))); };
    float const sigma = blur * scale_factor / 2;
    int const padding = reach_of(sigma);
    auto const [mask_width, stretch_column] = mask_side(
        width, extent(radii.top_left, radii.bottom_left), extent(radii.top_right, radii.bottom_right), padding);
    auto const [mask_height, stretch_row] = mask_side(
        height, extent(radii.top_left, radii.top_right), extent(radii.bottom_left, radii.bottom_right), padding);
    MaskShape const shape { QSizeF(mask_width, mask_height), radii, sigma, padding };
    MaskKey const key { fixed(mask_width), fixed(mask_height), fixed(radii.top_left), fixed(radii.top_right),
        fixed(radii.bottom_right), fixed(radii.bottom_left), fixed(blur * scale_factor) };
    TintKey tint_key {};
    std::copy(key.begin(), key.end(), tint_key.begin());
    tint_key.back() = static_cast<std::int64_t>(color.rgba());

    auto found = m_tinted.find(tint_key);
    if (found == m_tinted.end()) {
        auto const& alpha = mask(key, shape);
        QImage tinted(alpha.alpha.size(), QImage::Format_ARGB32_Premultiplied);
        QRgb const premultiplied = qPremultiply(color.rgba());
        for (int y = 0; y < tinted.height(); ++y) {
            auto const* source = alpha.alpha.constScanLine(y);
            auto* target = reinterpret_cast<QRgb*>(tinted.scanLine(y));
            for (int x = 0; x < tinted.width(); ++x) {
                auto const coverage = static_cast<unsigned>(source[x]);
                auto scaled = [&](unsigned channel) { return (channel * coverage + 127) / 255; };
                target[x] = qRgba(static_cast<int>(scaled(qRed(premultiplied))),
                    static_cast<int>(scaled(qGreen(premultiplied))), static_cast<int>(scaled(qBlue(premultiplied))),
                    static_cast<int>(scaled(qAlpha(premultiplied))));
            }
        }
        found = m_tinted.insert_or_assign(tint_key, Tinted { std::move(tinted), m_frame }).first;
    } else {
        ++m_hits;
        // The mask stays alive alongside the tinted shadow made from it.
        if (auto mask_found = m_masks.find(key); mask_found != m_masks.end())
            mask_found->second.last_used = m_frame;
    }
    found->second.last_used = m_frame;

    // The whole box's extent, as its unshortened mask would cover.
    double const reach = padding / static_cast<double>(scale_factor);
    QRectF const target(bounds.origin.x - reach, bounds.origin.y - reach,
        (std::ceil(width) + 2 * padding) / scale_factor, (std::ceil(height) + 2 * padding) / scale_factor);
    return { found->second.image, target, stretch_column, stretch_row };
}

void ShadowCache::finish_frame()
{
    auto const stale = [this](std::uint64_t last_used) { return last_used + 1 < m_frame; };
    std::erase_if(m_masks, [&](auto const& entry) { return stale(entry.second.last_used); });
    std::erase_if(m_tinted, [&](auto const& entry) { return stale(entry.second.last_used); });
    ++m_frame;
}

} // namespace gui
