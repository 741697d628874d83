// What a probe of the machine's OpenGL answered, as the probe prints it and as a later start
// reads it back from the probe's cache file.
#pragma once

#include "gl_result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gui::gl {

// A probe's answer: the GL_RENDERER of the context it made, or why none could be made.
using GpuProbeAnswer = GlResult<std::string>;

// The answer as the probe prints it on standard output: "renderer: <GL_RENDERER>" or
// "failed: <why>", one line and its newline.
std::string format_probe_answer(GpuProbeAnswer const& answer);
// The probe's whole output; none unless it is one such line with a non-empty text. Here and in
// the cache file every line ends with its newline, so that a text cut short is no answer.
std::optional<GpuProbeAnswer> parse_probe_answer(std::string_view output);

// The cache file's content: the answer, and for what it holds, so that another Qt platform or
// another build of the program probes again.
struct GpuProbeRecord {
    std::string platform; // the Qt platform and version the probe ran on ("xcb, Qt 6.4.2")
    std::string build; // the program build that ran it
    GpuProbeAnswer answer;
};

std::string format_probe_record(GpuProbeRecord const& record);
std::optional<GpuProbeRecord> parse_probe_record(std::string_view text);
// None when the file is missing, unreadable, too long or not a record.
std::optional<GpuProbeRecord> read_probe_record(std::filesystem::path const& file);

// The record's answer when it was found on this platform by this build; none otherwise.
std::optional<GpuProbeAnswer> current_answer(
    std::optional<GpuProbeRecord> const& record, std::string_view platform, std::string_view build);

} // namespace gui::gl
