// The install record's one writer of a text value: a record is lines of "name=text", and
// setting a value replaces its first line (dropping later ones of the same name) or adds one.
#pragma once

#include <kovex/core/result.h>

#include <string>
#include <string_view>

namespace kovex::update {

// The record's text with `name` set to `text`. A name that is empty or holds "=", and a name or
// text that holds a line break or a NUL, would break the record's lines: refused as invalid
// data, the record untouched.
Result<std::string> set_record_string(std::string_view record, std::string_view name, std::string_view text);

} // namespace kovex::update
