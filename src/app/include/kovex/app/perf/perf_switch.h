// The render-timing switch: measuring is on when KOVEX_PERF holds a non-empty value other than
// "0", read once per process.
#pragma once

namespace kovex::app {

// Whether a value of KOVEX_PERF turns measuring on; `value` is null when the variable is not
// set. Text that is not valid UTF-8 counts as unreadable, so off.
bool perf_switch(char const* value);

// KOVEX_PERF as read on the first call; later changes to the variable have no effect.
bool perf_enabled();

} // namespace kovex::app
