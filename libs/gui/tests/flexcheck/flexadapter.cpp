// flexadapter --min zero|auto trees.json: lays flexcheck's trees out with our engine and prints
// their rects as the browser page does, for compare.py and reduce.py. Declarations the engine
// cannot express are left out and listed on standard error.
#include "flexcheck.h"

#include <kovex/core/fs_read.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: flexadapter --min zero|auto trees.json\n", stderr);
    return 2;
}

kovex::Result<std::string> run(gui::flexcheck::MinSize min, char const* path)
{
    auto const text = KX_TRY(kovex::core::read_regular_file(path));
    auto const trees = KX_TRY(gui::flexcheck::read_trees(text, min));
    std::vector<gui::flexcheck::TreeRects> rects;
    rects.reserve(trees.size());
    for (std::size_t i = 0; i < trees.size(); ++i) {
        for (auto const& note : trees[i].ignored)
            std::fprintf(stderr, "flexadapter: tree %zu: ignored %s\n", i, note.c_str());
        rects.push_back(gui::flexcheck::lay_out(trees[i]));
    }
    return gui::flexcheck::write_rects(rects);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::string_view(argv[1]) != "--min")
        return usage();
    auto const min = kovex::core::enum_from_name(std::string_view(argv[2]), gui::flexcheck::min_size_names);
    if (!min)
        return usage();
    auto const out = run(*min, argv[3]);
    if (!out) {
        std::fprintf(stderr, "flexadapter: %s: %s\n", argv[3], out.error().message.c_str());
        return 1;
    }
    std::fputs(out->c_str(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
