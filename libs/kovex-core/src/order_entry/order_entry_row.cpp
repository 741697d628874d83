// Rows of the multi-row order entry: making them, editing symbol, kind and contract from
// typed text, and their contract symbols and labels.
#include <kovex/core/order_entry/order_entry_row.h>

#include <kovex/core/format.h>
#include <kovex/core/number_text.h>
#include <kovex/core/option_symbol.h>
#include <kovex/core/text.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace kovex::core {

namespace {

// Longer texts are never a contract; the word splitter below is quadratic.
constexpr std::size_t max_contract_text = 128;

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}
bool is_ascii_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool all_digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), is_ascii_digit);
}

bool all_ascii(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // the test.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The callers ask for at most four digits, so the sum cannot overflow an int. Their minimum of one
// or more also keeps out empty text, which all_digits accepts.
std::optional<int> read_digits(std::string_view text, std::size_t min_size, std::size_t max_size)
{
    if (text.size() < min_size || text.size() > max_size || !all_digits(text))
        return std::nullopt;
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

// The century turns at 70: 69 becomes 2069 and 70 becomes 1970.
int full_year(int two_digit_year)
{
    return two_digit_year < 70 ? 2000 + two_digit_year : 1900 + two_digit_year;
}

std::optional<std::string> iso_date(std::optional<int> year, std::optional<int> month, std::optional<int> day)
{
    if (!year || !month || !day)
        return std::nullopt;
    std::chrono::year_month_day const date { std::chrono::year { *year },
        std::chrono::month { static_cast<unsigned>(*month) }, std::chrono::day { static_cast<unsigned>(*day) } };
    // Rejects days the calendar does not have, such as 30 February, and a month or day of 0.
    if (!date.ok())
        return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", *year, *month, *day);
    return std::string(text);
}

// Keeps empty parts, so "1//25" gives three parts with an empty one in the middle. The parts are
// views into the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    while (true) {
        auto const at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// Words separated by Unicode white space.
std::vector<std::string_view> split_words(std::string_view text)
{
    std::vector<std::string_view> words;
    for (text = trim(text); !text.empty();) {
        std::size_t end = 1;
        // The text is already trimmed at its end, so the rest can only shrink when white space
        // starts right at this position. The boundary test keeps a cut from falling inside a
        // multi-byte character.
        while (end < text.size() && !(is_char_boundary(text, end) && trim(text.substr(end)).size() < text.size() - end))
            ++end;
        words.push_back(text.substr(0, end));
        text = trim(text.substr(end));
    }
    return words;
}

std::optional<double> positive_strike(std::string_view text)
{
    // Only digits and dots get through, so signs and exponents such as "1e3" are no strike.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_digit(c) || c == '.'; }))
        return std::nullopt;
    auto value = parse_number(text);
    if (value && *value > 0)
        return value;
    return std::nullopt;
}

std::optional<PutCall> right_word(std::string_view word)
{
    // A typed row also takes the plurals.
    if (word == "CALLS")
        return PutCall::Call;
    if (word == "PUTS")
        return PutCall::Put;
    return enum_from_name(word, put_call_names);
}

std::optional<PutCall> right_letter(char c)
{
    if (c == 'C')
        return PutCall::Call;
    if (c == 'P')
        return PutCall::Put;
    return std::nullopt;
}

// Tries root lengths from 1 to 6 and takes the first that leaves a date, a right and a strike. For
// "ABC250117C450", lengths 1 and 2 fail because the date would contain letters; length 3 gives
// ABC, 2025-01-17, Call and 450.
std::optional<ContractParts> parse_compact_contract(std::string_view text)
{
    for (std::size_t root_size = 1; root_size <= 6 && root_size < text.size(); ++root_size) {
        // At least eight characters must follow the root: six for the date, one for the right and
        // one for the strike. This also keeps the index and the substrings below in range.
        if (!valid_option_root(text.substr(0, root_size)) || text.size() - root_size <= 7)
            continue;
        auto expiry = parse_expiry_date(text.substr(root_size, 6));
        auto right = right_letter(text[root_size + 6]);
        auto strike = positive_strike(text.substr(root_size + 7));
        if (expiry && right && strike)
            return ContractParts { std::string(text.substr(0, root_size)), std::move(*expiry), *strike, *right };
    }
    return std::nullopt;
}

// The root must come first; expiry, strike and right may follow in any order. "ABC 450C 1/17/2025"
// and "ABC 1/17/2025 450 CALL" give the same contract. A repeated or unknown word fails the whole
// text.
std::optional<ContractParts> parse_word_contract(std::string_view text)
{
    auto const words = split_words(text);
    if (words.empty() || !valid_option_root(words.front()))
        return std::nullopt;
    std::optional<std::string> expiry;
    std::optional<double> strike;
    std::optional<PutCall> right;
    for (auto word = std::next(words.begin()); word != words.end(); ++word) {
        if (auto word_right = right_word(*word)) {
            if (right)
                return std::nullopt;
            right = word_right;
            continue;
        }
        // The date is tried before the strike, so a word of six digits that forms a valid date is
        // the expiry. Once there is an expiry, such a word can only be a strike.
        if (!expiry) {
            if (auto date = parse_expiry_date(*word)) {
                expiry = std::move(date);
                continue;
            }
        }
        auto word_strike = positive_strike(*word);
        std::optional<PutCall> lettered_right;
        // The right may be attached on either side of the strike: "C450" and "450C" both read as
        // Call 450.
        if (!word_strike && word->size() > 1) {
            if ((lettered_right = right_letter(word->front())))
                word_strike = positive_strike(word->substr(1));
            else if ((lettered_right = right_letter(word->back())))
                word_strike = positive_strike(word->substr(0, word->size() - 1));
        }
        // A right attached to the strike clashes with one given earlier, so "CALL 450C" is refused
        // even though both agree.
        if (!word_strike || strike || (lettered_right && right))
            return std::nullopt;
        strike = word_strike;
        if (lettered_right)
            right = lettered_right;
    }
    if (!expiry || !strike || !right)
        return std::nullopt;
    return ContractParts { std::string(words.front()), std::move(*expiry), *strike, *right };
}

std::string quantity_text(double value)
{
    return format_decimal_trimmed(value);
}

} // namespace

std::string_view entry_kind_name(EntryKind kind)
{
    return enum_name(kind, entry_kind_names);
}

std::string_view entry_order_type_name(EntryOrderType type)
{
    return enum_name(type, entry_order_type_names);
}

std::string_view entry_tif_name(EntryTif tif)
{
    return enum_name(tif, entry_tif_names);
}

bool is_option_kind(EntryKind kind)
{
    return kind == EntryKind::Call || kind == EntryKind::Put;
}

SecurityKind security_kind_of(EntryKind kind)
{
    // Calls the overload that takes a bool, not itself.
    return security_kind_of(is_option_kind(kind));
}

// Copies field by field, so a field added to EntryRow needs a line here too, or the clone gets its
// initial value.
EntryRow clone_order_entry_row(EntryRow const& row)
{
    return EntryRow {
        .id = row.id,
        .sell = row.sell,
        .quantity = row.quantity,
        .symbol = row.symbol,
        .kind = row.kind,
        .expiry = row.expiry,
        .strike = row.strike,
        .order_type = row.order_type,
        .price = PriceInput { row.price.text, row.price.source },
        .stop = PriceInput { row.stop.text, row.stop.source },
        .tif = row.tif,
        .notice = row.notice,
        .check_orders = row.check_orders,
    };
}

EntryRow new_row_from_defaults(std::uint64_t id, OrderDefaults const& defaults)
{
    EntryRow row;
    row.id = id;
    row.quantity = quantity_text(order_defaults_quantity(defaults));
    row.order_type = order_defaults_is_market(defaults) ? EntryOrderType::Market : EntryOrderType::Limit;
    // The price text starts empty and the source is Mark, so the row has no typed price yet.
    row.price = PriceInput { "", PriceSource::Mark };
    row.tif = defaults.time_in_force == "GTC" ? EntryTif::Gtc : EntryTif::Day;
    return row;
}

EntryRow row_from_request(std::uint64_t id, OrderDefaults const& defaults, EntryRowRequest const& request)
{
    EntryRow row = new_row_from_defaults(id, defaults);
    row.sell = request.side == OrderSide::Sell;
    // Must come before the quantity and the price. Reading an option symbol can convert the
    // default quantity, for example 100 shares to 1 contract, while a requested quantity is then
    // written unconverted. The price format depends on the kind found here.
    set_symbol_from_text(row, request.symbol);
    if (request.quantity && *request.quantity > 0 && std::isfinite(*request.quantity))
        row.quantity = quantity_text(*request.quantity);
    if (request.order_type) {
        switch (*request.order_type) {
        case OrderType::Limit: row.order_type = EntryOrderType::Limit; break;
        case OrderType::Market: row.order_type = EntryOrderType::Market; break;
        case OrderType::Stop: row.order_type = EntryOrderType::Stop; break;
        case OrderType::StopLimit: row.order_type = EntryOrderType::StopLimit; break;
        // No order type in the request leaves the one from the defaults.
        case OrderType::None: break;
        }
    }
    // A requested price has no source, so it stands as a fixed price in place of the Mark default.
    if (request.price && *request.price > 0 && std::isfinite(*request.price))
        row.price = PriceInput { format_price(*request.price, security_kind_of(row.kind)), std::nullopt };
    if (request.time_in_force && *request.time_in_force != TimeInForce::None) {
        switch (*request.time_in_force) {
        case TimeInForce::Gtc: row.tif = EntryTif::Gtc; break;
        case TimeInForce::Ext: row.tif = EntryTif::Ext; break;
        default: row.tif = EntryTif::Day; break;
        }
    }
    return row;
}

// Rows are looked up by id, so the copy needs one of its own. The notice tells of the original
// row's send and is not carried over.
EntryRow duplicate_row(EntryRow const& row, std::uint64_t new_id)
{
    EntryRow copy = clone_order_entry_row(row);
    copy.id = new_id;
    copy.notice.reset();
    return copy;
}

// Converts the quantity at 100 shares to a contract, so callers must go through here while
// row.kind still holds the old kind. Switching between Call and Put keeps the number, and
// unreadable quantity text is left alone.
void set_row_kind(EntryRow& row, EntryKind kind)
{
    if (auto quantity = parse_number(trim(row.quantity))) {
        double value = *quantity;
        if (is_option_kind(row.kind) && kind == EntryKind::Stock)
            value *= 100;
        else if (row.kind == EntryKind::Stock && is_option_kind(kind))
            value = std::max(1.0, std::round(value / 100));
        row.quantity = quantity_text(value);
    }
    row.kind = kind;
    // EXT is not kept on an option row; it falls back to a day order.
    if (is_option_kind(kind) && row.tif == EntryTif::Ext)
        row.tif = EntryTif::Day;
}

// Returns true if the text was a full contract, which then sets symbol, kind, expiry and strike.
// Any other text replaces only the symbol, and the row keeps its kind, expiry and strike.
bool set_symbol_from_text(EntryRow& row, std::string_view text)
{
    if (auto parts = parse_contract_text(text)) {
        row.symbol = std::move(parts->root);
        set_row_kind(row, parts->right == PutCall::Call ? EntryKind::Call : EntryKind::Put);
        row.expiry = std::move(parts->expiry);
        row.strike = format_cents_or_mils(parts->strike);
        return true;
    }
    row.symbol = ascii_upper(remove_white_space(text));
    return false;
}

// Empty text leaves the row unchanged unless there is a source. With a source, empty text or the
// source's own symbol takes over its whole contract, while other text is read as typed.
void set_row_symbol(EntryRow& row, std::string_view text, EntryRow const* contract_source)
{
    text = trim(text);
    if (!contract_source) {
        if (!text.empty())
            set_symbol_from_text(row, text);
        return;
    }
    if (!text.empty() && !equals_ignore_ascii_case(text, contract_source->symbol)) {
        set_symbol_from_text(row, text);
        return;
    }
    // Copied first: the source may be the row itself.
    EntryKind const kind = contract_source->kind;
    std::string symbol = contract_source->symbol;
    std::string expiry = contract_source->expiry;
    std::string strike = contract_source->strike;
    set_row_kind(row, kind);
    row.symbol = std::move(symbol);
    row.expiry = std::move(expiry);
    row.strike = std::move(strike);
}

// Tries the strictest form first: an OCC symbol, then the compact form, then separate words. The
// first two ignore white space, while the last needs it to tell the words apart.
std::optional<ContractParts> parse_contract_text(std::string_view text)
{
    if (text.size() > max_contract_text)
        return std::nullopt;
    std::string upper = ascii_upper(trim(text));
    std::string_view body = upper;
    // Drops one leading dot, so ".ABC250117C450" reads like the text without it.
    if (!body.empty() && body.front() == '.')
        body.remove_prefix(1);
    std::string const compact = remove_white_space(body);
    if (auto occ = parse_occ_symbol(compact))
        return ContractParts { std::move(occ->root), std::move(occ->expiry_iso), occ->strike,
            occ->is_call ? PutCall::Call : PutCall::Put };
    // The compact parser cuts the text at byte positions, so it is given ASCII only.
    if (all_ascii(compact))
        if (auto parts = parse_compact_contract(compact))
            return parts;
    return parse_word_contract(body);
}

bool valid_option_root(std::string_view text)
{
    return !text.empty() && text.size() <= 6 && is_ascii_letter(text.front())
        && std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_letter(c) || is_ascii_digit(c); });
}

