// The image element: a colour picture in its box, from an asset path (encoded bytes, decoded
// by the backend; give the box a size), from a decoded image (its natural size is the default
// size of the box), or from the App's image cache by key (drawn once the picture is there).
#pragma once

#include <gui/elements/styled_element.h>
#include <gui/scene.h>

#include <memory>
#include <string>
#include <variant>

namespace gui {

// How a picture of a known size fits its box: stretched to it (Fill), whole inside it and
// centred (Contain), covering it and cut to it (Cover), as Contain but never enlarged
// (ScaleDown), or at its own size, centred and cut (None).
enum class ObjectFit : std::uint8_t { Fill, Contain, Cover, ScaleDown, None };

// Where in `box` a picture of `natural` size goes.
Bounds fit_image(ObjectFit fit, Size<float> natural, Bounds box);

struct CachedImageKey {
    std::string key;
};

class Img : public StyledElement<Img> {
public:
    explicit Img(std::string path);
    explicit Img(std::shared_ptr<Image const> image);
    explicit Img(CachedImageKey key);

    GUI_SETTER(Img, object_fit(ObjectFit fit), m_fit = fit);

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    // The decoded picture this frame draws, when there is one.
    std::shared_ptr<Image const> decoded(App& app) const;

    std::variant<std::string, std::shared_ptr<Image const>, CachedImageKey> m_source;
    ObjectFit m_fit { ObjectFit::Fill };
};

Img img(std::string path);
Img img(std::shared_ptr<Image const> image);
// The picture the App's image cache holds under the key; nothing while it holds none.
Img cached_img(std::string key);

} // namespace gui
