// The small list builders of other views.
#include <kovex/features/widget_helpers/view_list_builders.h>

#include <kovex/core/option_symbol.h>
#include <kovex/features/news/news_layout.h>

namespace kovex::features::view_lists {

// Prepares small pieces for other views: a symbol list in which options become their underlying
// roots, with order and duplicates kept so that results match the input by index, and a skeleton
// bar wrapped as a generic element.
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
