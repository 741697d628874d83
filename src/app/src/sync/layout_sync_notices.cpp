// Coalescing the layout files' cloud-sync notices behind one timer per quiet period.
#include <kovex/app/sync/layout_sync_notices.h>

#include <gui/executor.h>

#include <cstddef>

namespace kovex::app {

namespace {

// Marks each saved file in a shared Waiting record and reports the marked files one by one when
// the timer fires or flush runs. The delay counts from the first save; later saves only set their
// mark and join the timer already scheduled.
template<typename Waiting>
void send_waiting(Waiting& waiting)
{
    waiting.scheduled = false;
    for (std::size_t i = 0; i < waiting.files.size(); ++i) {
        if (!waiting.files[i])
            continue;
        waiting.files[i] = false;
        storage::note_local_edit(static_cast<storage::SyncFile>(i), *waiting.channel);
    }
}

} // namespace

LayoutSyncNotices::LayoutSyncNotices(storage::SyncChannel& channel, gui::Duration delay)
    : m_waiting(std::make_shared<Waiting>(Waiting { &channel }))
    , m_delay(delay)
{
}

LayoutSyncNotices::~LayoutSyncNotices()
{
    flush();
}

void LayoutSyncNotices::saved(storage::SyncFile file, gui::App& app)
{
    m_waiting->files[static_cast<std::size_t>(file)] = true;
    if (m_waiting->scheduled)
        return;
    m_waiting->scheduled = true;
    auto& foreground = app.foreground();
    foreground.schedule_at(foreground.clock().now() + m_delay, [weak = std::weak_ptr<Waiting>(m_waiting)] {
        // The weak pointer lets the record go before the timer fires. If flush has run and nothing
        // was saved since, the flag is false and nothing is sent.
        if (auto waiting = weak.lock(); waiting && waiting->scheduled)
            send_waiting(*waiting);
    });
}

void LayoutSyncNotices::flush()
{
    send_waiting(*m_waiting);
}

} // namespace kovex::app
