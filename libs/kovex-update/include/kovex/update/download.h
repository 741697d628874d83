// Bringing an update package into the downloads folder, checked against the signed manifest.
#pragma once

#include <kovex/update/archive_check.h>
#include <kovex/update/http_fetch.h>

#include <kovex/core/clock.h>

#include <filesystem>
#include <functional>

namespace kovex::update {

struct DownloadSettings {
    HttpClient* client { nullptr };
    Manifest const* manifest { nullptr };
    Url manifest_address;
    std::filesystem::path folder;
    // The bytes received so far.
    std::function<void(std::uint64_t)> progress;
    // Required: the clock of the 250 ms progress spacing and of `abandoned`'s deadline.
    core::Clock const* clock { nullptr };
    // Polled while the transfer waits; true drops the download (the caller removes the part file).
    std::function<bool()> abandoned;
};

// The final package's path: one already on disk that matches, or a new complete download.
UpdateResult<std::filesystem::path> download_archive(DownloadSettings const& settings);

} // namespace kovex::update
