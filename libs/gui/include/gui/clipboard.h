// The clipboard: plain text. The platform gives the system's; without one (in tests) the App
// keeps its own.
#pragma once

#include <optional>
#include <string>

namespace gui {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void write_text(std::string text) = 0;
    // None when the clipboard holds no text.
    virtual std::optional<std::string> read_text() = 0;
};

// A clipboard of the process alone.
class MemoryClipboard final : public Clipboard {
public:
    void write_text(std::string text) override { m_text = std::move(text); }
    std::optional<std::string> read_text() override { return m_text; }

private:
    std::optional<std::string> m_text;
};

} // namespace gui
