// The errors of self-update: a kind to branch on, a message and an optional cause, shown short
// (the message) or whole (the message and each cause after ": ").
#pragma once

#include <kovex/core/result.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace kovex::update {

// Which step of self-update failed. An error's kind is the kind of its outermost step: a step
// that adds its context to a cause says which kind the whole is.
enum class UpdateErrorKind : std::uint8_t {
    // A setting of this build or of the configuration cannot be used: a release key, the update
    // address or channel.
    Setting,
    // The manifest or the package could not be fetched: the server unreachable, a status that is
    // not a success, a transfer cut off or over its time limit.
    Download,
    // What was fetched or staged fails a check: the manifest (its size, text, records, signature
    // and target), the package's size and checksum, the program file's information and signature.
    Verification,
    // The package could not be saved, unpacked or staged: its files in the download and staging
    // folders, the archive's rules, the move into the staging folder.
    Staging,
    // The staged program file could not be put in place of the running one.
    Install,
    // The system refused something no step above owns: a thread, the HTTP library's set-up, a
    // file routine the steps share (renames).
    System,
};

struct UpdateError {
    UpdateErrorKind kind { UpdateErrorKind::System };
    std::string message;
    std::shared_ptr<UpdateError const> cause {};

    // The message followed by ": " and each cause's message in turn.
    std::string to_string() const;
    operator kovex::Error() const { return kovex::Error { to_string() }; }
};
static_assert(kovex::DomainError<UpdateError>);

template<typename T>
using UpdateResult = tl::expected<T, UpdateError>;

// An error without a cause; also the form of a lower layer's error (the system's, a library's).
inline UpdateError update_error(UpdateErrorKind kind, std::string message)
{
    return UpdateError { kind, std::move(message) };
}

// A new error whose message is `context` and whose cause is `cause`.
inline UpdateError update_error(UpdateErrorKind kind, std::string context, UpdateError cause)
{
    return UpdateError { kind, std::move(context), std::make_shared<UpdateError const>(std::move(cause)) };
}

inline tl::unexpected<UpdateError> update_fail(UpdateErrorKind kind, std::string message)
{
    return tl::unexpected<UpdateError>(update_error(kind, std::move(message)));
}

inline tl::unexpected<UpdateError> update_fail(UpdateErrorKind kind, std::string context, UpdateError cause)
{
    return tl::unexpected<UpdateError>(update_error(kind, std::move(context), std::move(cause)));
}

// The system's text for an errno value, as an error of `kind`.
UpdateError system_error(UpdateErrorKind kind, int code);

// The same error, texts and causes, counted as `kind`: for a step that passes a shared routine's
// error on as it stands.
inline UpdateError as_kind(UpdateErrorKind kind, UpdateError error)
{
    error.kind = kind;
    return error;
}

} // namespace kovex::update
