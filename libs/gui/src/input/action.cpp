// The action registry.
#include <gui/action.h>

namespace gui {

// Answers lookups by name from one map of registered actions; building passes the JSON to the
// entry found, and an unknown name returns an ActionError value.
ActionBuild ActionRegistry::build(std::string_view name, std::string_view json) const
{
    auto const found = m_actions.find(name);
    if (found == m_actions.end())
        return ActionError { "no action is named \"" + std::string(name) + "\"" };
    return found->second.build(json);
}

bool ActionRegistry::contains(std::string_view name) const
{
    return m_actions.find(name) != m_actions.end();
}

std::optional<std::string_view> ActionRegistry::description(std::string_view name) const
{
    auto const found = m_actions.find(name);
    // The entry's description is itself optional, so nullopt can also mean a known action without
    // one.
    return found == m_actions.end() ? std::nullopt : found->second.description;
}

std::vector<std::string_view> ActionRegistry::names() const
{
    std::vector<std::string_view> names;
    names.reserve(m_actions.size());
    // Views, not copies: they must not outlive the keys' text.
    for (auto const& [name, entry] : m_actions)
        names.push_back(name);
    return names;
}

} // namespace gui
