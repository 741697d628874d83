// The image element.
#include <gui/elements/img.h>

#include <gui/app.h>
#include <gui/window.h>

namespace gui {

Img::Img(std::string path)
    : m_source(std::move(path))
{
}

Img::Img(std::shared_ptr<Image const> image)
    : m_source(std::move(image))
{
}

LayoutId Img::request_layout(Window& window, App&)
{
    auto const& style = resolve_style(window);
    auto const* image = std::get_if<std::shared_ptr<Image const>>(&m_source);
    if (image && *image) {
        Size<float> const natural { static_cast<float>((*image)->size.width),
            static_cast<float>((*image)->size.height) };
        return window.request_measured_layout(style, [natural](Size<std::optional<float>> known, Size<AvailableSpace>) {
            // One known side keeps the picture's proportions.
            Size<float> size = natural;
            if (known.width && natural.width > 0) {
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
    } else {
        auto const& image = std::get<std::shared_ptr<Image const>>(m_source);
        if (!image)
            return;
        sprite.image = image;
    }
    window.paint_image(bounds, radii, std::move(sprite));
}

Img img(std::string path)
{
    return Img(std::move(path));
}

Img img(std::shared_ptr<Image const> image)
{
    return Img(std::move(image));
}

} // namespace gui
