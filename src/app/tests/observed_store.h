// A store entity in a headless app, with a count of the notifications its observers heard.
#pragma once

#include <gui/app.h>
#include <gui/test.h>

#include <utility>

namespace kovex::testing {

template<typename Store>
class ObservedStore {
public:
    explicit ObservedStore(Store store)
        : m_entity(m_test.app().new_entity(std::move(store)))
        , m_observer(m_test.app().observe(m_entity, [this](gui::Entity<Store>, gui::App&) { ++m_notifications; }))
    {
    }

    // Runs `fn(Store&, gui::Context<Store>&)` as one update of the store.
    template<typename F>
    decltype(auto) update(F&& fn)
    {
        return m_test.app().update(m_entity, std::forward<F>(fn));
    }
    Store const& read() { return m_test.app().read(m_entity); }
    int notifications() const { return m_notifications; }
    gui::TestClock& clock() { return m_test.clock(); }
    gui::Instant now() { return m_test.app().clock().now(); }

private:
    gui::TestApp m_test;
    gui::Entity<Store> m_entity;
    int m_notifications { 0 };
    gui::Subscription m_observer;
};

} // namespace kovex::testing
