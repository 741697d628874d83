// Sign-in, session restore and sign-out.
#include "net_log.h"

#include <kovex/core/base64.h>
#include <kovex/core/log.h>
#include <kovex/net/accounts.h>
#include <kovex/net/cloud_sync_engine.h>
#include <kovex/net/net_clock.h>
#include <kovex/net/session_flow.h>
#include <kovex/storage/cloud_sync/cloud_sync.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <array>
#include <nlohmann/json.hpp>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace kovex::net {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using detail::net_log;
using namespace asio::experimental::awaitable_operators;

namespace {

// A notifier for the sync engine and a wait for it: the notifier counts as called when the
// engine drops it unanswered (no engine, or one that went away).
class Completion {
public:
    explicit Completion(asio::any_io_executor executor)
        : m_bell(std::make_shared<Bell>(std::move(executor), 1))
    {
    }

    storage::SyncNotifier notifier() const
    {
        auto ring = std::make_shared<Ring>(m_bell);
        return [ring] { ring->now(); };
    }

    // True when the engine answered within `limit`.
    asio::awaitable<bool> wait(core::Clock const& clock, std::chrono::nanoseconds limit)
    {
        // The race runs on a strand of its own, so that the loser is cancelled on the executor
        // it waits on.
        auto executor = co_await asio::this_coro::executor;
        co_return co_await asio::co_spawn(
            asio::make_strand(executor), race(m_bell, &clock, limit), asio::use_awaitable);
    }

private:
    using Bell = asio::experimental::concurrent_channel<void(boost::system::error_code)>;
    // Holds the bell weakly: a notifier answered after the waiting task went (the runtime
    // ended meanwhile) rings nothing.
    struct Ring {
        explicit Ring(std::shared_ptr<Bell> const& bell)
            : bell(bell)
        {
        }
        ~Ring() { now(); }
        void now()
        {
            if (auto alive = bell.lock())
                alive->try_send(boost::system::error_code {});
        }
        std::weak_ptr<Bell> bell;
    };
    // A plain coroutine, not a capturing lambda: GCC 12 mishandles a lambda coroutine's
    // captures once co_spawn has moved the lambda.
    static asio::awaitable<bool> race(
        std::shared_ptr<Bell> bell, core::Clock const* clock, std::chrono::nanoseconds limit)
    {
        auto outcome = co_await (bell->async_receive(asio::as_tuple(asio::use_awaitable)) || sleep_for(*clock, limit));
        co_return outcome.index() == 0;
    }

    std::shared_ptr<Bell> m_bell;
};

void emit_sync(NetContext const& context, storage::SyncSignal signal)
{
    if (context.sync)
        storage::emit_sync_signal(std::move(signal), *context.sync);
}

// What follows a sign-in or a restore, in this order: the stored session, SignedIn, the sync
// engine's load, the market socket's token, and the accounts as a task of their own.
asio::awaitable<void> complete_session(std::shared_ptr<NetContext> context, std::optional<std::string> role)
{
    auto const session = context->rest->with_session([](AuthSession& s) { return s; });
    if (context->session_file && session.email && session.refresh_token) {
        if (auto saved = save_stored_session(*context->session_file, { *session.email, *session.refresh_token });
            !saved)
            net_log()->warn("could not write the stored session: {}", saved.error().message);
    }
    context->send(event::SignedIn { std::move(role), session.email });

    if (context->sync) {
        emit_sync(*context, storage::SyncLoadStarting {});
        auto settings = co_await fetch_user_settings(*context);
        Completion pulled(context->executor);
        emit_sync(*context, storage::SyncPulled { session.email.value_or(""), std::move(settings), pulled.notifier() });
        if (!co_await pulled.wait(context->clock, 3s))
            net_log()->info("cloud sync: loading settings timed out");
    }
    if (auto token = context->rest->access_token())
        context->market.send(market_command::AccessToken { std::move(*token) });
    asio::co_spawn(context->executor, load_accounts(context), asio::detached);
}

// A JSON object of text members, keys in the order given: key, value, key, value, ...
template<typename... Members>
std::string json_body(Members const&... members)
{
    std::array<std::string_view, sizeof...(Members)> const items { std::string_view(members)... };
    Json body = Json::object();
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        body[std::string(items[i])] = std::string(items[i + 1]);
    return core::json_dump(body);
}

// The password step's body; the JSON value's copy of the encrypted password is wiped once the
// body is written out.
std::string init_auth_body(std::string const& email, core::SecretText const& encrypted, std::string const& sid)
{
    Json body = Json::object();
    body["email"] = email;
    body["password"] = std::string(encrypted.view());
    body["sid"] = sid;
    auto text = core::json_dump(body);
    core::wipe_text(body["password"].get_ref<std::string&>());
    return text;
}

} // namespace

