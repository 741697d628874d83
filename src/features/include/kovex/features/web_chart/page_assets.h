// The program's own files of its two pages, each loaded once, on first use.
#pragma once

#include <kovex/features/web_chart/chart_assets.h>

#include <memory>
#include <string_view>

namespace kovex::features::web_chart {

std::shared_ptr<AssetServer const> program_chart_assets();
std::shared_ptr<AssetServer const> program_tv_assets();
// The program's files of a host of the pages' scheme ("chart", "tv"); none for another host.
std::shared_ptr<AssetServer const> program_page_assets(std::string_view host);

} // namespace kovex::features::web_chart
