// A native window drawn by Qt's painter into the window's backing store: only what a frame
// changed is painted; the backing store keeps the rest.
#pragma once

// The gui headers come before Qt's, which define `emit` as a macro.
#include <gui/window.h>

#include "backend/qt/painter.h"
#include "backend/qt/window_surface.h"

#include <QBackingStore>
#include <QRegion>

#include <memory>

namespace gui::qt {

class PainterSurface final : public WindowSurface {
public:
    gl::RendererKind kind() const override { return gl::RendererKind::Painter; }
    void attach(QWindow& window) override;
    void request_frame() override;
    void add_damage(Damage const& damage) override;
    void damage_all() override;
    bool present(Window* content) override;
    std::optional<Image> read_back() override { return std::nullopt; }

private:
    void paint(QRegion const& region, Window* content);

    QWindow* m_window { nullptr };
    std::unique_ptr<QBackingStore> m_store;
    QRegion m_dirty;
    PainterCaches m_caches;
};

} // namespace gui::qt
