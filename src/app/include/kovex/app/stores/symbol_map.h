// Hash maps keyed by symbol text that a string_view can probe without building a string.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kovex::app {

// Not noexcept, so that the standard library keeps each entry's hash beside it (it does so for
// a hash that may throw): a lookup then compares texts only where the hashes match, and walking
// a bucket reads no other entry's text, which in a map of thousands of symbols is most of a
// lookup's cost.
struct SymbolHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
};

template<typename V>
using SymbolMap = std::unordered_map<std::string, V, SymbolHash, std::equal_to<>>;

// The symbol's value, made with its defaults when absent; a symbol already held costs no copy of
// its text.
template<typename V>
V& symbol_entry(SymbolMap<V>& map, std::string_view symbol)
{
    if (auto found = map.find(symbol); found != map.end())
        return found->second;
    return map.try_emplace(std::string(symbol)).first->second;
}

// The symbol's value, or null; an empty map answers without hashing.
template<typename V>
V const* find_symbol(SymbolMap<V> const& map, std::string_view symbol)
{
    if (map.empty())
        return nullptr;
    auto found = map.find(symbol);
    return found == map.end() ? nullptr : &found->second;
}

// Removes the symbol's entry; whether there was one.
template<typename V>
bool erase_symbol(SymbolMap<V>& map, std::string_view symbol)
{
    auto found = map.find(symbol);
    if (found == map.end())
        return false;
    map.erase(found);
    return true;
}

} // namespace kovex::app
