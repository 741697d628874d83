// One gzip member in and out of memory, with a cap on what decompression may produce.
#pragma once

#include <kovex/core/result.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace kovex::core {

// One gzip member of `data` at deflate `level` (0 to 9). The header carries no name, comment,
// extra field or time, and the operating-system byte 255 ("unknown"), so the same input gives
// the same bytes on every platform.
Result<std::string> gzip_compress(std::string_view data, int level = 6);

// The content of the first gzip member of `compressed`; its CRC-32 and length trailer must
// match, and bytes after it are ignored. Fails as soon as the output would exceed
// `max_output` bytes, so a small input cannot blow up into unbounded memory.
Result<std::string> gzip_decompress(std::string_view compressed, std::size_t max_output);

} // namespace kovex::core
