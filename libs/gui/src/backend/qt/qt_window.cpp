// The native window of a gui::Window: keeps the window's size and scale in step with the
// native one, builds a frame on each update request and has its surface draw what the frame's
// scene changed.
#include "backend/qt/qt_window.h"

#include "backend/qt/qt_input.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace gui::qt {

int presented_event_type()
{
    static int const type = QEvent::registerEventType();
    return type;
}

QtWindow::Link::~Link()
{
    if (native)
        native->window_gone();
}

QtWindow::QtWindow(gui::Window& window, WindowHost& host, std::unique_ptr<WindowSurface> surface)
    : m_window(&window)
    , m_app(window.app())
    , m_host(host)
    , m_surface(std::move(surface))
{
    m_surface->attach(*this);
    auto link = std::make_shared<Link>();
    link->native = this;
    m_link = link;
    // A window that starts wanting a frame gets an update request; the frame is built then.
    m_window->set_frame_requested_callback([this, link] { request_frame(); });
    QObject::connect(this, &QWindow::screenChanged, this, [this](QScreen*) { sync_geometry(); });
}

QtWindow::~QtWindow()
{
    // Native windows placed inside this one (web views) belong to others: they leave first.
    for (auto* child : findChildren<QWindow*>(Qt::FindDirectChildrenOnly)) {
        child->setVisible(false);
        child->setParent(nullptr);
    }
    // Going first: the window keeps no callback into this, and the host hears nothing.
    if (auto link = m_link.lock())
        link->native = nullptr;
    if (m_window) {
        m_window->set_frame_requested_callback({});
        m_window->set_native(nullptr);
    }
}

DisplayId display_id_of(QScreen const& screen)
{
    // The name is unique among the connected screens.
    return DisplayId { std::hash<std::string> {}(screen.name().toStdString()) };
}

namespace {

Bounds bounds_of(QRect const& rect)
{
    return { { static_cast<Pixels>(rect.x()), static_cast<Pixels>(rect.y()) },
        { static_cast<Pixels>(rect.width()), static_cast<Pixels>(rect.height()) } };
}

} // namespace

DisplayInfo display_info_of(QScreen const& screen)
{
    return { display_id_of(screen), bounds_of(screen.geometry()), bounds_of(screen.availableGeometry()),
        static_cast<float>(screen.devicePixelRatio()), &screen == QGuiApplication::primaryScreen() };
}

void QtWindow::apply(WindowOptions const& options, Point<Pixels> origin, QWindow* owner)
{
    m_frameless = options.frameless;
    setFlag(Qt::FramelessWindowHint, options.frameless);
    // A tool window with a transient parent: the desktop keeps it above its owner and gives it
    // no taskbar entry.
    setFlag(Qt::Tool, owner != nullptr);
    setTransientParent(owner);
    setTitle(QString::fromStdString(options.title));
    set_min_size(options.min_size);
    auto size = options.size;
    if (m_min_size)
        size = { std::max(size.width, m_min_size->width), std::max(size.height, m_min_size->height) };
    setGeometry(static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y)),
        static_cast<int>(size.width), static_cast<int>(size.height));
    if (m_window)
        m_window->resize(size);
    if (!options.show)
        return;
    show();
    if (options.focus)
        requestActivate();
    request_frame();
}

void QtWindow::set_title(std::string const& title)
{
    setTitle(QString::fromStdString(title));
}

void QtWindow::resize(Size<Pixels> size)
{
    // Never below the minimum, whatever the window manager makes of the hints.
    if (m_min_size)
        size = { std::max(size.width, m_min_size->width), std::max(size.height, m_min_size->height) };
    QWindow::resize(static_cast<int>(size.width), static_cast<int>(size.height));
}

void QtWindow::set_min_size(std::optional<Size<Pixels>> size)
{
    m_min_size = size;
    setMinimumSize(size ? QSize(static_cast<int>(size->width), static_cast<int>(size->height)) : QSize(0, 0));
    if (size && (width() < size->width || height() < size->height))
        resize({ static_cast<Pixels>(width()), static_cast<Pixels>(height()) });
}

void QtWindow::activate()
{
    if (windowStates().testFlag(Qt::WindowMinimized))
        setWindowStates(windowStates() & ~Qt::WindowMinimized);
    if (!isVisible())
        show();
    raise();
    requestActivate();
}

