// What a native window draws its frames with: Qt's painter into the window's backing store, or
// the GPU renderer into its OpenGL surface. The window builds the frames and says what they
// changed; the surface draws that and hands it to the screen.
#pragma once

#include <gui/damage.h>
#include <gui/geometry.h>
#include <gui/scene.h>

#include "backend/gl/renderer_choice.h"

#include <optional>

class QWindow;

namespace gui {
class Window;
}

namespace gui::qt {

class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    virtual gl::RendererKind kind() const = 0;
    // Once, before the native window is made: the surface type and format it needs.
    virtual void attach(QWindow& window) = 0;
    // The window wants a frame: an update request, now or at the next display refresh.
    virtual void request_frame() = 0;
    // The window was shown, hidden or uncovered.
    virtual void exposure_changed() { }
    // What the window's newest frame changed on screen, in logical pixels.
    virtual void add_damage(Damage const& damage) = 0;
    // The window's pixels are lost or its size changed: all of it is drawn at the next present.
    virtual void damage_all() = 0;
    // Draws what is damaged of the window's last frame (a white window without `content`) and
    // hands it to the screen; false when nothing was drawn.
    virtual bool present(Window* content) = 0;
    // The pixels last presented, for a capture; none where the screen is to be read instead.
    virtual std::optional<Image> read_back() = 0;
};

} // namespace gui::qt
