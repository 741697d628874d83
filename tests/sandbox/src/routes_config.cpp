// Watchlists, user settings per category, and layouts by share code.
#include "errors.h"
#include "sandbox.h"

#include <algorithm>
#include <cctype>

namespace kovex::sandbox {

// Keeps the client's configuration in the sandbox's state: watchlists as an ordered vector,
// settings as a map of categories to units, and layouts by share code. Watchlist changes go
// through a whole-list write or a delete; both then notify m_accounts and answer the lists as
// stored. Settings writes and resets accept only the fixed categories, while reads take what they
// find.
Json watchlists_json(std::vector<Watchlist> const& lists)
{
    Json out = Json::array();
    for (auto const& list : lists)
        out.push_back(Json { { "id", list.id }, { "name", list.name }, { "symbols", list.symbols } });
    return out;
}

namespace {

bool known_category(std::string const& category)
{
    static constexpr std::array<std::string_view, 6> categories { "desktop-prefs", "desktop-hotkeys", "desktop-canvas",
        "desktop-dock", "desktop-charts", "desktop-dock-presets" };
    return std::find(categories.begin(), categories.end(), category) != categories.end();
}

} // namespace

void Sandbox::add_config_routes()
{
    // The whole set of lists in the client's order: id 0 makes a list, a known id replaces one;
    // the answer is the lists as they now stand.
    m_routes.add("PUT", "/v1/config/watchlist", [this](Request& request) {
        // Parsing with exceptions turned off gives a discarded value for malformed text, which is
        // tested before anything else.
        auto const body = Json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_array())
            return bad_request("the body is not a list of watchlists");
        // Built aside and swapped in only after the last item passes, so a bad item leaves the
        // stored lists untouched.
        std::vector<Watchlist> lists;
        for (auto const& item : body) {
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("symbols")
                || !item["symbols"].is_array())
                return bad_request("a watchlist needs a name and symbols");
            Watchlist list;
            // A missing or non-integer id counts as 0 and so makes a new list.
            list.id = item.contains("id") && item["id"].is_number_integer() ? item["id"].get<std::int64_t>() : 0;
            list.name = item["name"].get<std::string>();
            for (auto const& symbol : item["symbols"]) {
                if (!symbol.is_string())
                    return bad_request("a symbol is text");
                list.symbols.push_back(symbol.get<std::string>());
            }
            bool const known = std::any_of(m_state.watchlists.begin(), m_state.watchlists.end(),
                [&](Watchlist const& existing) { return existing.id == list.id; });
            // With lists 1 and 2 stored and 3 as the next id, a body with ids 2, 0 and 7 stores
            // lists 2 and 3: the 0 takes the next id, 7 is unknown and skipped, and 1 is gone
            // because the body left it out.
            if (list.id == 0)
                list.id = m_state.next_watchlist++;
            else if (!known)
                continue; // deleted meanwhile: not brought back
            lists.push_back(std::move(list));
        }
        m_state.watchlists = std::move(lists);
        // Comes after the assignment, so whatever reads the lists on this call sees the new ones.
        m_accounts.watchlists_changed();
        return json_response(watchlists_json(m_state.watchlists));
    });

    m_routes.add("DELETE", "/v1/config/watchlist/{id}", [this](Request& request) {
        auto const& id = request.params["id"];
        // Ids are compared as text, so an id that is no number matches nothing, and the answer is
        // then the unchanged lists.
        std::erase_if(m_state.watchlists, [&](Watchlist const& list) { return std::to_string(list.id) == id; });
        m_accounts.watchlists_changed();
        return json_response(watchlists_json(m_state.watchlists));
    });

    m_routes.add("GET", "/v1/config/user-settings", [this](Request& request) {
        Json out = Json::object();
        auto const categories = request.query_value("categories").value_or("");
        std::size_t start = 0;
        // Walks the comma-separated names: "a,b" gives "a" from 0 to 1 and "b" from 2 to 3, then
        // start becomes 4 and the loop ends.
        while (start <= categories.size()) {
            auto end = categories.find(',', start);
            if (end == std::string::npos)
                end = categories.size();
            auto const category = categories.substr(start, end - start);
            start = end + 1;
            // Checked first because indexing would add an empty category on a mere read.
            // Categories without settings are left out of the answer.
            if (m_state.user_settings.contains(category))
                out[category] = m_state.user_settings[category];
        }
        return json_response(out);
    });

    // One unit merged into its category, kept as it came.
    m_routes.add("PUT", "/v1/config/{category}/user-settings", [this](Request& request) {
        auto const& category = request.params["category"];
        if (!known_category(category))
            return error_string("unknown settings category", 404);
        Response error;
        auto const body = object_body(request, error);
        if (!body)
            return error;
        // The size test comes first: with exactly one member, begin() can be read without a
        // further check.
        if (body->size() != 1 || !body->begin().value().is_object())
            return bad_request("one unit and its entry are needed");
        // Replaces the unit's earlier entry as a whole and leaves the category's other units
        // alone; the first write creates the category.
        m_state.user_settings[category][body->begin().key()] = body->begin().value();
        return json_response(Json::object());
    });

    m_routes.add("POST", "/v1/config/{category}/user-settings/reset", [this](Request& request) {
        auto const& category = request.params["category"];
        if (!known_category(category))
            return error_string("unknown settings category", 404);
        // Resetting a category that has no settings succeeds as well.
        m_state.user_settings.erase(category);
        return json_response(Json::object());
    });

    m_routes.add("GET", "/v1/config/layout/import/{code}", [this](Request& request) {
        auto code = request.params["code"];
        // Codes are looked up in upper case, so a layout must be stored under an upper-case code
        // to be found. The unsigned char matters: toupper is undefined for negative values.
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::toupper(c); });
        auto const found = m_state.layouts.find(code);
        if (found == m_state.layouts.end())
            return error_string("Share code not found", 404);
        return json_response(found->second);
    });
}

} // namespace kovex::sandbox
