// The cloud-sync notices of the layout files, coalesced: the first save of a quiet period
// starts a short wait, and the saves that follow within it (a divider dragged across the
// window saves at every move) go out as one notice when it ends.
#pragma once

#include <kovex/storage/cloud_sync/cloud_sync.h>

#include <gui/app.h>

#include <array>
#include <chrono>
#include <memory>

namespace kovex::app {

inline constexpr auto layout_sync_notice_delay = std::chrono::milliseconds(1000);

// Owned by the view that saves the layout files, on the UI thread. Notices still waiting when
// it goes are sent then, so a last change is never left unsynced.
class LayoutSyncNotices {
public:
    explicit LayoutSyncNotices(storage::SyncChannel& channel, gui::Duration delay = layout_sync_notice_delay);
    ~LayoutSyncNotices();
    LayoutSyncNotices(LayoutSyncNotices const&) = delete;
    LayoutSyncNotices& operator=(LayoutSyncNotices const&) = delete;

    // After each successful save of the file.
    void saved(storage::SyncFile file, gui::App& app);
    // Sends the waiting notices now.
    void flush();

private:
    struct Waiting {
        storage::SyncChannel* channel;
        std::array<bool, 6> files {};
        bool scheduled { false };
    };
    std::shared_ptr<Waiting> m_waiting;
    gui::Duration m_delay;
};

} // namespace kovex::app
