// The preferences' sub-records (assistant panel, live TV, order ticket, appearance and order
// defaults), each described once by its member table.
#include <kovex/storage/prefs/prefs_subrecords.h>

#include <cstdint>

namespace kovex::storage {

namespace {

// Reads and writes the small objects nested in the preferences, each through a constant table that
// pairs JSON keys with fields. The member table in prefs_record.cpp plugs these functions in, so a
// Node comes in on load and a Value goes out on save. The tables here accept the array form, which
// the Prefs record itself refuses.
constexpr auto ai_chat_record = stored_record<AiChatPrefs>("AiChatPrefs", ArrayForm::Accepted,
    core::MemberTable(core::member("open", &AiChatPrefs::open, stored_flag),
        core::member("width", &AiChatPrefs::width, optional_of(stored_float32))));

// The volume is read as a std::uint8_t, so 255 fits and 256 does not; no narrower limit is set
// here.
constexpr auto tv_record = stored_record<TvPrefs>("TvPrefs", ArrayForm::Accepted,
    core::MemberTable(core::member("volume", &TvPrefs::volume, stored_integer<std::uint8_t>),
        core::member("muted", &TvPrefs::muted, stored_bool), core::member("paused", &TvPrefs::paused, stored_bool)));

// An empty host is marked as written, unlike the other optional members in these tables, which
// leave that choice at its default.
constexpr auto ticket_record = stored_record<TicketPrefs>("TicketPrefs", ArrayForm::Accepted,
    core::MemberTable(core::member("host", &TicketPrefs::host, optional_of(stored_text, WhenEmpty::Written)),
        core::member("pinned", &TicketPrefs::pinned, stored_bool)));

// A font scale that is not finite would be written as null and refused at the next load, so
// the default is written instead.
constexpr auto appearance_record = stored_record<Appearance>("Appearance", ArrayForm::Accepted,
    core::MemberTable(core::member("font_scale", &Appearance::font_scale, stored_finite_float32),
        core::member("number_font", &Appearance::number_font, stored_text),
        core::member("chart_renderer", &Appearance::chart_renderer, stored_text),
        core::member("dock_side", &Appearance::dock_side, optional_of(stored_text)),
        core::member("table_density", &Appearance::table_density, optional_of(stored_text))),
    default_appearance);

// The quantity uses a finite codec for the same reason as the font scale above: JSON has no number
// for infinity or NaN.
constexpr auto order_defaults_record = stored_record<OrderDefaults>("OrderDefaults", ArrayForm::Accepted,
    core::MemberTable(core::member("order_type", &OrderDefaults::order_type, stored_text),
        core::member("time_in_force", &OrderDefaults::time_in_force, stored_text),
        core::member("quantity", &OrderDefaults::quantity, stored_finite_float),
        core::member("skip_preview", &OrderDefaults::skip_preview, stored_bool),
        core::member("follow_live_price", &OrderDefaults::follow_live_price, stored_bool),
        core::member("review_above", &OrderDefaults::review_above, optional_of(stored_float))),
    default_order_defaults);

} // namespace

Appearance default_appearance()
{
    return Appearance {};
}

// The Prefs table is given this function explicitly, so prefs_equal, and with it the decision to
// save, depends on it to notice a changed order default.
bool order_defaults_equal(OrderDefaults const& left, OrderDefaults const& right)
{
    return order_defaults_record.equal(left, right);
}

// A failure here becomes the failure of the ai_chat member, so the tolerant load drops that one
// key and keeps the members that do read. The other readers below stand in the same place for
// their own keys.
ReadResult<AiChatPrefs> read_ai_chat_prefs(Node node)
{
    return ai_chat_record.read(node);
}

ReadResult<TvPrefs> read_tv_prefs(Node node)
{
    return tv_record.read(node);
}

ReadResult<TicketPrefs> read_ticket_prefs(Node node)
{
    return ticket_record.read(node);
}

ReadResult<Appearance> read_appearance(Node node)
{
    return appearance_record.read(node);
}

ReadResult<OrderDefaults> read_order_defaults(Node node)
{
    return order_defaults_record.read(node);
}

// Goes through the same table as read_ai_chat_prefs, so a member added there is read and written
// together.
Value ai_chat_prefs_value(AiChatPrefs const& prefs)
{
    return ai_chat_record.value(prefs);
}

Value tv_prefs_value(TvPrefs const& prefs)
{
    return tv_record.value(prefs);
}

Value ticket_prefs_value(TicketPrefs const& prefs)
{
    return ticket_record.value(prefs);
}

Value appearance_value(Appearance const& appearance)
{
    return appearance_record.value(appearance);
}

Value order_defaults_value(OrderDefaults const& defaults)
{
    return order_defaults_record.value(defaults);
}

} // namespace kovex::storage
