// The system's sans-serif face through fontconfig (the library Qt itself finds fonts with).
#include "system_fonts.h"

#include <fontconfig/fontconfig.h>

namespace gui {

// Asks fontconfig for its best match and returns at most one path; a failure at any step leaves
// the list empty.
std::vector<std::string> system_sans_serif_files()
{
    std::vector<std::string> files;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config)
        return files;
    FcPattern* pattern = FcNameParse(reinterpret_cast<FcChar8 const*>("sans-serif"));
    if (pattern) {
        // Both substitutions must precede FcFontMatch, which expects a pattern already filled in
        // by them.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            // The string belongs to the match, so it is copied before the match is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                files.emplace_back(reinterpret_cast<char const*>(file));
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return files;
}

} // namespace gui
