// The control interface answers its test runner only: a call without the control key, with a
// Host other than 127.0.0.1 or localhost, or with a body that is not JSON is refused and does
// nothing; a request with two Host fields is refused whatever it asks; a redirect's location
// keeps to its header, and an answer header the server cannot write or an upgrade without one
// sound key is refused without stopping it; the update server serves files of its folder only, whatever a control
// body names.
#include "raw_connection.h"
#include "running.h"
#include "sandbox_session.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kovex::sandbox {
namespace {

namespace fs = std::filesystem;

using Headers = std::map<std::string, std::string>;

// The fields the test runner's own client sends, with `changes` over them (an empty value
// leaves the field out).
Headers runner_headers(Headers const& changes)
{
    // The map compares names by their exact letters, so a change has to spell a field as it is
    // spelled here to replace it or leave it out.
    Headers headers { { "Host", "127.0.0.1" }, { "Content-Type", "application/json" },
        { control_key_header, development_control_key } };
    for (auto const& [name, value] : changes) {
        if (value.empty())
            headers.erase(name);
        else
            headers[name] = value;
    }
    return headers;
}

// If a control call with this body took effect, /updates/leak would answer with a file, so a later
// GET of that path shows whether a refused call did anything.
std::string const leak = Json { { "path", "/updates/leak" }, { "hex", "6c65616b" } }.dump();
// If this took effect, the accounts request would answer 503, so a 200 from it later shows that no
// fault was set.
std::string const fault = Json { { "path", "/v1/users/me/accounts" }, { "status", 503 } }.dump();

// One call to the control interface. The changes go over the runner's sound headers, and what
// labels the row in a failure message.
struct Case {
    char const* what;
    http::verb method;
    char const* target;
    std::string body;
    Headers changes;
    int status;
};

TEST(SandboxControl, ACallWithoutItsKeyFromAForeignHostOrWithABodyNotJsonIsRefusedAndDoesNothing)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    auto const post = http::verb::post;
    auto const get = http::verb::get;
    // Each row alters a single header of a sound call, so its status can be put down to that
    // header: 403 for the key or the Host, 415 for the content type. Hosts that only begin or end
    // like loopback are there to catch a comparison of part of the name.
    std::vector<Case> const cases {
        { "no key", post, "/__sandbox/updates", leak, { { control_key_header, "" } }, 403 },
        { "another key", post, "/__sandbox/updates", leak, { { control_key_header, "sandbox-local-contro" } }, 403 },
        { "the API key for the control key", post, "/__sandbox/fail", fault,
            { { control_key_header, "sandbox-local-dev" } }, 403 },
        { "a foreign Host", post, "/__sandbox/updates", leak, { { "Host", "evil.example" } }, 403 },
        { "a name that begins as loopback", post, "/__sandbox/updates", leak, { { "Host", "127.0.0.1.evil.example" } },
            403 },
        { "a name that ends as loopback", post, "/__sandbox/fail", fault, { { "Host", "evil.localhost" } }, 403 },
        { "a port that is not one", post, "/__sandbox/updates", leak, { { "Host", "localhost:80@evil" } }, 403 },
        { "no Host", post, "/__sandbox/updates", leak, { { "Host", "" } }, 403 },
        { "a text body", post, "/__sandbox/updates", leak, { { "Content-Type", "text/plain" } }, 415 },
        { "a form body", post, "/__sandbox/fail", fault, { { "Content-Type", "application/x-www-form-urlencoded" } },
            415 },
        { "a type that begins as JSON", post, "/__sandbox/updates", leak, { { "Content-Type", "application/jsonp" } },
            415 },
        { "no content type", post, "/__sandbox/updates", leak, { { "Content-Type", "" } }, 415 },
        { "a reset without its key", post, "/__sandbox/reset", "{}", { { control_key_header, "" } }, 403 },
        { "a reset with no body said to be JSON", post, "/__sandbox/reset", "", { { "Content-Type", "" } }, 415 },
        { "a reading without its key", get, "/__sandbox/received", "", { { control_key_header, "" } }, 403 },
        { "a reading for a foreign Host", get, "/__sandbox/orders", "", { { "Host", "evil.example:80" } }, 403 },
    };
    // An order is placed first so that the state has something a reset would change; the two reset
    // rows could not be judged on an untouched sandbox.
    auto const placed = sandbox.post("/v1/orders",
        Json { { "accountId", "KVX10001" }, { "symbol", "TAPE" }, { "side", "BUY" }, { "type", "LIMIT" },
            { "qty", "1" }, { "price", "1.00" }, { "timeInForce", "GTC" } },
        session.access);
    ASSERT_EQ(placed.status, 200) << placed.body;
    // This is the list before the refused calls, compared whole with the one after them.
    auto const orders = sandbox.get("/__sandbox/orders").json();
    for (auto const& [what, method, target, body, changes, status] : cases) {
        // The headers go out as the row gives them, so a field that was left out is really absent
        // from the request.
        auto const answer = sandbox.send(RawCall { method, target, body, runner_headers(changes) });
        EXPECT_EQ(answer.status, status) << what << ": " << answer.body;
        EXPECT_EQ(answer.json().size(), 1u) << what << ", only the reason: " << answer.body;
    }
    // These three reads come after all the refused calls, one for each effect the rows could have
    // had: a file, a fault and a reset.
    EXPECT_EQ(sandbox.get("/updates/leak").status, 404) << "no file was put on the update server";
    EXPECT_EQ(sandbox.get("/v1/users/me/accounts", session.access).status, 200) << "no fault was set";
    EXPECT_EQ(sandbox.get("/__sandbox/orders").json(), orders) << "the sandbox was not reset";