Result<core::SecretText> encrypt_password(std::string_view public_key_pem, std::string_view password)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(public_key_pem.data(), static_cast<int>(public_key_pem.size())), BIO_free);
    if (!bio)
        return fail("could not read the sign-in key");
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key)
        return fail("the server's sign-in key is not a PEM public key");
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new(key.get(), nullptr), EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return fail("the server's sign-in key cannot encrypt");
    auto const* in = reinterpret_cast<unsigned char const*>(password.data());
    std::size_t size = 0;
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &size, in, password.size()) <= 0)
        return fail("the password cannot be encrypted under the server's key");
    std::string out(size, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size, in, password.size()) <= 0)
        return fail("the password cannot be encrypted under the server's key");
    out.resize(size);
    auto text = core::base64_encode(out);
    core::SecretText encrypted(text);
    core::wipe_text(out);
    core::wipe_text(text);
    return encrypted;
}

asio::awaitable<void> sign_in(std::shared_ptr<NetContext> context, std::string email, core::SecretText password)
{
    auto& rest = *context->rest;
    auto key = co_await call_api<RsaKeyResponse>(
        rest, HttpMethod::Get, "/v1/auth/rsa/public", std::nullopt, decode_rsa_key_response);
    if (!key) {
        context->send(event::SignInFailed { key.error().message });
        co_return;
    }
    auto encrypted = encrypt_password(key->pub_key, password.view());
    password.wipe();
    if (!encrypted) {
        context->send(event::SignInFailed { encrypted.error().message });
        co_return;
    }
    auto answer = co_await call_api<InitAuthResponse>(rest, HttpMethod::Post, "/v1/auth/init",
        init_auth_body(email, *encrypted, key->sid), decode_init_auth_response, AnswerHolds::Secrets);
    if (!answer) {
        context->send(event::SignInFailed { answer.error().message });
        co_return;
    }
    if (answer->next_step_auth_id) {
        context->set_pending_sign_in(PendingSignIn { email, *answer->next_step_auth_id });
        context->send(event::VerificationRequired {});
        co_return;
    }
    if (!answer->access_token || !answer->refresh_token) {
        context->send(event::SignInFailed { "The server answered the sign-in without a code step or a session." });
        co_return;
    }
    rest.with_session([&](AuthSession& session) {
        session = AuthSession { answer->access_token, answer->refresh_token, email, std::nullopt };
    });
    co_await complete_session(context, answer->role);
}

asio::awaitable<void> submit_verification_code(std::shared_ptr<NetContext> context, std::string code)
{
    auto const pending = context->pending_sign_in();
    if (!pending) {
        context->send(event::SignInFailed { "Sign in again: there is no sign-in waiting for a code." });
        co_return;
    }
    auto answer = co_await call_api<VerifyAuthResponse>(*context->rest, HttpMethod::Post, "/v1/auth/verify",
        json_body("email", pending->email, "next_step_auth_id", pending->next_step_auth_id, "verification_code", code),
        decode_verify_auth_response, AnswerHolds::Secrets);
    if (!answer) {
        context->send(event::SignInFailed { answer.error().message });
        co_return;
    }
    if (!answer->access_token || !answer->refresh_token) {
        context->send(event::SignInFailed { "The server accepted the code but sent no session." });
        co_return;
    }
    context->set_pending_sign_in(std::nullopt);
    context->rest->with_session([&](AuthSession& session) {
        session = AuthSession { answer->access_token, answer->refresh_token, pending->email, std::nullopt };
    });
    co_await complete_session(context, answer->role);
}

