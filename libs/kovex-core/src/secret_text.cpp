// Secret text: one buffer per copy, wiped with OPENSSL_cleanse (which the optimiser keeps).
#include <kovex/core/secret_text.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <utility>

namespace kovex::core {

void wipe_text(std::string& text)
{
    // The bytes past the end are the text's too (what a shortened text held before): the whole
    // buffer is wiped. Growing to the capacity moves nothing.
    text.resize(text.capacity());
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

SecretText::SecretText(std::string_view text)
    : m_bytes(text.empty() ? nullptr : std::make_unique<char[]>(text.size()))
    , m_size(text.size())
{
    std::copy(text.begin(), text.end(), m_bytes.get());
}

SecretText::SecretText(char const* text)
    : SecretText(std::string_view(text))
{
}

SecretText::SecretText(std::string const& text)
    : SecretText(std::string_view(text))
{
}

SecretText::SecretText(SecretText const& other)
    : SecretText(other.view())
{
}

SecretText& SecretText::operator=(SecretText const& other)
{
    if (this != &other)
        *this = SecretText(other);
    return *this;
}

SecretText::SecretText(SecretText&& other) noexcept
    : m_bytes(std::move(other.m_bytes))
    , m_size(std::exchange(other.m_size, 0))
{
}

SecretText& SecretText::operator=(SecretText&& other) noexcept
{
    if (this != &other) {
        wipe();
        m_bytes = std::move(other.m_bytes);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecretText::~SecretText()
{
    wipe();
}

void SecretText::wipe() noexcept
{
    if (m_bytes)
        OPENSSL_cleanse(m_bytes.get(), m_size);
    m_size = 0;
}

} // namespace kovex::core
