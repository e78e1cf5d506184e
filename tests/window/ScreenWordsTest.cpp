// The words of the screens players found hard to read, measured with the interface's own font on
// the phone screen they are laid out for: each text is at least 14 pixels tall, each word fits the
// width of its box and the lines it wraps into fit its height (measured in the wider, bold face,
// so a text drawn in the regular face fits all the more); the texts laid over the moving world or
// a bright bar carry a rim that stands out from their letters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Services.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ResourcesManager.h"
#include "game/monsters/Monster.h"
#include "tests/game/GameTestSupport.h"

namespace {

constexpr int PHONE_WIDTH = 540, PHONE_HEIGHT = 1170;
constexpr float MIN_TEXT_PIXELS = 14.f;
constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class ScreenWords : public ::testing::Test {
protected:
    void SetUp() override {
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);
        engine::AssetDatabase::SetCurrent(&assets);
        engine::Services::SetScreenSize(PHONE_WIDTH, PHONE_HEIGHT);
        assets.LoadScene("Main", *env.scene);
    }
    void TearDown() override {
        env.scene.reset();
        engine::AssetDatabase::SetCurrent(nullptr);
    }
    // Every text below `path`, shown or not.
    std::vector<engine::Text*> TextsUnder(const std::string& path) const {
        engine::GameObject* root = env.scene->Find(path);
        EXPECT_NE(root, nullptr) << path;
        return root ? root->GetComponentsInChildren<engine::Text>(true)
                    : std::vector<engine::Text*>{};
    }
    // Whether `words` set in `text`'s box, size and alignment can be read there.
    void ExpectFits(const engine::Text& text, const std::string& words) const {
        SCOPED_TRACE(text.transform()->Path() + " '" + words + "'");
        const engine::RectTransform* rt = text.rectTransform();
        const float pixels = float(text.fontSize) * rt->pixelsPerUnit().y;
        const engine::Rect box = rt->screenRect();
        EXPECT_GE(pixels, MIN_TEXT_PIXELS);
        const std::u32string all = engine::DecodeUtf8(words);
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find_first_of(U" \n", start);
            if (end == std::u32string::npos) end = all.size();
            const std::u32string word = all.substr(start, end - start);
            EXPECT_LE(engine::TextLayout::Measure(word, font, pixels), box.size.x + 0.5f)
                << "a word wider than its box is cut";
            start = end + 1;
        }
        const engine::TextLayout laid =
            engine::TextLayout::Lay(all, font, pixels, box.size, text.alignment);
        // One line stands centred in its box even where the face's line is taller (an icon).
        if (laid.lines.size() > 1) {
            EXPECT_LE(laid.size.y, box.size.y + 1.f) << laid.lines.size() << " lines";
        }
    }

    test_support::GameTestEnvironment env;
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    engine::Font font{BOLD_FONT, 60.f};
};

TEST_F(ScreenWords, EveryWordOfTheseScreensIsReadableAndFitsItsBox) {
    for (const char* path :
         {"Canvas/Settings/Card/panelAccess", "Canvas/MenuExchange", "Canvas/MenuGame/TeamFull",
          "Canvas/MenuGame/LevelHud", "Canvas/MenuGame/TimeBar", "Canvas/MenuHome/Safaris"}) {
        const std::vector<engine::Text*> texts = TextsUnder(path);
        EXPECT_FALSE(texts.empty()) << path;
        for (const engine::Text* t : texts) ExpectFits(*t, t->text);
    }
}

TEST_F(ScreenWords, TextsOverTheMovingWorldOrABrightBarCarryARimOfTheOppositeBrightness) {
    auto luma = [](const engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    for (const char* path :
         {"Canvas/MenuGame/LevelHud/Label", "Canvas/MenuGame/bBack/Label",
          "Canvas/MenuGame/TimeBar/Track/Label", "Canvas/MenuHome/Subtitle",
          "Canvas/MenuHome/Safaris/Safari1/Name", "Canvas/MenuHome/Safaris/Safari1/Kind"}) {
        SCOPED_TRACE(path);
        engine::GameObject* o = env.scene->Find(path);
        ASSERT_NE(o, nullptr);
        const auto* text = o->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_GE(text->outlineWidth * text->rectTransform()->pixelsPerUnit().y, 1.f);
        EXPECT_GE(std::abs(luma(text->color) - luma(text->outlineColor)), 0.45f);
        EXPECT_GE(text->outlineColor.a, 0.75f) << "a rim that does not fade into what is behind";
    }
}

TEST_F(ScreenWords, TheAccessibilityOptionsSayWhatTheyDoInTwoLinesOrLess) {
    for (const char* option : {"bHoldFree", "bGameSpeed", "bReduceMotion", "bLeftHanded"}) {
        const std::string path =
            std::string("Canvas/Settings/Card/panelAccess/") + option + "/Label";
        engine::GameObject* label = env.scene->Find(path);
        ASSERT_NE(label, nullptr) << path;
        const auto* text = label->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        // Two words at least: a verb or a noun with what it acts on, not a bare mark.
        EXPECT_NE(text->text.find_first_of(" \n"), std::string::npos) << path << ": " << text->text;
        const engine::TextLayout laid = engine::TextLayout::Lay(
            engine::DecodeUtf8(text->text), font,
            float(text->fontSize) * text->rectTransform()->pixelsPerUnit().y,
            text->rectTransform()->screenRect().size, text->alignment);
        EXPECT_LE(laid.lines.size(), 2u) << path;
    }
}

TEST_F(ScreenWords, EveryMonstersNameAndFormFitTheTradeOffer) {
    const game::ResourcesManager* catalogue = game::MVBehaviour::RESOURCESMANAGER.Get();
    ASSERT_NE(catalogue, nullptr);
    const engine::GameObject* name = env.scene->Find("Canvas/MenuExchange/Card/WantedName");
    const engine::GameObject* form = env.scene->Find("Canvas/MenuExchange/Card/GivenForm");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(form, nullptr);
    ASSERT_GT(catalogue->GetNbMonsters(), 0);
    for (int id = 0; id < catalogue->GetNbMonsters(); ++id)
        ExpectFits(*name->GetComponent<engine::Text>(),
                   catalogue->GetMonster(id)->gameObject()->name);
    for (const char* words :
         {"SINGLE FORM", "SECOND FORM", "FINAL FORM", "FIRST FORM", "THIRD FORM"})
        ExpectFits(*form->GetComponent<engine::Text>(), words);
}

}  // namespace
