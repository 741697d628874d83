// The 64-bit id of an entity: a slot index in the lower half and its generation in the upper.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace gui {

class EntityId {
public:
    constexpr EntityId() = default;
    constexpr explicit EntityId(std::uint64_t value)
        : m_value(value)
    {
    }
    static constexpr EntityId from_halves(std::uint32_t lower, std::uint32_t upper)
    {
        return EntityId((static_cast<std::uint64_t>(upper) << 32) | lower);
    }

    constexpr std::uint64_t as_u64() const { return m_value; }
    constexpr std::uint32_t lower() const { return static_cast<std::uint32_t>(m_value); }
    constexpr std::uint32_t upper() const { return static_cast<std::uint32_t>(m_value >> 32); }
    constexpr bool is_null() const { return m_value == 0; }

    constexpr auto operator<=>(EntityId const&) const = default;

private:
    std::uint64_t m_value { 0 };
};

} // namespace gui

template<>
struct std::hash<gui::EntityId> {
    std::size_t operator()(gui::EntityId id) const noexcept { return std::hash<std::uint64_t> {}(id.as_u64()); }
};
