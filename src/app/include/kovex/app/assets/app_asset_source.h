// The asset source the program gives the App: serves `load_asset` to the framework.
#pragma once

#include <gui/assets.h>

namespace kovex::app {

class AppAssetSource final : public gui::AssetSource {
public:
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) override;
};

} // namespace kovex::app
