// The probe's answer line and its cache file: a few "key: value" lines of text.
#include "gpu_probe_record.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace gui::gl {

namespace {

// Turns probe answers and cache records into newline-ended text and back. Both parsers check the
// whole text through lines_of first, then demand an exact number of lines with their keys in a
// fixed order, so a deviation gives nothing rather than a partial result. A record ends with the
// same line the probe prints, which is why both forms share format_probe_answer and
// answer_of_line. A record read from the file still has to pass current_answer, which drops it
// when platform or build differ.
constexpr std::string_view renderer_key = "renderer: ";
constexpr std::string_view failed_key = "failed: ";
constexpr std::string_view platform_key = "platform: ";
constexpr std::string_view build_key = "build: ";

// A renderer string is a short line; anything longer than this is not an answer.
constexpr std::size_t longest_value = 1024;
// Compared with the file's size before any content is read, so a large file is refused without
// being loaded.
constexpr std::uintmax_t longest_file = 4096;

// The lines of `text`, each ended by a newline (so that a text cut short is none); none where a
// line holds another control character or is too long.
std::optional<std::vector<std::string_view>> lines_of(std::string_view text)
{
    // An empty text is refused here as well, so remove_suffix below always has a character to
    // take.
    if (!text.ends_with('\n'))
        return std::nullopt;
    // With the last newline gone, the remaining ones only separate lines: "a\nb\n" gives "a" and
    // "b" and no empty third line.
    text.remove_suffix(1);
    std::vector<std::string_view> lines;
    while (true) {
        auto const end = text.find('\n');
        auto const line = text.substr(0, end);
        bool const printable = std::ranges::none_of(line, [](char c) {
            // As a signed char a UTF-8 byte such as 0xC3 would be negative and count as a control
            // character.
            auto const byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7f;
        });
        if (!printable || line.size() > longest_value)
            return std::nullopt;
        lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        text.remove_prefix(end + 1);
    }
}

// The result points into `line` and lives no longer than its text. A key with nothing after it
// gives an empty value, not none: an answer refuses that, a platform or build accepts it.
std::optional<std::string_view> value_after(std::string_view line, std::string_view key)
{
    if (!line.starts_with(key))
        return std::nullopt;
    return line.substr(key.size());
}

// The optional says whether the line is an answer at all; the result inside says which. "failed:
// no display" is therefore a present answer that holds an error.
std::optional<GpuProbeAnswer> answer_of_line(std::string_view line)
{
    if (auto renderer = value_after(line, renderer_key); renderer && !renderer->empty())
        return GpuProbeAnswer(std::string(*renderer));
    if (auto why = value_after(line, failed_key); why && !why->empty())
        return GpuProbeAnswer(gl_fail(std::string(*why)));
    return std::nullopt;
}

} // namespace

// The text is written unescaped, so only a non-empty single line of at most 1024 bytes reads back.
std::string format_probe_answer(GpuProbeAnswer const& answer)
{
    if (answer)
        return std::string(renderer_key) + *answer + "\n";
    return std::string(failed_key) + answer.error() + "\n";
}

std::optional<GpuProbeAnswer> parse_probe_answer(std::string_view output)
{
    auto const lines = lines_of(output);
    if (!lines || lines->size() != 1)
        return std::nullopt;
    return answer_of_line(lines->front());
}

std::string format_probe_record(GpuProbeRecord const& record)
{
    return std::string(platform_key) + record.platform + "\n" + std::string(build_key) + record.build + "\n"
        + format_probe_answer(record.answer);
}

std::optional<GpuProbeRecord> parse_probe_record(std::string_view text)
{
    auto const lines = lines_of(text);
    if (!lines || lines->size() != 3)
        return std::nullopt;
    auto const platform = value_after((*lines)[0], platform_key);
    auto const build = value_after((*lines)[1], build_key);
    auto answer = answer_of_line((*lines)[2]);
    if (!platform || !build || !answer)
        return std::nullopt;
    return GpuProbeRecord { std::string(*platform), std::string(*build), std::move(*answer) };
}

std::optional<GpuProbeRecord> read_probe_record(std::filesystem::path const& file)
{
    std::error_code error;
    // With an error code a missing file is reported in `error` instead of thrown.
    auto const size = std::filesystem::file_size(file, error);
    if (error || size > longest_file)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string const text { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    return parse_probe_record(text);
}

std::optional<GpuProbeAnswer> current_answer(
    std::optional<GpuProbeRecord> const& record, std::string_view platform, std::string_view build)
{
    if (!record || record->platform != platform || record->build != build)
        return std::nullopt;
    return record->answer;
}

} // namespace gui::gl
