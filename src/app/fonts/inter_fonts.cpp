// The Inter font faces embedded in the program image, and their registration with the App's
// text system.
#include <kovex/app/inter_fonts.h>

#include <kovex/core/log.h>

// Start and end of each face, placed by the build's assembly file.
extern "C" std::uint8_t const kovex_inter_regular_start[];
extern "C" std::uint8_t const kovex_inter_regular_end[];
extern "C" std::uint8_t const kovex_inter_medium_start[];
extern "C" std::uint8_t const kovex_inter_medium_end[];
extern "C" std::uint8_t const kovex_inter_semibold_start[];
extern "C" std::uint8_t const kovex_inter_semibold_end[];
extern "C" std::uint8_t const kovex_inter_bold_start[];
extern "C" std::uint8_t const kovex_inter_bold_end[];

namespace kovex::app {

namespace {

std::span<std::uint8_t const> embedded(std::uint8_t const* start, std::uint8_t const* end)
{
    return { start, end };
}

} // namespace

std::vector<std::span<std::uint8_t const>> embedded_inter_faces()
{
    return {
        embedded(kovex_inter_regular_start, kovex_inter_regular_end),
        embedded(kovex_inter_medium_start, kovex_inter_medium_end),
        embedded(kovex_inter_semibold_start, kovex_inter_semibold_end),
        embedded(kovex_inter_bold_start, kovex_inter_bold_end),
    };
}

void register_inter_faces(gui::App& app, std::vector<std::span<std::uint8_t const>> faces)
{
    if (auto error = app.text_system().add_fonts(std::move(faces)))
        core::logger("kovex")->warn("failed to register the Inter font faces: {}", error->message);
}

void register_inter_fonts(gui::App& app)
{
    register_inter_faces(app, embedded_inter_faces());
}

} // namespace kovex::app
