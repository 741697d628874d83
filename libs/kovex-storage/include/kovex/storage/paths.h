// The per-user folders every store keeps its files in.
#pragma once

#include <filesystem>
#include <optional>

namespace kovex::storage {

// The folder of the user's settings: $XDG_CONFIG_HOME/kovex-terminal, else
// $HOME/.config/kovex-terminal; none when neither gives an absolute folder.
std::optional<std::filesystem::path> config_dir();

// The folder of the user's local data: $XDG_DATA_HOME/kovex-terminal, else
// $HOME/.local/share/kovex-terminal; none when neither gives an absolute folder.
std::optional<std::filesystem::path> local_data_dir();

} // namespace kovex::storage