void QtWindow::minimize()
{
    showMinimized();
}

void QtWindow::toggle_maximize()
{
    if (windowStates().testFlag(Qt::WindowMaximized))
        showNormal();
    else
        showMaximized();
}

void QtWindow::toggle_fullscreen()
{
    if (windowStates().testFlag(Qt::WindowFullScreen))
        showNormal();
    else
        showFullScreen();
}

void QtWindow::set_visible(bool visible)
{
    setVisible(visible);
    if (visible)
        request_frame();
}

void QtWindow::start_move()
{
    startSystemMove();
}

void QtWindow::start_resize(ResizeEdge edge)
{
    Qt::Edges edges;
    switch (edge) {
    case ResizeEdge::Top: edges = Qt::TopEdge; break;
    case ResizeEdge::Bottom: edges = Qt::BottomEdge; break;
    case ResizeEdge::Left: edges = Qt::LeftEdge; break;
    case ResizeEdge::Right: edges = Qt::RightEdge; break;
    case ResizeEdge::TopLeft: edges = Qt::TopEdge | Qt::LeftEdge; break;
    case ResizeEdge::TopRight: edges = Qt::TopEdge | Qt::RightEdge; break;
    case ResizeEdge::BottomLeft: edges = Qt::BottomEdge | Qt::LeftEdge; break;
    case ResizeEdge::BottomRight: edges = Qt::BottomEdge | Qt::RightEdge; break;
    }
    startSystemResize(edges);
}

bool QtWindow::is_visible() const
{
    return isVisible();
}

bool QtWindow::is_minimized() const
{
    return windowStates().testFlag(Qt::WindowMinimized);
}

bool QtWindow::is_maximized() const
{
    return windowStates().testFlag(Qt::WindowMaximized) && !windowStates().testFlag(Qt::WindowFullScreen);
}

bool QtWindow::is_fullscreen() const
{
    return windowStates().testFlag(Qt::WindowFullScreen);
}

bool QtWindow::is_active() const
{
    return isActive();
}

Bounds QtWindow::screen_bounds() const
{
    return bounds_of(geometry());
}

std::optional<DisplayId> QtWindow::display() const
{
    auto const* shown_on = screen();
    return shown_on ? std::optional(display_id_of(*shown_on)) : std::nullopt;
}

// A frameless window resizes by its edges: a press within a few pixels of one.
std::optional<ResizeEdge> QtWindow::resize_edge_at(QPointF point) const
{
    if (!m_frameless || windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return std::nullopt;
    constexpr double margin = 5;
    bool const left = point.x() < margin;
    bool const right = point.x() >= width() - margin;
    bool const top = point.y() < margin;
    bool const bottom = point.y() >= height() - margin;
    if (top && left)
        return ResizeEdge::TopLeft;
    if (top && right)
        return ResizeEdge::TopRight;
    if (bottom && left)
        return ResizeEdge::BottomLeft;
    if (bottom && right)
        return ResizeEdge::BottomRight;
    if (top)
        return ResizeEdge::Top;
    if (bottom)
        return ResizeEdge::Bottom;
    if (left)
        return ResizeEdge::Left;
    if (right)
        return ResizeEdge::Right;
    return std::nullopt;
}

void QtWindow::window_gone()
{
    m_window = nullptr;
    m_host.window_gone(*this);
}

void QtWindow::request_frame()
{
    m_surface->request_frame();
}

void QtWindow::sync_geometry()
{
    if (!m_window)
        return;
    auto const logical = size();
    Size<Pixels> const size { static_cast<Pixels>(logical.width()), static_cast<Pixels>(logical.height()) };
    if (m_window->viewport_size() != size)
        m_window->resize(size);
    m_window->set_scale_factor(static_cast<float>(devicePixelRatio()));
}

void QtWindow::draw_frame_if_needed()
{
    if (!m_window || !m_window->needs_draw())
        return;
    // Every window that waits for a frame is drawn together: one frame of the App's caches.
    auto& app = m_window->app();
    app.draw_windows();
    app.flush();
}

void QtWindow::mark_damage()
{
    // The frame may have been built by another window's update request.
    if (!m_window || m_window->frame_count() == m_tracked_frame)
        return;
    m_tracked_frame = m_window->frame_count();
    m_surface->add_damage(m_repaint.next_frame(*m_window, m_window->app().text_system()));
}

void QtWindow::draw_and_present()
{
    sync_geometry();
    draw_frame_if_needed();
    mark_damage();
    if (!m_surface->present(m_window))
        return;
    // The surface hands its pixels to the screen after this returns, so tell the host from a
    // posted event.
    if (!m_presented_posted) {
        m_presented_posted = true;
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(presented_event_type())));
    }
}

