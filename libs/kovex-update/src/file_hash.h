// The file hash shared by the package checks and the program file check.
#pragma once

#include <kovex/update/manifest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kovex::update {

// SHA-256 and length of the file's first `length` bytes (all of it when none), read in
// 65,536-byte blocks; `label` becomes the record's url.
UpdateResult<Archive> hash_file_prefix(
    std::filesystem::path const& path, std::string label, std::optional<std::uint64_t> length);

} // namespace kovex::update
