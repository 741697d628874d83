// The whole text of an update error, and the error of an errno value.
#include <kovex/update/update_error.h>

#include <cstring>

namespace kovex::update {

std::string UpdateError::to_string() const
{
    auto text = message;
    for (auto const* link = cause.get(); link; link = link->cause.get()) {
        text += ": ";
        text += link->message;
    }
    return text;
}

UpdateError system_error(UpdateErrorKind kind, int code)
{
    return update_error(kind, std::strerror(code));
}

} // namespace kovex::update
