// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/platform/FontCatalog.h"

#include "core/text/Cp1252.h"

#include <algorithm>
#include <cctype>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>

namespace fernvale {
namespace {

// Each char is cast to unsigned char first because std::tolower is undefined for negative values,
// which bytes above 127 become in a signed char.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::vector<std::string> trueTypeFamilies() {
    std::vector<std::string> families;
    // If fontconfig cannot initialise, the list is empty and every lookup finds nothing.
    if (!FcInit())
        return families;
    FcPattern* pattern = FcPatternCreate();
    // The pattern keeps only TrueType fonts. The object set limits each listed font to its family,
    // symbol flag and character set.
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SYMBOL, FC_CHARSET, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            const FcPattern* font = set->fonts[i];
            FcBool symbol = FcFalse;
            (void)FcPatternGetBool(font, FC_SYMBOL, 0, &symbol); // absent: not a symbol font
            FcCharSet* characters = nullptr;
            // Without a character set the predicate below answers false for every character.
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch)
                characters = nullptr;
            const bool offered = isCheckTextFont(symbol == FcTrue, [characters](char32_t c) {
                return characters && FcCharSetHasChar(characters, FcChar32(c));
            });
            FcChar8* family = nullptr;
            // The first family name is the font's own; later ones are localised variants.
            if (offered && FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
                families.emplace_back(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Sorted without regard to case, then unique drops adjacent exact duplicates, so a family
    // listed once per style appears once. Names that differ only in case both remain.
    std::sort(families.begin(), families.end(),
              [](const std::string& a, const std::string& b) { return lowered(a) < lowered(b); });
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

FontLookup trueTypeFontLookup() {
    // The fonts are listed at the first lookup, not when the lookup is made: listing them all
    // takes fontconfig a while, and the program's start asks for none.
    struct Catalog {
        std::once_flag listed;
        std::vector<std::string> families;
    };
    // A std::once_flag cannot be copied, so it lives behind a shared_ptr. Every copy of the
    // returned lookup then shares one listing and one flag.
    auto catalog = std::make_shared<Catalog>();
    return [catalog](const std::string& name) -> std::optional<std::string> {
        std::call_once(catalog->listed, [&catalog] { catalog->families = trueTypeFamilies(); });
        // For example, "arial" matches an installed "Arial", and the installed spelling is
        // returned in code page 1252.
        const std::string wanted = lowered(name);
        for (const auto& family : catalog->families)
            if (lowered(family) == wanted)
                return utf8ToCp1252(family);
        return std::nullopt;
    };
}

} // namespace fernvale
