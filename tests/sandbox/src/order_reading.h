// Reading an order body as a broker's gateway does, strictly: a number is a JSON number or a
// plain decimal text, judged on the digits it is written with; prices stay within what an
// order ticket can hold and on their increment; the enumerations are the API's own; a price
// member the order type does not use is refused. What does not read so is BadInput (a 400).
#pragma once

#include "http.h"
#include "orders.h"

#include <map>
#include <string>
#include <string_view>

namespace kovex::sandbox {

// The text each JSON number of a body is written with, by its JSON pointer ("/qty",
// "/payload/orders/1/price"): a double keeps only 15 to 17 digits of "1.00000000000000001".
using NumberTexts = std::map<std::string, std::string>;
NumberTexts number_texts(std::string const& body);

// One object of a body, where it stands in it, and the body's number texts.
struct BodyPart {
    Json const& json;
    std::string pointer;
    NumberTexts const& numbers;
};

// The pointer of a member or an element of the object at `pointer`.
std::string child_pointer(std::string const& pointer, std::string const& key);

// A text member; empty when absent.
std::string text_member(Json const& body, char const* key);

// A leg's ratio as the body gave it (a JSON number or a decimal text; the reading checked it).
double leg_ratio(Json const& leg);

// Whether UTF-8 text holds a control character: C0, DEL, C1 (U+0080–U+009F) or a line or
// paragraph separator (U+2028, U+2029), any of which would break a line where it is written.
bool holds_control_character(std::string_view text);

// The longest client order id a broker's field holds (the terminal's own are 27 characters).
inline constexpr std::size_t most_client_id_chars = 64;
// The body's clientId (empty when absent): no longer than its field, no control characters.
std::string client_id_member(Json const& body);

// The order an object of a body describes (a place, a replace, a member of a linked order),
// with its legs kept as they came.
Order read_order(BodyPart const& part, std::string const& account_id);

} // namespace kovex::sandbox