    // The test runner's clients as they write the Host and the type are answered.
    for (auto const& changes : std::vector<Headers> { { { "Host", "localhost" } },
             { { "Host", "127.0.0.1:" + std::to_string(sandbox.port()) } }, { { "Host", "LocalHost:8080" } },
             { { "Content-Type", "application/json; charset=utf-8" } } }) {
        // The same body and path as in the refused rows are now accepted. This shows that the 404
        // above came from the refusals and not from a body the server could not use. The name's
        // letter case, a port and a charset make no difference.
        auto const answer = sandbox.send(RawCall { post, "/__sandbox/updates", leak, runner_headers(changes) });
        EXPECT_EQ(answer.status, 200) << changes.begin()->second << ": " << answer.body;
    }
    EXPECT_EQ(sandbox.get("/updates/leak").body, "leak");
}

TEST(SandboxControl, ARequestWithTwoHostFieldsIsRefusedAndDoesNothing)
{
    Running sandbox;
    auto const session = sign_in(sandbox);
    // The request is sound apart from its Host lines, which the caller passes with their line
    // ends. It is written out as text because a map of headers cannot hold the same name twice.
    auto const control = [&](std::string const& hosts) {
        return "POST /__sandbox/updates HTTP/1.1\r\n" + hosts + "Content-Type: application/json\r\n"
            + control_key_header + ": " + development_control_key + "\r\nContent-Length: " + std::to_string(leak.size())
            + "\r\n\r\n" + leak;
    };
    struct Row {
        char const* what;
        std::string sent;
    };
    // Both orders of the two hosts are tried, since a server that looked at only the first or only
    // the last would let one of them through. Field names ignore letter case in HTTP, so Host and
    // host count as two of the same field.
    for (auto const& [what, sent] : std::vector<Row> {
             { "a foreign Host, then loopback", control("Host: evil.example\r\nHost: 127.0.0.1\r\n") },
             { "loopback, then a foreign Host", control("Host: 127.0.0.1\r\nHost: evil.example\r\n") },
             { "the same Host twice", control("Host: 127.0.0.1\r\nHost: 127.0.0.1\r\n") },
             { "Host and host", control("Host: localhost\r\nhost: 127.0.0.1\r\n") },
             { "an API call",
                 "GET /v1/users/me/accounts HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n"
                 "X-API-Key: sandbox-local-dev\r\nAuthorization: Bearer "
                     + session.access + "\r\n\r\n" },
             { "a WebSocket handshake",
                 "GET /accounts/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n"
                 "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nX-API-Key: sandbox-local-dev\r\n\r\n" },
         }) {
        // Each row needs a connection of its own, because the server is expected to close it after
        // the refusal.
        RawConnection connection(sandbox.port());
        connection.send(sent);
        auto const answer = connection.answer();
        EXPECT_EQ(answer.status, 400) << what << ": " << answer.body;
        // The reason is checked too, so that a 400 given for some other flaw in the request does
        // not pass.
        EXPECT_EQ(answer.json().value("error", ""), "a request has one Host header") << what;
        EXPECT_TRUE(connection.closed()) << what;
    }
    EXPECT_EQ(sandbox.get("/updates/leak").status, 404) << "no file was put on the update server";
}

