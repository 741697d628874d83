// The image element.
#include <gui/elements/img.h>

#include <gui/app.h>
#include <gui/window.h>

#include <algorithm>

namespace gui {

// Lays out and paints a picture held as one of three sources: a path, an already decoded image, or
// a key into the app's image cache. Layout and paint each resolve the source anew, so nothing
// decoded is stored between the two for a path or a key. A decoded image gives the layout its
// natural size and is placed by fit_image, while a path is sized by its style alone and its asset
// is painted over the full bounds.
Img::Img(std::string path)
    : m_source(std::move(path))
{
}

Img::Img(std::shared_ptr<Image const> image)
    : m_source(std::move(image))
{
}

Img::Img(CachedImageKey key)
    : m_source(std::move(key))
{
}

// Gives null for a path, which paint handles before it calls this; both callers test the result
// before they use it.
std::shared_ptr<Image const> Img::decoded(App& app) const
{
    if (auto const* image = std::get_if<std::shared_ptr<Image const>>(&m_source))
        return *image;
    if (auto const* cached = std::get_if<CachedImageKey>(&m_source))
        return app.image_cache().get(cached->key);
    return nullptr;
}

Bounds fit_image(ObjectFit fit, Size<float> natural, Bounds box)
{
    // Also keeps the divisions below from dividing by zero when the picture has an empty side.
    if (fit == ObjectFit::Fill || natural.width <= 0 || natural.height <= 0)
        return box;
    // A 200 by 100 picture in a 100 by 100 box gives min(0.5, 1) = 0.5 here, so 100 by 50 placed
    // 25 down. Cover takes the larger ratio, 1, and the picture starts 50 left of the box.
    float const contain = std::min(box.size.width / natural.width, box.size.height / natural.height);
    float scale = 1;
    switch (fit) {
    case ObjectFit::Contain: scale = contain; break;
    case ObjectFit::Cover: scale = std::max(box.size.width / natural.width, box.size.height / natural.height); break;
    // The cap at 1 stops enlargement: a 50 by 50 picture in a 100 by 100 box has contain = 2 but
    // stays 50 by 50.
    case ObjectFit::ScaleDown: scale = std::min(contain, 1.0f); break;
    case ObjectFit::None:
    case ObjectFit::Fill: break;
    }
    Size<float> const size { natural.width * scale, natural.height * scale };
    return { { box.origin.x + (box.size.width - size.width) / 2, box.origin.y + (box.size.height - size.height) / 2 },
        size };
}

LayoutId Img::request_layout(Window& window, App& app)
{
    auto const& style = resolve_style(window);
    auto const image = decoded(app);
    if (image) {
        Size<float> const natural { static_cast<float>(image->size.width), static_cast<float>(image->size.height) };
        // The callback copies the natural size, so it does not depend on the image staying alive.
        return window.request_measured_layout(style, [natural](Size<std::optional<float>> known, Size<AvailableSpace>) {
            // One known side keeps the picture's proportions.
            Size<float> size = natural;
            if (known.width && natural.width > 0) {
                // With only a width of 50 known, a 200 by 100 picture measures 50 by 25; when both
                // sides are known they are taken as given, whatever the proportions.
                size = { *known.width, known.height.value_or(*known.width * natural.height / natural.width) };
            } else if (known.height && natural.height > 0) {
                size = { *known.height * natural.width / natural.height, *known.height };
            }
            return MeasuredSize { size, std::nullopt };
        });
    }
    return window.request_layout(style, {});
}

void Img::prepaint(Bounds bounds, Window& window, App&)
{
    // A picture has no text: it records the inherited text style as it is.
    record(bounds, window);
}

void Img::paint(Bounds bounds, Window& window, App& app)
{
    auto const& style = resolved_style();
    auto const radii = style.corner_radii_in_pixels(window.rem_size());
    PolychromeSprite sprite;
    sprite.opacity = style.opacity.value_or(1);
    if (auto const* path = std::get_if<std::string>(&m_source)) {
        auto asset = app.asset(*path);
        if (!asset)
            return;
        sprite.image = std::move(asset);
        window.paint_image(bounds, radii, std::move(sprite));
        return;
    }
    auto image = decoded(app);
    if (!image)
        return;
    Size<float> const natural { static_cast<float>(image->size.width), static_cast<float>(image->size.height) };
    auto const placed = fit_image(m_fit, natural, bounds);
    sprite.image = std::move(image);
    // What reaches outside the box (Cover, None) is cut to it.
    bool const spills = placed.size.width > bounds.size.width || placed.size.height > bounds.size.height;
    window.with_content_mask(spills ? std::optional(bounds) : std::nullopt,
        [&] { window.paint_image(placed, placed == bounds ? radii : Corners<Pixels> {}, std::move(sprite)); });
}

Img img(std::string path)
{
    return Img(std::move(path));
}

Img img(std::shared_ptr<Image const> image)
{
    return Img(std::move(image));
}

Img cached_img(std::string key)
{
    return Img(CachedImageKey { std::move(key) });
}

} // namespace gui
