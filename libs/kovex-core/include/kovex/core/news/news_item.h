// News stories: the record, its tolerant JSON reader, the merge of a newer copy, the news
// view's text filter and the source and date labels of the list and the story reader.
#pragma once

#include <kovex/core/clock.h>
#include <kovex/core/json.h>

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovex::core {

enum class NewsKind : std::uint8_t { News, PressRelease };

// An instant in UTC with nanoseconds.
using NewsTime = std::chrono::sys_time<std::chrono::nanoseconds>;

struct NewsItem {
    std::int64_t id { 0 };
    std::string title; // never empty, entities decoded
    NewsKind kind { NewsKind::News };
    std::vector<std::string> symbols; // upper case, no repeats, in first-seen order
    NewsTime timestamp {};
    std::optional<std::string> body; // HTML exactly as delivered
    std::optional<std::string> url; // starts with "http://" or "https://" in any case
    std::vector<std::string> authors;

    bool operator==(NewsItem const&) const = default;
};

// A story's identity: the same id under another kind is another story.
struct NewsKey {
    std::int64_t id { 0 };
    NewsKind kind { NewsKind::News };

    auto operator<=>(NewsKey const&) const = default;
};

NewsKey news_key(NewsItem const& item);

// Nothing without an "id" integer (a JSON integer, or a decimal text with an optional sign)
// or without a "title" that is not empty. A story without a readable "timestamp" (or, when
// that key is absent, "created") gets the clock's current time.
std::optional<NewsItem> read_news_item(Json const& value, Clock const& clock);

// An array of stories, skipping unreadable ones, or a single story object.
std::vector<NewsItem> read_news_items(Json const& value, Clock const& clock);

// A string under `key` as a list of one, or the strings of an array; each trimmed, and
// empty ones and other elements left out.
std::vector<std::string> read_text_list(Json const& object, std::string_view key);

// The stored story takes every field of the newer copy but keeps its body and link when
// the newer copy has none.
void merge_news_item(NewsItem& stored, NewsItem newer);

// True when every white-space separated term of the filter is in the title (any case) or
// is one of the symbols as a whole (ASCII letters in any case). An empty filter matches.
bool news_item_matches(NewsItem const& item, std::string_view filter);

// The authors joined by ", "; "Benzinga" when there are none.
std::string news_source_label(NewsItem const& item);

// "now", "5m", "23h", then the New York date: "Mar 5", or "Mar 5, 2024" in another year.
std::string news_age_label(NewsTime published, NewsTime now);

// "Today", "Yesterday" by New York dates, else "Wednesday, Mar 5", or "Mar 5, 2024" in
// another year.
std::string news_day_label(NewsTime published, NewsTime now);

// "Mar 5, 2025 · 9:30 AM ET" in New York time.
std::string news_full_date_label(NewsTime instant);

} // namespace kovex::core
