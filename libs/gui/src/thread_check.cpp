// The message of a failed thread check.
#include <gui/thread_check.h>

#if defined(KOVEX_THREAD_CHECKS) && KOVEX_THREAD_CHECKS

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace gui {

void ThreadCheck::fail() const noexcept
{
    std::ostringstream message;
    message << m_owner << " used on thread " << std::this_thread::get_id() << " but it belongs to thread " << m_thread;
    std::fprintf(stderr, "%s\n", message.str().c_str());
    std::abort();
}

} // namespace gui

#endif
