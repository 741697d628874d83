// libsecret loaded on first use: its functions looked up in it and the libraries it brings.
#include "secret_library.h"

#include <dlfcn.h>
#include <string>

namespace kovex::net {

namespace {

// The soname of libsecret-1, whose interface this program is compiled against.
constexpr char const* library_name = "libsecret-1.so.0";

template<typename Function>
void look_up(void* handle, char const* name, Function& function, std::string& missing)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function)
        missing += std::string(missing.empty() ? "" : ", ") + name;
}

Result<SecretLibrary> load()
{
    // Never closed: GLib's threads and types outlive any one call.
    void* handle = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        char const* reason = ::dlerror();
        return fail(std::string(library_name) + " could not be loaded: " + (reason ? reason : "no reason given"));
    }
    SecretLibrary library {};
    std::string missing;
    look_up(handle, "secret_password_lookup_sync", library.password_lookup_sync, missing);
    look_up(handle, "secret_password_store_sync", library.password_store_sync, missing);
    look_up(handle, "secret_password_free", library.password_free, missing);
    look_up(handle, "g_error_free", library.error_free, missing);
    look_up(handle, "g_cancellable_new", library.cancellable_new, missing);
    look_up(handle, "g_cancellable_cancel", library.cancellable_cancel, missing);
    look_up(handle, "g_object_unref", library.object_unref, missing);
    if (!missing.empty())
        return fail(std::string(library_name) + " lacks " + missing);
    return library;
}

} // namespace

Result<SecretLibrary const*> secret_library()
{
    static Result<SecretLibrary> const loaded = load();
    if (!loaded)
        return tl::unexpected(loaded.error());
    return &*loaded;
}

} // namespace kovex::net
