// Error values shared by every Kovex library: Result<T> is a value or an Error with a message;
// typed domain errors (a kind the caller can act on) share one set of faces with it.
#pragma once

#include <concepts>
#include <string>
#include <tl/expected.hpp>
#include <type_traits>
#include <utility>

namespace kovex {

struct Error {
    std::string message;

    std::string const& to_string() const { return message; }
    bool operator==(Error const&) const = default;
};

template<typename T>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(std::string message)
{
    return tl::unexpected<Error>(Error { std::move(message) });
}

// What every typed error of a domain offers: its `kind` to branch on, a `message`, the whole
// text for a user or a log (`to_string()`), and an implicit conversion to Error, so that KX_TRY
// passes it on from a function returning Result<T>.
template<typename E>
concept HasErrorKind = std::is_enum_v<std::remove_cvref_t<decltype(std::declval<E const&>().kind)>>;
template<typename E>
concept HasErrorMessage = std::convertible_to<decltype(std::declval<E const&>().message), std::string>;
template<typename E>
concept HasErrorText = std::convertible_to<decltype(std::declval<E const&>().to_string()), std::string>;
template<typename E>
concept DomainError = HasErrorKind<E> && HasErrorMessage<E> && HasErrorText<E> && std::convertible_to<E const&, Error>;

namespace detail {

template<typename T, typename E>
T take_value(tl::expected<T, E>&& result)
{
    return std::move(*result);
}

template<typename E>
void take_value(tl::expected<void, E>&&)
{
}

} // namespace detail

} // namespace kovex

// Evaluates any tl::expected<T, E> (T may be void); on failure returns its error from the
// enclosing function as tl::unexpected<E> (which converts to the enclosing function's error
// type when E converts to it), otherwise yields the value (GCC/Clang statement expression).
#define KX_TRY(expression)                                                                                             \
    __extension__({                                                                                                    \
        auto _kx_result = (expression);                                                                                \
        if (!_kx_result)                                                                                               \
            return ::tl::make_unexpected(std::move(_kx_result).error());                                               \
        ::kovex::detail::take_value(std::move(_kx_result));                                                            \
    })
