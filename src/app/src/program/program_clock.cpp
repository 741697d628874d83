// The program clock's App global and the framework clock that reads it.
#include <kovex/app/program/program_clock.h>

#include <chrono>

namespace kovex::app {

namespace {

// Only a pointer is kept, so the clock must outlive the App that holds this global.
struct ProgramClock {
    core::Clock const* clock { nullptr };
};

class MonotonicOf final : public gui::Clock {
public:
    explicit MonotonicOf(core::Clock const& clock)
        : m_clock(clock)
    {
    }

    gui::Instant now() const override
    {
        // Counted from the clock's own monotonic epoch: instants compare only with others from the
        // same clock.
        return gui::Instant(std::chrono::duration_cast<gui::Duration>(m_clock.monotonic().time_since_epoch()));
    }

private:
    core::Clock const& m_clock;
};

} // namespace

void set_program_clock(gui::App& app, core::Clock const& clock)
{
    app.set_global(ProgramClock { &clock });
}

core::Clock const& program_clock(gui::App& app)
{
    auto const* global = app.try_global<ProgramClock>();
    // A missing global and a null pointer in it both reach the check as null.
    return core::expect_clock(global ? global->clock : nullptr, "the App");
}

std::shared_ptr<gui::Clock const> framework_clock_of(core::Clock const& clock)
{
    // The shared pointer owns the adapter alone; the clock behind it is borrowed.
    return std::make_shared<MonotonicOf>(clock);
}

} // namespace kovex::app
