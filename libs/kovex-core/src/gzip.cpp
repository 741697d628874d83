// gzip compression and bounded decompression with zlib.
#include <kovex/core/gzip.h>

#include <algorithm>
#include <array>
#include <climits>
#include <zlib.h>

namespace kovex::core {

namespace {

// zlib's window bits for a gzip wrapper instead of a zlib one.
constexpr int gzip_window_bits = 15 + 16;
constexpr std::size_t chunk_size = 32768;

// zlib counts input in unsigned int: hands it the next piece of `rest` that fits.
void feed_next_piece(z_stream& stream, std::string_view& rest)
{
    auto const piece = std::min<std::size_t>(rest.size(), UINT_MAX);
    // zlib only reads through next_in, so casting away const leaves the caller's bytes unchanged.
    // They must stay alive until the piece is consumed.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
    stream.avail_in = static_cast<uInt>(piece);
    // `rest` is empty as soon as the last piece is handed over, though the stream has yet to
    // consume it.
    rest.remove_prefix(piece);
}

} // namespace

Result<std::string> gzip_compress(std::string_view data, int level)
{
    // Also refuses -1, zlib's own code for its default level.
    if (level < 0 || level > 9)
        return fail("gzip: compression level must be 0 to 9");
    z_stream stream {};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzip_window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return fail("gzip: couldn't start compression");
    // zlib keeps a pointer to this header, so it has to live as long as the stream is in use. Its
    // zeroed time and fixed os field keep the output independent of when it is made.
    gz_header header {};
    header.os = 255;
    if (deflateSetHeader(&stream, &header) != Z_OK) {
        deflateEnd(&stream);
        return fail("gzip: couldn't set the header");
    }

    std::string out;
    std::array<unsigned char, chunk_size> buffer {};
    std::string_view rest = data;
    int status = Z_OK;
    do {
        if (stream.avail_in == 0 && !rest.empty()) {
            feed_next_piece(stream, rest);
        }
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        // Z_FINISH goes with the last piece and every call after it, until zlib reports the end.
        // Empty data starts with Z_FINISH and still yields a complete gzip member.
        status = deflate(&stream, rest.empty() ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            return fail("gzip: compression failed");
        }
        out.append(reinterpret_cast<char const*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (status != Z_STREAM_END);
    deflateEnd(&stream);
    return out;
}

// Stops at the end of the first gzip member, having fed the input piece by piece.
Result<std::string> gzip_decompress(std::string_view compressed, std::size_t max_output)
{
    z_stream stream {};
    // Gzip only (no raw zlib streams): window bits 15 plus 16.
    if (inflateInit2(&stream, gzip_window_bits) != Z_OK)
        return fail("gzip: couldn't start decompression");

    std::string out;
    std::array<unsigned char, chunk_size> buffer {};
    std::string_view rest = compressed;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Input is refilled only once consumed, so a call that merely filled the buffer continues
        // where it stopped. Empty input fails here on the first pass.
        if (stream.avail_in == 0) {
            if (rest.empty()) {
                inflateEnd(&stream);
                return fail("gzip: the data ends inside the member");
            }
            feed_next_piece(stream, rest);
        }
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            return fail(status == Z_DATA_ERROR ? "gzip: the data is corrupt" : "gzip: decompression failed");
        }
        auto const produced = buffer.size() - stream.avail_out;
        // Checked before appending, so a small input that expands hugely costs at most one chunk
        // beyond the limit. With a limit of 40000, a first full chunk of 32768 fits and a second,
        // making 65536, is refused.
        if (out.size() + produced > max_output) {
            inflateEnd(&stream);
            return fail("gzip: the content is larger than " + std::to_string(max_output) + " bytes");
        }
        out.append(reinterpret_cast<char const*>(buffer.data()), produced);
    }
    // Reached only after inflate has matched the member's checksum and length.
    inflateEnd(&stream);
    return out;
}

} // namespace kovex::core
