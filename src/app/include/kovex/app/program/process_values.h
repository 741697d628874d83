// Two process-wide values the set-up derives from the build configuration, written once and
// only read afterwards, from any thread: the live-TV stream's address and whether the
// assistant has a service to talk to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovex::app {

// Whether this call wrote the value, trimmed of white space: a second write is ignored.
bool set_tv_stream_url(std::string_view url);
// None before the set-up wrote it.
std::optional<std::string> tv_stream_url();

bool set_assistant_available(bool available);
// False before the set-up wrote it.
bool assistant_available();

} // namespace kovex::app
