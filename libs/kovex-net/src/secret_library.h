// libsecret, and the GLib calls that go with it, loaded on first use: the session secret is
// kept by the Secret Service only where a session bus offers one, and a program linked with
// them would load libsecret, GIO and their libraries (eight in all) at every start.
#pragma once

#include <kovex/core/result.h>

#include <libsecret/secret.h>

namespace kovex::net {

struct SecretLibrary {
    decltype(&secret_password_lookup_sync) password_lookup_sync;
    decltype(&secret_password_store_sync) password_store_sync;
    decltype(&secret_password_free) password_free;
    decltype(&g_error_free) error_free;
    decltype(&g_cancellable_new) cancellable_new;
    decltype(&g_cancellable_cancel) cancellable_cancel;
    decltype(&g_object_unref) object_unref;
};

// The library, loaded by the first call from any thread and kept until the process ends; the
// reason when it cannot be loaded.
Result<SecretLibrary const*> secret_library();

} // namespace kovex::net
