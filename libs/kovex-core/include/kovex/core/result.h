// Error values shared by every Kovex library: Result<T> is a value or an Error with a message.
#pragma once

#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace kovex {

struct Error {
    std::string message;
};

template<typename T>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(std::string message)
{
    return tl::unexpected<Error>(Error { std::move(message) });
}

} // namespace kovex

// Evaluates a Result; on failure returns the error from the enclosing function, otherwise
// yields the value (GCC/Clang statement expression).
#define KX_TRY(expression)                                                                                             \
    __extension__({                                                                                                    \
        auto _kx_result = (expression);                                                                                \
        if (!_kx_result)                                                                                               \
            return ::tl::unexpected<::kovex::Error>(std::move(_kx_result).error());                                    \
        std::move(_kx_result).value();                                                                                 \
    })
