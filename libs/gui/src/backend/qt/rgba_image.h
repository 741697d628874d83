// A Qt picture copied into the framework's RGBA image.
#pragma once

#include <gui/scene.h>

#include <QImage>

namespace gui::qt {

Image rgba_image(QImage const& picture);

} // namespace gui::qt
