// libsecret loaded on first use: every function the secret store calls is found, and a second
// call hands back the same loaded library.
#include "secret_library.h"

#include <gtest/gtest.h>

namespace kovex::net {
namespace {

TEST(SecretLibrary, LoadsOnceWithEveryFunctionTheStoreCalls)
{
    auto const library = secret_library();
    ASSERT_TRUE(library) << library.error().message;
    auto const& functions = **library;
    EXPECT_NE(functions.password_lookup_sync, nullptr);
    EXPECT_NE(functions.password_store_sync, nullptr);
    EXPECT_NE(functions.password_free, nullptr);
    EXPECT_NE(functions.error_free, nullptr);
    EXPECT_NE(functions.cancellable_new, nullptr);
    EXPECT_NE(functions.cancellable_cancel, nullptr);
    EXPECT_NE(functions.object_unref, nullptr);
    EXPECT_EQ(*secret_library(), *library);

    // A cancellable made and dropped through it: GLib answers through the pointers.
    auto* cancellable = functions.cancellable_new();
    ASSERT_NE(cancellable, nullptr);
    functions.cancellable_cancel(cancellable);
    functions.object_unref(cancellable);
}

} // namespace
} // namespace kovex::net
