// File-system faults a test can rely on whoever runs it, root included: writes that fail past a
// size, and permission bits that apply to the calling thread.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kovex::testing {

// While it lives, a write that would take a file past `bytes` bytes fails with "File too large"
// (the process's file size limit, with SIGXFSZ ignored), so that a save fails without a folder
// or a permission in its way. Tests run one per process, so the limit touches no other test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        m_saved_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit const limit { bytes, m_saved.rlim_max };
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_saved_handler);
    }
    FileSizeLimit(FileSizeLimit const&) = delete;
    FileSizeLimit& operator=(FileSizeLimit const&) = delete;

private:
    rlimit m_saved {};
    void (*m_saved_handler)(int) { SIG_DFL };
};

// While it lives, the calling thread has no capability to pass over permission bits (as root
// has), so a file of mode 000 is unreadable to it as to any user. Nothing changes for a user
// without those capabilities.
class PermissionBitsApply {
public:
    PermissionBitsApply()
    {
        if (!capabilities(m_saved))
            return;
        auto lowered = m_saved;
        for (int const capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH })
            lowered[0].effective &= ~(std::uint32_t { 1 } << capability);
        m_lowered = set_capabilities(lowered);
    }
    ~PermissionBitsApply()
    {
        if (m_lowered)
            set_capabilities(m_saved);
    }
    PermissionBitsApply(PermissionBitsApply const&) = delete;
    PermissionBitsApply& operator=(PermissionBitsApply const&) = delete;

private:
    struct Capabilities {
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
        __user_cap_data_struct& operator[](std::size_t index) { return data[index]; }
    };

    static bool capabilities(Capabilities& out)
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        return ::syscall(SYS_capget, &header, out.data) == 0;
    }
    static bool set_capabilities(Capabilities& sets)
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        return ::syscall(SYS_capset, &header, sets.data) == 0;
    }

    Capabilities m_saved {};
    bool m_lowered { false };
};

} // namespace kovex::testing