bool QtWindow::event(QEvent* event)
{
    if (event->type() == presented_event_type()) {
        m_presented_posted = false;
        m_host.window_presented(*this);
        return true;
    }
    switch (event->type()) {
    case QEvent::UpdateRequest:
        // Build the frame and draw what it changed.
        draw_and_present();
        update_cursor();
        update_input_method();
        return true;
    case QEvent::Close:
        // A close handler may keep the window open.
        if (m_window && !m_host.window_closed(*this)) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::InputMethodQuery:
        if (m_window && answer_input_method(*static_cast<QInputMethodQueryEvent*>(event)))
            return true;
        break;
    case QEvent::InputMethod:
        if (m_window) {
            dispatch_input_method(*static_cast<QInputMethodEvent*>(event));
            m_app.flush();
            event->accept();
            return true;
        }
        break;
    case QEvent::NativeGesture:
        if (m_window && dispatch_gesture(*static_cast<QNativeGestureEvent*>(event)))
            return true;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        if (m_window) {
            dispatch_file_drop(*event);
            return true;
        }
        break;
    case QEvent::Leave:
        // The pointer left the window: nothing in it is hovered any more (a tooltip's trigger
        // hears it). A drag that leaves keeps its moves, which the window still receives.
        if (m_window && QGuiApplication::mouseButtons() == Qt::NoButton) {
            m_window->dispatch_mouse_event(MouseMoveEvent { { -1, -1 }, std::nullopt, {} });
            m_app.flush();
            update_cursor();
        }
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (m_window) {
            m_window->set_window_active(event->type() == QEvent::WindowActivate);
            m_app.flush();
        }
        break;
    default: break;
    }
    return QWindow::event(event);
}

namespace {

// The local files a drag from outside carries; none for other content.
ExternalPaths local_files_of(QMimeData const* data)
{
    ExternalPaths files;
    if (!data)
        return files;
    for (auto const& url : data->urls()) {
        if (url.isLocalFile())
            files.paths.emplace_back(url.toLocalFile().toStdString());
    }
    return files;
}

Point<Pixels> position_of(QDropEvent const& event)
{
    auto const at = event.position();
    return { static_cast<Pixels>(at.x()), static_cast<Pixels>(at.y()) };
}

} // namespace

void QtWindow::dispatch_file_drop(QEvent& event)
{
    switch (event.type()) {
    case QEvent::DragEnter: {
        auto& enter = static_cast<QDragEnterEvent&>(event);
        auto files = local_files_of(enter.mimeData());
        if (files.paths.empty()) {
            enter.ignore();
            return;
        }
        m_window->dispatch_file_drop(FileDropEntered { position_of(enter), std::move(files) });
        enter.acceptProposedAction();
        break;
    }
    case QEvent::DragMove: {
        auto& move = static_cast<QDragMoveEvent&>(event);
        m_window->dispatch_file_drop(FileDropMoved { position_of(move) });
        move.acceptProposedAction();
        break;
    }
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(event);
        if (m_window->dispatch_file_drop(FileDropSubmitted { position_of(drop) }))
            drop.acceptProposedAction();
        else
            drop.ignore();
        break;
    }
    default: m_window->dispatch_file_drop(FileDropExited {}); break;
    }
    m_app.flush();
}

// A touchpad pinch, with its start and end.
bool QtWindow::dispatch_gesture(QNativeGestureEvent const& gesture)
{
    auto const at = gesture.position();
    Point<Pixels> const position { static_cast<Pixels>(at.x()), static_cast<Pixels>(at.y()) };
    PinchEvent pinch { position, 0, modifiers_of(gesture.modifiers()), TouchPhase::Moved };
    switch (gesture.gestureType()) {
    case Qt::BeginNativeGesture: pinch.phase = TouchPhase::Started; break;
    case Qt::EndNativeGesture: pinch.phase = TouchPhase::Ended; break;
    case Qt::ZoomNativeGesture: pinch.delta = static_cast<float>(gesture.value()); break;
    default: return false;
    }
    m_window->dispatch_mouse_event(pinch);
    m_app.flush();
    return true;
}

