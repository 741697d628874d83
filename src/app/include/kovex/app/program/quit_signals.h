// SIGINT and SIGTERM (Ctrl+C in the shell that started the program, the session ending) quit
// the program as the Quit command does, on the UI thread, so that its on-quit work runs.
#pragma once

#include <gui/app.h>

#include <memory>

namespace kovex::app {

class QuitSignals {
public:
    // From now on both signals reach the App; the handlers before are put back when this goes.
    // Only one watch at a time: a second one while the first lives watches nothing.
    explicit QuitSignals(gui::App& app);
    ~QuitSignals();
    QuitSignals(QuitSignals const&) = delete;
    QuitSignals& operator=(QuitSignals const&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace kovex::app
