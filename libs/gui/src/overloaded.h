// A visitor made of lambdas, for std::visit over the framework's variants.
#pragma once

namespace gui {

template<typename... F>
struct overloaded : F... {
    using F::operator()...;
};
template<typename... F>
overloaded(F...) -> overloaded<F...>;

} // namespace gui
