// The shared view glue: the "Skip preview" preference.
#include <kovex/app/glue/prefs_skip_preview.h>

#include <kovex/storage/prefs/prefs_accessors.h>
#include <kovex/storage/prefs/prefs_store.h>
#include <kovex/testing/temp_folder.h>

#include <gtest/gtest.h>

#include <string>

namespace kovex::app {
namespace {

// Four flips and two repeats of the current value show that a save follows a change only, and a
// second store then shows that the value reached the file.
TEST(SetPrefsSkipPreview, WritesThePreferencesOnlyWhenTheFlagChanges)
{
    testing::TempFolder folder("kovex-skip-preview");
    auto const path = folder.path() / "prefs.json";
    int saves = 0;
    // Each call builds fresh options on the same file and the same counter, so two stores can
    // share them.
    auto const options = [&] {
        return storage::PrefsStoreOptions { .file_path = [path] { return std::optional(path); },
            .local_edit = [&saves] { ++saves; },
            .clock = &core::system_clock() };
    };
    storage::PrefsStore store(options());
    set_prefs_skip_preview(false, store);
    EXPECT_EQ(saves, 0) << "the value it already has";

    // The flag is false at this point, so each of the four values differs from the one before it
    // and costs one save.
    for (bool const flag : { true, false, true, false })
        set_prefs_skip_preview(flag, store);
    EXPECT_EQ(saves, 4) << "each tick and untick";
    set_prefs_skip_preview(false, store);
    EXPECT_EQ(saves, 4);

    set_prefs_skip_preview(true, store);
    // This store never saw the edit in memory, so a true flag here can only come from the file.
    storage::PrefsStore reread(options());
    EXPECT_TRUE(storage::prefs_order_defaults(reread).skip_preview);
}

} // namespace
} // namespace kovex::app
