// The web engine module, loaded from the image the program carries: written to an anonymous
// memory file and opened from there (or, where memory files may not hold code, from a private
// file that is removed once open). Qt WebEngine expects the GL context that its pages share
// to exist when it loads (it would make it itself had it been loaded before the application):
// it is made first, on this thread. The schemes are registered before any profile.
#include "backend/qt/web_engine_loader.h"

#include <gui/log.h>

#include <QCoreApplication>
#include <QLatin1String>
#include <QOpenGLContext>
#include <QString>
#include <QSurfaceFormat>
#include <QtGlobal>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

extern "C" std::uint8_t const kovex_web_engine_image_start[];
extern "C" std::uint8_t const kovex_web_engine_image_end[];

// Qt's own, exported by Qt GUI for Qt WebEngine; declared nowhere public.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace gui::qt {

namespace {

constexpr char const* log_target = "gui::web";

bool write_all(int fd, std::uint8_t const* data, std::size_t size)
{
    while (size > 0) {
        auto const written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The image in an anonymous memory file, opened through its descriptor.
void* open_from_memory(std::string& failure)
{
    auto const size = static_cast<std::size_t>(kovex_web_engine_image_end - kovex_web_engine_image_start);
    int const fd = ::memfd_create("kovex-web-engine", MFD_CLOEXEC);
    if (fd < 0) {
        failure = std::string("memfd_create: ") + std::strerror(errno);
        return nullptr;
    }
    void* handle = nullptr;
    if (write_all(fd, kovex_web_engine_image_start, size)) {
        auto const path = "/proc/self/fd/" + std::to_string(fd);
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            failure = ::dlerror();
    } else {
        failure = std::string("writing the memory file: ") + std::strerror(errno);
    }
    // The mapping keeps the memory file.
    ::close(fd);
    return handle;
}

// The image in a file of this user's, removed once open.
void* open_from_file(std::string& failure)
{
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = std::string(runtime && *runtime == '/' ? runtime : "/tmp") + "/kovex-web-engine.XXXXXX";
    int const fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        failure += std::string("; ") + path + ": " + std::strerror(errno);
        return nullptr;
    }
    auto const size = static_cast<std::size_t>(kovex_web_engine_image_end - kovex_web_engine_image_start);
    bool const written = write_all(fd, kovex_web_engine_image_start, size);
    ::close(fd);
    void* handle = written ? ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!handle)
        failure += "; " + path + ": " + (written ? std::string(::dlerror()) : std::string("not written"));
    ::unlink(path.c_str());
    return handle;
}

QtMessageHandler g_qt_messages = nullptr;

// Qt's messages but its warning that the sharing attribute comes after the application: it is
// read as GL contexts are made, and none is made before this.
void without_late_attribute_warning(QtMsgType type, QMessageLogContext const& context, QString const& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts")))
        return;
    if (g_qt_messages)
        g_qt_messages(type, context, message);
}

// The context every GL context of the process may share with, as Qt WebEngine's start-up
// makes it, and the attribute that has the views' contexts share with it; it lives until the
// process ends. Without GL the engine draws in software.
void share_gl_contexts()
{
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create())
        log(LogLevel::Warn, log_target, "no GL context to share with the web engine");
    qt_gl_set_global_share_context(context);
    g_qt_messages = qInstallMessageHandler(without_late_attribute_warning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(g_qt_messages);
}

EngineModule const* load()
{
    share_gl_contexts();
    std::string failure;
    void* handle = open_from_memory(failure);
    if (!handle)
        handle = open_from_file(failure);
    if (!handle) {
        log(LogLevel::Error, log_target, "the web engine module could not be loaded: " + failure);
        return nullptr;
    }
    // Never closed: its views and Qt's objects of its classes live until the process ends.
    auto* entry = reinterpret_cast<EngineModule const* (*)()>(::dlsym(handle, engine_module_entry));
    auto const* module = entry ? entry() : nullptr;
    if (!module || module->version != engine_module_version) {
        log(LogLevel::Error, log_target, "the web engine module does not match the program");
        return nullptr;
    }
    module->prepare(registered_web_schemes());
    return module;
}

bool g_loaded = false;
bool g_ended = false;
EngineModule const* g_module = nullptr;

} // namespace

EngineModule const* web_engine_module()
{
    if (g_ended)
        return nullptr;
    if (!std::exchange(g_loaded, true))
        g_module = load();
    return g_module;
}

bool end_web_engine()
{
    if (g_module && !g_ended && !g_module->end())
        return false;
    g_ended = true;
    return true;
}

} // namespace gui::qt
