// A name in the update folder, resolved and held inside it.
#include "update_folder.h"

#include <algorithm>

namespace kovex::sandbox {

namespace fs = std::filesystem;

std::variant<fs::path, std::string> update_folder_file(fs::path const& folder, std::string const& name)
{
    if (folder.empty())
        return std::string("the sandbox serves no update files: it was started without an update folder");
    fs::path const relative(name);
    bool const named = !name.empty() && relative.is_relative()
        && std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })
        && std::none_of(relative.begin(), relative.end(), [](fs::path const& part) { return part == ".."; });
    if (!named)
        return std::string("an update file is named by its place in the update folder");
    std::error_code error;
    auto const root = fs::canonical(folder, error);
    if (error)
        return std::string("the update folder can't be read");
    // Links are followed before the check: one that leads out of the folder is refused too.
    auto const file = fs::canonical(root / relative, error);
    if (error || !fs::is_regular_file(file, error))
        return std::string("the update file can't be read");
    if (std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first != root.end())
        return std::string("an update file is named by its place in the update folder");
    return file;
}

} // namespace kovex::sandbox
