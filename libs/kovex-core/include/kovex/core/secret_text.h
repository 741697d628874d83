// Text that must not outlive its use in memory (a typed password): its bytes are wiped when it
// is dropped or emptied, and moving it hands its one buffer on, leaving no copy behind.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kovex::core {

// Wipes the bytes of `text`'s whole buffer and then empties it (the buffer stays, zeroed).
void wipe_text(std::string& text);

class SecretText {
public:
    SecretText() = default;
    // A copy of `text` in a buffer of its own; the caller wipes its own copy.
    SecretText(std::string_view text);
    SecretText(char const* text);
    SecretText(std::string const& text);
    SecretText(SecretText const& other);
    SecretText& operator=(SecretText const& other);
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    ~SecretText();

    std::string_view view() const { return { m_bytes.get(), m_size }; }
    bool empty() const { return m_size == 0; }
    // Overwrites the bytes with zeros where they are; the text is empty afterwards and the
    // buffer goes with the object.
    void wipe() noexcept;

private:
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size { 0 };
};

} // namespace kovex::core
