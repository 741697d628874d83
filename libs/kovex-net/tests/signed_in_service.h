// A network service against the sandbox, signed in as the demo user with its accounts and
// positions loaded, for the tests of the commands that answer from the REST interface.
#pragma once

#include "net_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kovex::net::testing {

class SignedIn : public ::testing::Test {
protected:
    SignedIn()
        : m_net(start_service({ m_sandbox.port(), &core::system_clock(), m_folder.path() }))
    {
        EXPECT_TRUE(wait_for<event::SignInRequired>(m_net.events()));
        send_net_command(m_net, command::SignIn { "demo@kovex.example", "sandbox-demo" });
        EXPECT_TRUE(wait_for<event::VerificationRequired>(m_net.events()));
        send_net_command(m_net, command::SubmitVerificationCode { "123456" });
        auto accounts = wait_for<event::AccountsLoaded>(m_net.events());
        EXPECT_TRUE(accounts);
        if (accounts)
            m_account = accounts->active_account_id.value_or("");
        EXPECT_TRUE(wait_for<event::PositionsSnapshot>(m_net.events()));
    }

    template<typename T>
    std::optional<T> answer(NetCommand command)
    {
        send_net_command(m_net, std::move(command));
        return wait_for<T>(m_net.events());
    }

    sandbox::Running m_sandbox;
    kovex::testing::TempFolder m_folder { "net-commands" };
    NetHandle m_net;
    std::string m_account;
};

} // namespace kovex::net::testing