namespace {

enum class RestoreOutcome : std::uint8_t { Restored, Refused, Unreachable, Failed };

struct Restore {
    RestoreOutcome outcome;
    // A restored session's role, when the server named it.
    std::optional<std::string> role;
};

// One refresh with the stored refresh token, told apart by what the server said.
asio::awaitable<Restore> try_restore(NetContext& context, StoredSession const& stored)
{
    auto sent = co_await send_api_request(*context.rest, HttpMethod::Post, "/v1/auth/refresh",
        json_body("email", stored.email, "refresh_token", stored.refresh_token));
    if (!sent)
        co_return Restore { RestoreOutcome::Unreachable, {} };
    auto const status = sent->response.status;
    // A firewall's challenge page says nothing of the session: it is kept, as when unreachable.
    if (is_waf_challenge_page(sent->response.body))
        co_return Restore { RestoreOutcome::Unreachable, {} };
    if (status == 401 || status == 403)
        co_return Restore { RestoreOutcome::Refused, {} };
    if (status >= 500)
        co_return Restore { RestoreOutcome::Unreachable, {} };
    auto answer
        = read_api_response<RefreshAuthResponse>(sent->response, decode_refresh_auth_response, AnswerHolds::Secrets);
    if (!answer) {
        net_log()->warn("session restore failed: {}", answer.error().message);
        co_return Restore { RestoreOutcome::Failed, {} };
    }
    if (!answer->access_token)
        co_return Restore { RestoreOutcome::Failed, {} };
    context.rest->with_session([&](AuthSession& session) {
        session = AuthSession { answer->access_token, stored.refresh_token, stored.email, std::nullopt };
    });
    co_return Restore { RestoreOutcome::Restored, answer->role };
}

} // namespace

asio::awaitable<void> restore_session(std::shared_ptr<NetContext> context)
{
    auto const stored = context->session_file ? load_stored_session(*context->session_file) : std::nullopt;
    if (!stored) {
        context->send(event::SignInRequired {});
        co_return;
    }
    auto const started = context->clock.monotonic();
    std::chrono::seconds delay = 1s;
    for (;;) {
        auto restore = co_await try_restore(*context, *stored);
        switch (restore.outcome) {
        case RestoreOutcome::Restored: co_await complete_session(context, std::move(restore.role)); co_return;
        case RestoreOutcome::Refused:
            if (auto removed = remove_stored_session(*context->session_file); !removed)
                net_log()->warn("could not remove the stored session: {}", removed.error().message);
            context->send(event::SignInRequired {});
            co_return;
        case RestoreOutcome::Failed: context->send(event::SignInRequired {}); co_return;
        case RestoreOutcome::Unreachable: break;
        }
        if (context->clock.monotonic() - started > 19s) {
            net_log()->warn("session restore gave up: server unreachable");
            context->send(event::SignInRequired {});
            co_return;
        }
        co_await sleep_for(context->clock, delay);
        delay = std::min(delay * 2, std::chrono::seconds(30));
    }
}

asio::awaitable<void> sign_out(std::shared_ptr<NetContext> context)
{
    context->sign_out_pending = true;
    if (context->sync) {
        Completion flushed(context->executor);
        emit_sync(*context, storage::SyncSignOutFlush { flushed.notifier() });
        if (!co_await flushed.wait(context->clock, 4s))
            net_log()->info("cloud sync: sign-out flush timed out");
    }
    if (context->session_file) {
        if (auto removed = remove_stored_session(*context->session_file); !removed)
            net_log()->warn("could not remove the stored session: {}", removed.error().message);
    }
    context->sign_out_pending = false;
    context->rest->with_session([](AuthSession& session) { session = AuthSession {}; });
    context->set_pending_sign_in(std::nullopt);
    context->account_sessions.send(AccountSessionUpdate {});
    context->market.send(market_command::SessionEnded {});
    context->send(event::SignedOut {});
}

} // namespace kovex::net