TEST(SandboxControl, ARedirectsLocationWithALineBreakIsRefused)
{
    Running sandbox;
    for (auto const* location : { "https://updates.example/a\r\nSet-Cookie: x=1", "https://updates.example/a\nX: 1",
             "https://updates.example/a\r" }) {
        auto const refused = sandbox.post(
            "/__sandbox/updates/redirect", Json { { "path", "/updates/moved" }, { "location", location } });
        // dump() writes the line breaks as \r and \n escapes, which keeps a failure message on one
        // line.
        EXPECT_EQ(refused.status, 400) << Json(location).dump() << ": " << refused.body;
        EXPECT_EQ(refused.json().value("error", ""), "a redirect's location holds no CR or LF")
            << Json(location).dump();
        // This is read within the loop, so a location that was stored in spite of its 400 is
        // reported with its own text.
        EXPECT_EQ(sandbox.get("/updates/moved").status, 404) << Json(location).dump() << ": no redirect was set";
    }
    // The same path with a sound location is accepted, so the refusals above are due to the line
    // breaks. The 302 itself is what the test sees; the redirect is not followed.
    auto const sound = sandbox.post("/__sandbox/updates/redirect",
        Json { { "path", "/updates/moved" }, { "location", "https://updates.example/a" } });
    EXPECT_EQ(sound.status, 200) << sound.body;
    EXPECT_EQ(sandbox.get("/updates/moved").status, 302);
}

