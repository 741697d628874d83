// The order ticket's "Skip preview" preference.
#include <kovex/app/glue/prefs_skip_preview.h>

#include <kovex/storage/prefs/prefs_record.h>
#include <kovex/storage/prefs/prefs_store.h>

namespace kovex::app {

void set_prefs_skip_preview(bool skip_preview, storage::PrefsStore& store)
{
    // The store compares the record with its state before the change and saves only a change.
    storage::update_prefs([&](storage::Prefs& prefs) { prefs.orders.skip_preview = skip_preview; }, store);
}

} // namespace kovex::app
