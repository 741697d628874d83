// The Inter font faces embedded in the program image, and their registration with the App's
// text system.
#pragma once

#include <gui/app.h>

#include <cstdint>
#include <span>
#include <vector>

namespace kovex::app {

// Inter Regular, Medium, SemiBold and Bold, in that order: read-only views of the bytes the
// build embedded in the program image (nothing is copied or read from disk).
std::vector<std::span<std::uint8_t const>> embedded_inter_faces();

// Hands the faces to the text system in one call. When it refuses them, logs a warning and
// returns: the program goes on with the system's fonts.
void register_inter_faces(gui::App& app, std::vector<std::span<std::uint8_t const>> faces);

// Registers the embedded Inter faces.
void register_inter_fonts(gui::App& app);

} // namespace kovex::app
