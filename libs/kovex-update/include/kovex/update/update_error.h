// The errors of self-update: a message and an optional cause, shown short (the message) or in
// full (the message and each cause after ": ").
#pragma once

#include <kovex/core/result.h>

#include <memory>
#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace kovex::update {

struct UpdateError {
    std::string message;
    std::shared_ptr<UpdateError const> cause {};

    // The message alone.
    std::string const& to_string() const { return message; }
    // The message followed by ": " and each cause's message in turn.
    std::string full() const;
    operator kovex::Error() const { return kovex::Error { full() }; }
};

template<typename T>
using UpdateResult = tl::expected<T, UpdateError>;

inline tl::unexpected<UpdateError> update_fail(std::string message)
{
    return tl::unexpected<UpdateError>(UpdateError { std::move(message) });
}

// A new error whose message is `context` and whose cause is `cause`.
inline UpdateError with_context(UpdateError cause, std::string context)
{
    return UpdateError { std::move(context), std::make_shared<UpdateError const>(std::move(cause)) };
}

inline tl::unexpected<UpdateError> update_fail(std::string message, UpdateError cause)
{
    return tl::unexpected<UpdateError>(with_context(std::move(cause), std::move(message)));
}

// An error of a lower layer (the system, a library) as a cause without causes of its own.
inline UpdateError lower_error(std::string text)
{
    return UpdateError { std::move(text) };
}

} // namespace kovex::update