// Takes month/day/year with slashes, year-month-day with dashes, or six digits as yymmdd, and
// returns an ISO date. "1/17/25", "2025-01-17" and "250117" all give 2025-01-17.
std::optional<std::string> parse_expiry_date(std::string_view text)
{
    text = trim(text);
    if (text.find('/') != std::string_view::npos) {
        auto const parts = split(text, '/');
        if (parts.size() != 3)
            return std::nullopt;
        // Stays empty for a year that is not two or four digits long, and iso_date then returns
        // nothing.
        std::optional<int> year;
        if (parts[2].size() == 2) {
            if (auto short_year = read_digits(parts[2], 2, 2))
                year = full_year(*short_year);
        } else if (parts[2].size() == 4) {
            year = read_digits(parts[2], 4, 4);
        }
        return iso_date(year, read_digits(parts[0], 1, 2), read_digits(parts[1], 1, 2));
    }
    if (text.size() == 10 && text.find('-') != std::string_view::npos) {
        auto const parts = split(text, '-');
        if (parts.size() != 3)
            return std::nullopt;
        // Ten characters with two dashes leave eight digits, so the upper limits force the widths
        // 4, 2 and 2 although shorter parts seem to be allowed.
        return iso_date(read_digits(parts[0], 1, 4), read_digits(parts[1], 1, 2), read_digits(parts[2], 1, 2));
    }
    if (text.size() == 6 && all_digits(text)) {
        // The length and digits were checked just above, so this read succeeds and can be
        // dereferenced.
        auto const short_year = read_digits(text.substr(0, 2), 2, 2);
        return iso_date(
            full_year(*short_year), read_digits(text.substr(2, 2), 2, 2), read_digits(text.substr(4, 2), 2, 2));
    }
    return std::nullopt;
}

