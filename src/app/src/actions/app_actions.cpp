// The application's named actions and their registration by name.
#include <kovex/app/actions/app_actions.h>

namespace kovex::app {

// Adds the program's action types to the registry passed in, with one add call per type and no
// action object made along the way.
void register_app_actions(gui::ActionRegistry& registry)
{
    using namespace actions;
    // The lambda is called where it is written: each std::type_identity argument carries only a
    // type, from which the compiler deduces the pack A, and the comma fold runs registry.add for
    // About first and FocusPrevField last. A new action needs its own entry here, since nothing
    // collects the types by itself. The text_input actions that the Edit menu uses are not in this
    // list.
    [&]<typename... A>(std::type_identity<A>...) { (registry.add<A>(), ...); }(std::type_identity<About> {},
        std::type_identity<AddWidget> {}, std::type_identity<CheckForUpdates> {}, std::type_identity<CloseWindow> {},
        std::type_identity<Documentation> {}, std::type_identity<FocusSymbolSearch> {}, std::type_identity<HideApp> {},
        std::type_identity<HideOthers> {}, std::type_identity<Minimize> {}, std::type_identity<Quit> {},
        std::type_identity<ResetLayout> {}, std::type_identity<SaveDockPreset> {},
        std::type_identity<ShowActiveTrader> {}, std::type_identity<ShowAll> {}, std::type_identity<ShowChart> {},
        std::type_identity<ShowDockPresets> {}, std::type_identity<ShowOptionChain> {},
        std::type_identity<ShowOrderHistory> {}, std::type_identity<ShowPositions> {},
        std::type_identity<ShowSettings> {}, std::type_identity<ShowTimeSales> {}, std::type_identity<ShowWatchlist> {},
        std::type_identity<ToggleAiChat> {}, std::type_identity<ToggleFullScreen> {},
        std::type_identity<ToggleOrderTicket> {}, std::type_identity<TogglePanTool> {},
        std::type_identity<ToggleTicketFloating> {}, std::type_identity<Zoom> {}, std::type_identity<ZoomIn> {},
        std::type_identity<ZoomOut> {}, std::type_identity<order_ticket_actions::FocusNextField> {},
        std::type_identity<order_ticket_actions::FocusPrevField> {});
}

} // namespace kovex::app
