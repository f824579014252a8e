#include "platform/sdl/SdlBackend.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// The typefaces the painter draws labels in have every Polish letter, so a Polish interface
// shows no missing-glyph boxes.
TEST(PolishGlyphs, TheLabelFacesHaveEveryPolishLetter) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    const std::u16string letters = u"ĄĆĘŁŃÓŚŹŻąćęłńóśźż";
    for (const char* face : {"DejaVuSans-Bold", "DejaVuSans"}) {
        const std::string path = sdl::BackendOptions{}.font_dir + "/" + face + ".ttf";
        TTF_Font* font = TTF_OpenFont(path.c_str(), 24);
        ASSERT_NE(font, nullptr) << path << ": " << TTF_GetError();
        for (char16_t c : letters) {
            EXPECT_TRUE(TTF_GlyphIsProvided(font, c))
                << face << " lacks U+" << std::hex << static_cast<int>(c);
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

} // namespace
