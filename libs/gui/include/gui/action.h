// Actions: what key bindings and menus dispatch, named "namespace::Name". An action is a plain
// value type with a static `name` (and, if it carries data, its fields); `AnyAction` holds any
// of them. The registry builds actions by name from a configuration value (JSON text).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace gui {

class App;
class Window;

template<typename A>
concept ActionType = requires
{
    {
        A::name
        } -> std::convertible_to<std::string_view>;
}
&&std::copy_constructible<A>&& std::equality_comparable<A>;

// Disables the bindings of its keystrokes where it applies: the keystroke then goes on as if
// nothing were bound to it.
struct NoAction {
    static constexpr std::string_view name = "gui::NoAction";
    bool operator==(NoAction const&) const = default;
};

class AnyAction {
public:
    template<ActionType A>
    AnyAction(A action)
        : m_value(std::make_shared<A const>(std::move(action)))
        , m_type(typeid(A))
        , m_name(A::name)
        , m_equal([](void const* a, void const* b) { return *static_cast<A const*>(a) == *static_cast<A const*>(b); })
    {
    }

    std::string_view name() const { return m_name; }
    std::type_index type() const { return m_type; }
    template<ActionType A>
    bool is() const
    {
        return m_type == typeid(A);
    }
    // The action as its type; null when it is another.
    template<ActionType A>
    A const* get() const
    {
        return is<A>() ? static_cast<A const*>(m_value.get()) : nullptr;
    }
    bool operator==(AnyAction const& other) const
    {
        return m_type == other.m_type && m_equal(m_value.get(), other.m_value.get());
    }

private:
    std::shared_ptr<void const> m_value;
    std::type_index m_type;
    std::string_view m_name;
    bool (*m_equal)(void const*, void const*);
};

struct ActionError {
    std::string message;
    bool operator==(ActionError const&) const = default;
};

using ActionBuild = std::variant<AnyAction, ActionError>;

// Handles an action dispatched to an element; it takes the action unless it calls
// `window.propagate()`.
using ActionListener = std::function<void(AnyAction const&, Window&, App&)>;

// Actions by name. An action type without a `build(std::string_view json)` of its own is built
// from any value (the value is ignored); one that has it returns an `ActionBuild`, for example
// an error for an action that cannot be built from configuration.
class ActionRegistry {
public:
    template<ActionType A>
    void add()
    {
        Entry entry;
        if constexpr (requires(std::string_view json) {
                          {
                              A::build(json)
                              } -> std::convertible_to<ActionBuild>;
                      })
            entry.build = [](std::string_view json) { return ActionBuild(A::build(json)); };
        else
            entry.build = [](std::string_view) { return ActionBuild(AnyAction(A {})); };
        if constexpr (requires {
                          {
                              A::description
                              } -> std::convertible_to<std::string_view>;
                      })
            entry.description = A::description;
        m_actions.insert_or_assign(std::string(A::name), std::move(entry));
    }

    // The action of that name built from the value; an error for a name not registered or a
    // value its type does not take.
    ActionBuild build(std::string_view name, std::string_view json = "null") const;
    bool contains(std::string_view name) const;
    std::optional<std::string_view> description(std::string_view name) const;
    std::vector<std::string_view> names() const;

private:
    struct Entry {
        std::function<ActionBuild(std::string_view)> build;
        std::optional<std::string_view> description;
    };
    std::map<std::string, Entry, std::less<>> m_actions;
};

} // namespace gui
