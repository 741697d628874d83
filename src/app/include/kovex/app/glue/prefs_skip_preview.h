// The order ticket's "Skip preview" checkbox writes its preference through here.
#pragma once

namespace kovex::storage {
class PrefsStore;
}

namespace kovex::app {

// Stores the flag as the order defaults' skip_preview; prefs.json is written only when that
// changed the preferences.
void set_prefs_skip_preview(bool skip_preview, storage::PrefsStore& store);

} // namespace kovex::app