// For a stock this is the symbol itself. An option gives nothing until its expiry and strike can
// both be read, which is how the leg checks recognise an unfinished row.
std::optional<std::string> row_contract_symbol(EntryRow const& row)
{
    if (row.symbol.empty())
        return std::nullopt;
    if (!is_option_kind(row.kind))
        return row.symbol;
    auto const expiry = parse_expiry_date(row.expiry);
    auto const strike = parse_number(trim(row.strike));
    if (!expiry || !strike)
        return std::nullopt;
    return build_occ_symbol(row.symbol, *expiry, *strike, row.kind == EntryKind::Call ? PutCall::Call : PutCall::Put);
}

// The label leaves out the expiry, so a Call on ABC at 450 reads "ABC 450C" for any date.
std::string row_contract_label(EntryRow const& row)
{
    if (!is_option_kind(row.kind))
        return row.symbol;
    return row.symbol + " " + std::string(trim(row.strike)) + (row.kind == EntryKind::Call ? "C" : "P");
}

// The moved row takes the index the target had. In A, B, C, moving A to C gives B, C, A, and
// moving C to A gives C, A, B, so it lands after the target going down and before it going up.
void move_row(std::vector<EntryRow>& rows, std::uint64_t moved_id, std::uint64_t target_id)
{
    auto const index_of = [&](std::uint64_t id) {
        return std::find_if(rows.begin(), rows.end(), [id](EntryRow const& row) { return row.id == id; })
            - rows.begin();
    };
    auto const from = index_of(moved_id);
    auto const to = index_of(target_id);
    auto const size = static_cast<std::ptrdiff_t>(rows.size());
    // An id that is not found gives an index equal to the size, and then the rows stay as they
    // are.
    if (from == size || to == size || from == to)
        return;
    EntryRow moved = std::move(rows[from]);
    rows.erase(rows.begin() + from);
    // After the erase the vector is one shorter, so an old last index now equals its size, which
    // insert accepts as the end.
    rows.insert(rows.begin() + to, std::move(moved));
}

} // namespace kovex::core
