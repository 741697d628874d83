// The two process-wide values, each written once under its own lock and read from any thread.
#include <kovex/app/program/process_values.h>

#include <kovex/core/text.h>

#include <mutex>

namespace kovex::app {

namespace {

// The first set wins: a later one returns false and leaves the value alone. Emptiness of the
// optional marks "not set yet", so a stored false or empty string still counts as set.
template<typename T>
class WriteOnce {
public:
    bool set(T value)
    {
        std::lock_guard lock(m_mutex);
        if (m_value)
            return false;
        m_value = std::move(value);
        return true;
    }
    // Hands out a copy made under the lock, so no caller keeps a reference into the guarded value.
    std::optional<T> get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<T> m_value;
};

WriteOnce<std::string>& stream_url()
{
    static WriteOnce<std::string> cell;
    return cell;
}

WriteOnce<bool>& assistant()
{
    static WriteOnce<bool> cell;
    return cell;
}

} // namespace

bool set_tv_stream_url(std::string_view url)
{
    // A url of nothing but whitespace is stored as an empty string and still uses up the one
    // write.
    return stream_url().set(std::string(core::trim(url)));
}

std::optional<std::string> tv_stream_url()
{
    return stream_url().get();
}

bool set_assistant_available(bool available)
{
    return assistant().set(available);
}

bool assistant_available()
{
    // Never set and set to false read the same here.
    return assistant().get().value_or(false);
}

} // namespace kovex::app
