// Two process-wide values the set-up derives from the build configuration, written once and
// only read afterwards, from any thread: the live-TV stream's address and whether the
// assistant has a service to talk to.
#pragma once

#include <optional>
#include <string>

namespace kovex::app {

// Whether this call wrote the value: a second write is ignored.
bool set_live_tv_stream_url(std::string url);
// None before the set-up wrote it.
std::optional<std::string> live_tv_stream_url();

bool set_assistant_available(bool available);
// False before the set-up wrote it.
bool assistant_available();

} // namespace kovex::app