void QtWindow::keyPressEvent(QKeyEvent* event)
{
    auto const key = m_window ? key_down_of(*event) : std::nullopt;
    if (!key) {
        QWindow::keyPressEvent(event);
        return;
    }
    if (!m_window->dispatch_key_down(*key))
        QWindow::keyPressEvent(event);
    m_app.flush();
}

namespace {

Point<Pixels> position_of(QMouseEvent const& event)
{
    auto const at = event.position();
    return { static_cast<Pixels>(at.x()), static_cast<Pixels>(at.y()) };
}

// A press or a release of a button the framework names.
// The App is held apart: a click may close the window it lands in.
template<typename ButtonEvent>
void dispatch_button(gui::Window* window, App& app, QMouseEvent const& event)
{
    auto const button = button_of(event.button());
    if (!window || !button)
        return;
    window->dispatch_mouse_event(ButtonEvent { *button, position_of(event), modifiers_of(event.modifiers()), 1 });
    app.flush();
}

} // namespace

void QtWindow::keyReleaseEvent(QKeyEvent* event)
{
    // Qt repeats a held key as release and press pairs; only the last release counts.
    auto const key = m_window && !event->isAutoRepeat() ? key_down_of(*event) : std::nullopt;
    if (!key) {
        QWindow::keyReleaseEvent(event);
        return;
    }
    if (!m_window->dispatch_key_up(KeyUpEvent { key->keystroke }))
        QWindow::keyReleaseEvent(event);
    m_app.flush();
}

void QtWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (auto const edge = resize_edge_at(event->position())) {
            start_resize(*edge);
            return;
        }
    }
    dispatch_button<MouseDownEvent>(m_window, m_app, *event);
    update_cursor();
}

void QtWindow::mouseReleaseEvent(QMouseEvent* event)
{
    dispatch_button<MouseUpEvent>(m_window, m_app, *event);
    update_cursor();
}

void QtWindow::update_cursor()
{
    if (!m_window)
        return;
    auto shape = cursor_shape_of(m_window->cursor_style());
    if (auto const edge = resize_edge_at(mapFromGlobal(QCursor::pos()).toPointF())) {
        switch (*edge) {
        case ResizeEdge::Top:
        case ResizeEdge::Bottom: shape = Qt::SizeVerCursor; break;
        case ResizeEdge::Left:
        case ResizeEdge::Right: shape = Qt::SizeHorCursor; break;
        case ResizeEdge::TopLeft:
        case ResizeEdge::BottomRight: shape = Qt::SizeFDiagCursor; break;
        case ResizeEdge::TopRight:
        case ResizeEdge::BottomLeft: shape = Qt::SizeBDiagCursor; break;
        }
    }
    if (cursor().shape() != shape)
        setCursor(shape);
}

void QtWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_window)
        return;
    std::optional<MouseButton> pressed;
    for (auto const candidate : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
        if (event->buttons().testFlag(candidate))
            pressed = button_of(candidate);
    }
    m_window->dispatch_mouse_event(MouseMoveEvent { position_of(*event), pressed, modifiers_of(event->modifiers()) });
    m_app.flush();
    update_cursor();
}

void QtWindow::wheelEvent(QWheelEvent* event)
{
    if (!m_window)
        return;
    // X11 swaps a wheel's axes while Alt is held.
    static AltWheelAxes const alt
        = QGuiApplication::platformName() == QLatin1String("xcb") ? AltWheelAxes::Swapped : AltWheelAxes::AsTurned;
    m_window->dispatch_mouse_event(scroll_wheel_of(*event, alt));
    m_app.flush();
}

