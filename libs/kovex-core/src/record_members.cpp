// The one run-time failure of member tables: a key named twice.
#include <kovex/core/record_members.h>

#include <cstdio>
#include <cstdlib>

namespace kovex::core::detail {

void repeated_member_key(std::string_view key)
{
    std::fprintf(stderr, "member table names the key \"%.*s\" twice\n", static_cast<int>(key.size()), key.data());
    std::abort();
}

} // namespace kovex::core::detail