// A location holds visible ASCII only, at most 8 KiB: a blank, a control character, a byte above
// 0x7E or one of 65,534 bytes is refused and sets nothing; one of 8 KiB is served.
TEST(SandboxControl, ARedirectsLocationIsVisibleAsciiOfAtMostEightKibibytes)
{
    Running sandbox;
    std::string const site = "https://updates.example/";
    struct Row {
        char const* what;
        std::string location;
        int status;
    };
    // The row that is accepted has to stay last: nothing is reset between rows, so its redirect
    // would answer 302 where a later refused row expects 404. Lengths count the whole location:
    // site has 24 characters, so 8 * 1024 - 24 = 8168 letters make exactly 8192 bytes, and one
    // letter more is refused.
    for (auto const& [what, location, status] : std::vector<Row> {
             { "a blank", site + "a b", 400 },
             { "a tab", site + "a\tb", 400 },
             { "a byte above 0x7E", site + "caf\xc3\xa9", 400 },
             { "a DEL", site + "a\x7f", 400 },
             { "65,534 bytes", site + std::string(65'534 - site.size(), 'a'), 400 },
             { "8 KiB and one", site + std::string(8 * 1024 + 1 - site.size(), 'a'), 400 },
             { "8 KiB", site + std::string(8 * 1024 - site.size(), 'a'), 200 },
         }) {
        auto const control = sandbox.post(
            "/__sandbox/updates/redirect", Json { { "path", "/updates/moved" }, { "location", location } });
        EXPECT_EQ(control.status, status) << what << ": " << control.body;
        EXPECT_EQ(sandbox.get("/updates/moved").status, status == 200 ? 302 : 404) << what;
    }
}

// An answer whose head the HTTP library refuses (a location the control would not take, put in
// the state directly) is a 500 for that request, and the server goes on.
TEST(SandboxControl, AnAnswerHeaderTheServerCannotWriteGivesAFiveHundredAndTheServerGoesOn)
{
    Running sandbox;
    // Writing to the state passes by the control's own check of the location, which would refuse
    // these 70,024 bytes. Only so does the answer's header reach the code that writes it.
    sandbox.on_state([](State& state) {
        return state.update_redirects["/updates/long"] = "https://updates.example/" + std::string(70'000, 'a');
    });
    EXPECT_EQ(sandbox.get("/updates/long").status, 500);
    // A second request shows that the first failure left the server able to take the same path
    // again.
    EXPECT_EQ(sandbox.get("/updates/long").status, 500) << "again";
    EXPECT_EQ(sandbox.get("/__sandbox/orders").status, 200) << "the server goes on";
}

// A WebSocket upgrade whose key is not 16 bytes in base64, or that gives it twice, is refused.
TEST(SandboxControl, AnUpgradeWithoutOneKeyOfSixteenBytesIsRefused)
{
    Running sandbox;
    // All but the key lines is a sound handshake, so the status depends on them alone. They are
    // passed with their line ends, and an empty text sends no key.
    auto const upgrade = [](std::string const& keys) {
        return "GET /accounts/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Version: 13\r\n"
            + keys + "X-API-Key: sandbox-local-dev\r\n\r\n";
    };
    struct Row {
        char const* what;
        std::string keys;
    };
    // Sixteen bytes make 24 characters of base64 with two padding signs, and fifteen make 20 with
    // none. The row that is not base64 keeps the length of 24 and differs only by its "!", so a
    // check of the length alone would let it through.
    for (auto const& [what, keys] : std::vector<Row> {
             { "no key", "" },
             { "an empty key", "Sec-WebSocket-Key: \r\n" },
             { "15 bytes", "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25j\r\n" },
             { "not base64", "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub2!jZQ==\r\n" },
             { "twice",
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" },
         }) {
        RawConnection connection(sandbox.port());
        connection.send(upgrade(keys));
        EXPECT_EQ(connection.answer().status, 400) << what;
    }
    // The same handshake with one sound key is upgraded, which shows that the rows above failed
    // for their keys and not for another field.
    RawConnection sound(sandbox.port());
    sound.send(upgrade("Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"));
    EXPECT_EQ(sound.answer().status, 101) << "one key of 16 bytes";
}

TEST(SandboxControl, TheUpdateServerServesFilesOfItsFolderOnlyWhateverTheBodyNames)
{
    // This is declared before the sandbox and so destroyed after it; the folder's object outlives
    // the server that reads from it.
    TestFolder work { "kovex-sandbox-updates" };
    auto const folder = work.path / "updates";
    fs::create_directories(folder / "stable");
    std::ofstream(folder / "Kovex.zip") << "package";
    std::ofstream(folder / "stable" / "manifest.json") << "manifest";
    // The secret lies beside the update folder, not in it, so every way to it leads out of the
    // folder.
    std::ofstream(work.path / "secret.txt") << "secret";
    // Both links have plain names inside the folder, but the first points at the secret and the
    // second at the folder's parent. A check of the name's text alone would accept them; only the
    // resolved path tells.
    fs::create_symlink(work.path / "secret.txt", folder / "link.zip");
    fs::create_directory_symlink(work.path, folder / "up");

    Options options;
    // The folder is handed over when the sandbox is built, so it has to be set before the next
    // line.
    options.update_folder = folder;
    Running sandbox(options);
    // An empty served means that the name must be refused; otherwise it is the content that the
    // server must give.
    struct File {
        std::string name;
        std::string served;
    };
    // A dot in the path is no reason to refuse: "./stable/manifest.json" stays inside.
    // "stable/../../secret.txt" goes up from stable to updates, then to the work folder, and ends
    // outside.
    for (auto const& [name, served] : std::vector<File> {
             { "Kovex.zip", "package" },
             { "stable/manifest.json", "manifest" },
             { "./stable/manifest.json", "manifest" },
             { "../secret.txt", "" },
             { "stable/../../secret.txt", "" },
             { (work.path / "secret.txt").string(), "" },
             { "/etc/passwd", "" },
             { "/proc/self/environ", "" },
             { "link.zip", "" },
             { "up/secret.txt", "" },
             { "stable", "" },
             { "missing.zip", "" },
             { "Kovex.zip\n", "" },
             { "", "" },
         }) {
        auto const control
            = sandbox.post("/__sandbox/updates", Json { { "path", "/updates/served" }, { "file", name } });
        EXPECT_EQ(control.status, served.empty() ? 400 : 200) << name << ": " << control.body;
        // The file is fetched by its public path as well, since a refused control call must also
        // leave nothing there.
        auto const answer = sandbox.get("/updates/served");
        EXPECT_EQ(answer.status, served.empty() ? 404 : 200) << name;
        // For a refused name this compares two empty texts, so such a row is judged by its two
        // statuses.
        EXPECT_EQ(served.empty() ? "" : answer.body, served) << name;
        // Each row uses the same path, so a file served for one row would answer for the next
        // without this reset. The update folder itself outlasts it: the second and third rows are
        // served after one.
        sandbox.post("/__sandbox/reset", Json::object());
    }

    Running without_folder;
    // This is the body that the first row had accepted, so the lack of a folder is the one reason
    // for the 400.
    auto const refused
        = without_folder.post("/__sandbox/updates", Json { { "path", "/updates/served" }, { "file", "Kovex.zip" } });
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.json().value("error", ""),
        "the sandbox serves no update files: it was started without an update folder");
}

} // namespace
} // namespace kovex::sandbox
