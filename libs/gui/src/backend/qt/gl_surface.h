// A native window drawn by the GPU renderer: what a frame changed is drawn into the renderer's
// frame buffer, which keeps the rest of the last frame; the whole frame buffer is then copied
// into the window's OpenGL surface and swapped to the screen. The frame pacer asks for the
// window's update requests.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/window.h>

#include "backend/gl/gl_renderer.h"
#include "backend/qt/frame_pacer.h"
#include "backend/qt/window_surface.h"

#include <cstdint>
#include <memory>

namespace gui::qt {

class GlSurface final : public WindowSurface {
public:
    GlSurface(std::unique_ptr<gl::GlRenderer> renderer, FramePacer& pacer);
    ~GlSurface() override;
    GlSurface(GlSurface const&) = delete;
    GlSurface& operator=(GlSurface const&) = delete;

    gl::RendererKind kind() const override { return gl::RendererKind::Gpu; }
    void attach(QWindow& window) override;
    void request_frame() override;
    void exposure_changed() override;
    void add_damage(Damage const& damage) override;
    void damage_all() override;
    bool present(Window* content) override;
    std::optional<Image> read_back() override;

    gl::GlRenderer& renderer() { return *m_renderer; }
    // The frames drawn and swapped so far, and the update requests the frame pacer asked for.
    std::uint64_t frames_drawn() const { return m_frames; }
    std::uint64_t updates_requested() const { return m_updates_requested; }

private:
    std::uint64_t id() const { return reinterpret_cast<std::uintptr_t>(this); }

    std::unique_ptr<gl::GlRenderer> m_renderer;
    FramePacer& m_pacer;
    QWindow* m_window { nullptr };
    // What is to be drawn: all of the window, or the union of the frames' damage (logical pixels).
    bool m_dirty_all { true };
    std::optional<Bounds> m_dirty;
    std::uint64_t m_frames { 0 };
    std::uint64_t m_updates_requested { 0 };
};

} // namespace gui::qt
