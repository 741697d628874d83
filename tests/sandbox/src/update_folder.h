// The files the update server may be told to serve: those of the folder the sandbox was started
// with, named by their place in it. No name a request gives reaches another file of the machine.
#pragma once

#include <filesystem>
#include <string>
#include <variant>

namespace kovex::sandbox {

// The file `name` stands for under `folder` (its links followed), or why it may not be served.
std::variant<std::filesystem::path, std::string> update_folder_file(
    std::filesystem::path const& folder, std::string const& name);

} // namespace kovex::sandbox
