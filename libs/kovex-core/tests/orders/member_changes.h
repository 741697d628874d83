// A check for records described by member tables: changing any single member makes the record
// unequal to the one it came from and changes its written JSON.
#pragma once

#include <kovex/core/json.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::testing {

template<typename Record>
struct MemberChange {
    std::string_view member;
    std::function<void(Record&)> change;
};

// `full` holds every member, so that leaving one out of the table would show here.
template<typename Record>
void expect_every_change_written(Record const& full, std::vector<MemberChange<Record>> const& changes)
{
    std::string const text = core::json_dump(to_json_value(full));
    for (auto const& [member, change] : changes) {
        Record changed = full;
        change(changed);
        EXPECT_NE(changed, full) << member;
        EXPECT_NE(core::json_dump(to_json_value(changed)), text) << member;
    }
}

template<typename Record>
std::vector<MemberChange<Record>> with_changes(
    std::vector<MemberChange<Record>> changes, std::vector<MemberChange<Record>> more)
{
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

// The members of the order terms (OrderTermsWire) that the place and replace bodies and the
// orders of an advanced body share, each set to a text no body holds.
template<typename Body>
std::vector<MemberChange<Body>> order_terms_changes()
{
    return {
        { "symbol", [](Body& body) { body.symbol = "changed"; } },
        { "side", [](Body& body) { body.side = "changed"; } },
        { "type", [](Body& body) { body.type = "changed"; } },
        { "qty", [](Body& body) { body.qty = "changed"; } },
        { "price", [](Body& body) { body.price = "changed"; } },
        { "stop_price", [](Body& body) { body.stop_price = "changed"; } },
        { "time_in_force", [](Body& body) { body.time_in_force = "changed"; } },
    };
}

} // namespace kovex::testing