// Input methods ask whether the focused element takes text, where its selection is drawn and
// what text surrounds it (offsets in UTF-16 units, as Qt counts them).
bool QtWindow::answer_input_method(QInputMethodQueryEvent& query)
{
    auto* handler = m_window->focused_input_handler();
    auto& app = m_window->app();
    bool const enabled = handler && handler->accepts_text_input(*m_window, app);
    if (query.queries().testFlag(Qt::ImEnabled))
        query.setValue(Qt::ImEnabled, enabled);
    if (!enabled) {
        query.accept();
        return true;
    }
    if (query.queries().testFlag(Qt::ImHints)) {
        auto const hints = handler->input_hints(*m_window, app);
        Qt::InputMethodHints flags = Qt::ImhNone;
        if (hints.hidden)
            flags |= Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        if (hints.sensitive)
            flags |= Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        query.setValue(Qt::ImHints, static_cast<int>(flags));
    }
    auto const selection = handler->selected_text_range(*m_window, app);
    if (selection && query.queries().testFlag(Qt::ImCursorRectangle)) {
        if (auto const bounds = handler->bounds_for_range(selection->range, *m_window, app)) {
            query.setValue(Qt::ImCursorRectangle,
                QRectF(bounds->origin.x, bounds->origin.y, bounds->size.width, bounds->size.height));
        }
    }
    if (selection) {
        auto const caret = static_cast<int>(selection->reversed ? selection->range.start : selection->range.end);
        auto const anchor = static_cast<int>(selection->reversed ? selection->range.end : selection->range.start);
        if (query.queries().testFlag(Qt::ImCursorPosition))
            query.setValue(Qt::ImCursorPosition, caret);
        if (query.queries().testFlag(Qt::ImAnchorPosition))
            query.setValue(Qt::ImAnchorPosition, anchor);
        std::optional<Utf16Range> adjusted;
        if (query.queries().testFlag(Qt::ImCurrentSelection)) {
            if (auto const text = handler->text_for_range(selection->range, adjusted, *m_window, app))
                query.setValue(Qt::ImCurrentSelection, QString::fromStdString(*text));
        }
        if (query.queries().testFlag(Qt::ImSurroundingText)) {
            // The whole text: the handler clips the range to it.
            if (auto const text
                = handler->text_for_range({ 0, std::numeric_limits<std::size_t>::max() / 2 }, adjusted, *m_window, app))
                query.setValue(Qt::ImSurroundingText, QString::fromStdString(*text));
        }
    }
    query.accept();
    return true;
}

void QtWindow::dispatch_input_method(QInputMethodEvent const& input)
{
    auto* handler = m_window->focused_input_handler();
    auto& app = m_window->app();
    // The committed text first, in place of the composition or of the range Qt names around
    // the caret; then what is composed now (none ends the composition), with its caret.
    if (!input.commitString().isEmpty() || input.replacementLength() > 0) {
        std::optional<Utf16Range> range;
        if (handler && input.replacementLength() > 0) {
            if (auto const selection = handler->selected_text_range(*m_window, app)) {
                auto const caret
                    = static_cast<long long>(selection->reversed ? selection->range.start : selection->range.end);
                auto const start = static_cast<std::size_t>(std::max(0LL, caret + input.replacementStart()));
                range = Utf16Range { start, start + static_cast<std::size_t>(input.replacementLength()) };
            }
        }
        m_window->dispatch_text(input.commitString().toStdString(), range);
    }
    std::optional<Utf16Range> caret;
    for (auto const& attribute : input.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor && attribute.length > 0) {
            auto const at = static_cast<std::size_t>(std::max(0, attribute.start));
            caret = Utf16Range { at, at };
        }
    }
    m_window->dispatch_composition(input.preeditString().toStdString(), caret);
}

// Tells the input method when the focused text input or its selection changed, so that its
// candidate list follows the caret.
void QtWindow::update_input_method()
{
    if (!m_window || !isActive())
        return;
    auto* handler = m_window->focused_input_handler();
    std::optional<Utf16Selection> selection;
    if (handler)
        selection = handler->selected_text_range(*m_window, m_window->app());
    if (handler == m_input_handler && selection == m_input_selection)
        return;
    m_input_handler = handler;
    m_input_selection = selection;
    if (auto* method = QGuiApplication::inputMethod())
        method->update(Qt::ImQueryAll);
}

void QtWindow::resizeEvent(QResizeEvent* event)
{
    sync_geometry();
    QWindow::resizeEvent(event);
}

void QtWindow::exposeEvent(QExposeEvent*)
{
    m_surface->exposure_changed();
    if (!isExposed())
        return;
    // An expose draws the whole window without an update request: the frame is built here when
    // one is due.
    m_surface->damage_all();
    draw_and_present();
}

void QtWindow::paintEvent(QPaintEvent*)
{
    // Where the platform asks for paints rather than exposes.
    m_surface->damage_all();
    draw_and_present();
}

} // namespace gui::qt
