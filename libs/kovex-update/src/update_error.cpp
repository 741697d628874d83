// The full text form of an update error.
#include <kovex/update/update_error.h>

namespace kovex::update {

std::string UpdateError::full() const
{
    auto text = message;
    for (auto const* link = cause.get(); link; link = link->cause.get()) {
        text += ": ";
        text += link->message;
    }
    return text;
}

} // namespace kovex::update
