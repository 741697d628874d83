// The small list builders of other views.
#include <kovex/features/widget_helpers/view_list_builders.h>

#include <kovex/core/option_symbol.h>
#include <kovex/features/news/news_layout.h>

#include <algorithm>

namespace kovex::features::view_lists {

std::string normalize_position_symbol(std::string_view symbol)
{
    std::string out;
    for (char const c : symbol)
        if (c != ' ')
            out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return out;
}

std::optional<std::string> find_position_symbol(std::span<std::string const> symbols, std::string_view symbol)
{
    auto const wanted = normalize_position_symbol(symbol);
    for (auto const& candidate : symbols)
        if (normalize_position_symbol(candidate) == wanted)
            return candidate;
    return std::nullopt;
}

std::size_t count_keys_in_set(std::span<ItemKey const> keys, std::size_t start, std::set<ItemKey> const& set)
{
    return start + static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), [&](auto const& k) {
        return set.contains(k);
    }));
}

std::vector<std::string> news_root_symbols(std::span<std::string const> symbols)
{
    std::vector<std::string> roots;
    roots.reserve(symbols.size());
    for (auto const& symbol : symbols)
        roots.push_back(core::is_option_symbol(symbol) ? core::underlying_root(symbol) : symbol);
    return roots;
}

gui::AnyElement skeleton_line(float fraction, gui::App& app)
{
    return gui::AnyElement(news::news_skeleton_bar(fraction, 11, app));
}

} // namespace kovex::features::view_lists
