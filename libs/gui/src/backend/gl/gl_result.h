// Failures of the GPU renderer: a value or a message that names the step that failed.
#pragma once

#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace gui::gl {

template<typename T>
using GlResult = tl::expected<T, std::string>;

inline tl::unexpected<std::string> gl_fail(std::string message)
{
    return tl::unexpected<std::string>(std::move(message));
}

// The error with the step it arose in put in front ("creating the quad pipeline: …").
inline std::string in_context(std::string_view context, std::string const& error)
{
    return std::string(context) + ": " + error;
}

} // namespace gui::gl
