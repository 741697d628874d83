// The symbol of a fixed-layout market record (a quote, a trade, a book): one of up to 23 bytes,
// nearly every one, is held in the record itself, so that decoding the next record into a reused
// one lays its symbol down with a store or two and no call; a longer one (a repaired text can be
// three times its bytes) is held in a string of its own. It is as large as a std::string, and
// reads as a std::string_view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace kovex::net::binwire {

class Symbol {
public:
    static constexpr std::size_t inline_room = 23;

    Symbol() = default;
    Symbol(std::string_view text) { assign(text); }
    Symbol(char const* text)
        : Symbol(std::string_view(text))
    {
    }
    Symbol(std::string const& text)
        : Symbol(std::string_view(text))
    {
    }
    Symbol(Symbol const& other) { assign(other.view()); }
    Symbol(Symbol&& other) noexcept
        : m_bytes(other.m_bytes)
        , m_size(std::exchange(other.m_size, 0))
        , m_long(std::move(other.m_long))
    {
    }
    Symbol& operator=(Symbol const& other)
    {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    Symbol& operator=(Symbol&& other) noexcept
    {
        m_bytes = other.m_bytes;
        m_size = std::exchange(other.m_size, 0);
        m_long = std::move(other.m_long);
        return *this;
    }
    ~Symbol() = default;

    void assign(std::string_view text)
    {
        if (text.size() > inline_room) [[unlikely]] {
            assign_long(text);
            return;
        }
        if (!text.empty())
            std::memmove(m_bytes.data(), text.data(), text.size());
        m_size = static_cast<std::uint8_t>(text.size());
    }

    // The first `size` (at most eight) of the eight bytes.
    void assign_word(std::array<char, 8> const& bytes, std::size_t size)
    {
        std::memcpy(m_bytes.data(), bytes.data(), bytes.size());
        m_size = static_cast<std::uint8_t>(size);
    }

    std::string_view view() const
    {
        if (m_size == long_size) [[unlikely]]
            return *m_long;
        return { reinterpret_cast<char const*>(m_bytes.data()), m_size };
    }
    operator std::string_view() const { return view(); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return m_size == 0; }

    friend bool operator==(Symbol const& a, Symbol const& b) { return a.view() == b.view(); }
    friend bool operator==(Symbol const& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(Symbol const& a, std::string const& b) { return a.view() == b; }
    friend bool operator==(Symbol const& a, char const* b) { return a.view() == b; }

private:
    void assign_long(std::string_view text)
    {
        if (m_long)
            m_long->assign(text);
        else
            m_long = std::make_unique<std::string>(text);
        m_size = long_size;
    }

    // A size no inline symbol has: the text is the string's.
    static constexpr std::uint8_t long_size = 0xFF;
    static_assert(inline_room >= 8 && inline_room < long_size);

    // Only the first m_size bytes are ever read.
    std::array<unsigned char, inline_room> m_bytes;
    std::uint8_t m_size { 0 };
    // Kept, not freed, when a short symbol follows a long one: only the size says which holds.
    std::unique_ptr<std::string> m_long;
};

static_assert(sizeof(Symbol) == sizeof(std::string));

} // namespace kovex::net::binwire
