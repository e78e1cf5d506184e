// The shipped trade level holds what the swap relies on: the map's one step keeps nothing but its
// standing point, the trader faces the player, its monster on display and the handover point lie
// off that step on walkable ground, and the square stays within what the software renderer
// draws quickly; every trader gives its own monster, shows the offer in a bubble above its head
// that neither its pose nor its hat gets in the way of, poses its figure apart from that bubble
// and leaves a puff of smoke that is gone before the game removes it; and the trade screen lays
// out the offer on a phone with the trader still in sight above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/MenuExchange.h"
#include "game/levels/MapTrade.h"
#include "game/levels/Trader.h"
#include "game/monsters/Monster.h"
#include "tests/game/levels/ContentSupport.h"

namespace {

using namespace content_test;

constexpr int SHIPPED_TRADERS = 3;
// Clearance round a monster's spot: its body and its ground disk on the navigation mesh.
constexpr float SPOT_MARGIN = 1.5f;
// The trader's leftovers are destroyed this long after it vanishes.
constexpr float SMOKE_KEPT = 3.f;

class TradeContent : public ShippedContent<> {
protected:
    game::MapTrade* Map() { return assets.Load<game::MapTrade>("Maps/MapTrade"); }
    game::Trader* Trader(int i) {
        return assets.Load<game::Trader>("Traders/Trader" + std::to_string(i));
    }

    // The top of the highest shape shown below `root` (rotations of a few degrees aside).
    static float TopOf(const engine::Transform* root) {
        float top = -1e9f;
        for (const engine::MeshRenderer* m :
             root->gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
            const engine::Transform* t = m->transform();
            top = std::max(top, t->position().y + 0.5f * m->size.y * t->lossyScale().y);
        }
        return top;
    }
};

TEST_F(TradeContent, ItsOneStepHoldsOnlyTheStandingPointSoTheTradersLeavingEndsTheLevel) {
    game::MapTrade* m = Map();
    ASSERT_NE(m, nullptr) << "the trade map's root is a MapTrade";
    EXPECT_TRUE(m->IsTrade());
    const engine::Transform* steps = m->transform()->children().at(0);
    EXPECT_EQ(steps->gameObject()->name, "Steps");
    ASSERT_EQ(steps->children().size(), 1u) << "the trader's step must be the last one";
    const engine::Transform* step = steps->children()[0];
    EXPECT_EQ(step->gameObject()->name, "Step0");
    ASSERT_EQ(step->children().size(), 1u);
    EXPECT_EQ(step->children()[0]->gameObject()->name, "Stand");
}

TEST_F(TradeContent, TheTraderFacesThePlayerWithItsMonsterAndTheHandoverBesideItOffTheStep) {
    game::MapTrade* m = Map();
    ASSERT_NE(m, nullptr);
    const engine::Transform* trader = m->tTrader.Get();
    const engine::Transform* shown = m->tMonster.Get();
    const engine::Transform* handover = m->tGivenMonster.Get();
    ASSERT_NE(trader, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(handover, nullptr);
    const engine::Transform* steps = m->transform()->children()[0];
    const glm::vec3 player = steps->children()[0]->children()[0]->position();

    EXPECT_GT(glm::dot(trader->forward(), glm::normalize(player - trader->position())), 0.99f);
    const float apart = glm::distance(trader->position(), player);
    EXPECT_GT(apart, 8.f) << "room to throw a cube between them";
    EXPECT_LT(apart, 16.f) << "near enough for its bubble to be read";
    EXPECT_GT(glm::dot(shown->forward(), glm::normalize(player - shown->position())), 0.9f)
        << "the monster on display faces the player";

    EXPECT_TRUE(Walkable(*m->gameObject(), player, SPOT_MARGIN));
    for (const engine::Transform* spot : {shown, handover}) {
        SCOPED_TRACE(spot->gameObject()->name);
        // Whatever stands there must not keep the step from being cleared.
        EXPECT_FALSE(spot->IsChildOf(steps));
        EXPECT_TRUE(Walkable(*m->gameObject(), spot->position(), SPOT_MARGIN));
        EXPECT_GT(glm::distance(spot->position(), trader->position()), 2.f) << "not on the trader";
    }
    EXPECT_GT(glm::distance(shown->position(), handover->position()), 2.f * SPOT_MARGIN)
        << "the two monsters do not stand in each other";
}

TEST_F(TradeContent, TheSquareStaysWithinTheShapeBudgetOfTheSoftwareRenderer) {
    game::MapTrade* m = Map();
    ASSERT_NE(m, nullptr);
    const size_t shapes =
        m->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true).size();
    EXPECT_GT(shapes, 50u) << "a market square, not a bare floor";
    EXPECT_LE(shapes, size_t(SHAPE_BUDGET));
}

struct TraderCase {
    int index;
    int givenMonsterId;  // the evolved form the trader's level hands over
};

class ShippedTrader : public TradeContent, public ::testing::WithParamInterface<TraderCase> {};

TEST_P(ShippedTrader, GivesItsOwnMonsterAndShowsTheOfferAboveItsHead) {
    const TraderCase& c = GetParam();
    game::Trader* t = Trader(c.index);
    ASSERT_NE(t, nullptr);
    const engine::Transform* root = t->transform();
    EXPECT_EQ(root->localScale, glm::vec3(1.f));
    ASSERT_NE(t->givenMonster.Get(), nullptr) << t->givenMonster.path;
    EXPECT_EQ(t->givenMonster->monsterId, c.givenMonsterId);

    const engine::Animator* animator = t->GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controller, "Anim/Trader");
    EXPECT_NE(animator->transform(), root) << "on the figure: the root keeps what must not move";

    const engine::Image* wanted = t->iWanted.Get();
    const engine::Image* given = t->iGiven.Get();
    ASSERT_NE(wanted, nullptr);
    ASSERT_NE(given, nullptr);
    EXPECT_NE(wanted, given);
    const float headTop = TopOf(animator->transform());
    for (const engine::Image* portrait : {wanted, given}) {
        SCOPED_TRACE(portrait->transform()->Path());
        EXPECT_TRUE(portrait->transform()->IsChildOf(root));
        // The pose bows and rocks the figure: a portrait on it would swing out of its bubble.
        EXPECT_FALSE(portrait->transform()->IsChildOf(animator->transform()));
        const engine::Canvas* canvas =
            portrait->gameObject()->GetComponentInParent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->renderMode, engine::RenderMode::WorldSpace);
        // A world canvas is seen from the side it faces: the player's, as the trader faces it.
        EXPECT_GT(glm::dot(canvas->transform()->forward(), root->forward()), 0.9f);
        const engine::Rect box = portrait->rectTransform()->screenRect();
        EXPECT_GT(box.size.x, 0.5f) << "a portrait the player can make out";
        EXPECT_NEAR(box.size.x, box.size.y, 1e-3f);
        // The bubble's panel (the portraits' frame) floats clear of the hat and the hair.
        const engine::RectTransform* panel =
            portrait->transform()->parent()->parent()->GetComponent<engine::RectTransform>();
        ASSERT_NE(panel, nullptr);
        const float bottom = canvas->transform()->position().y + panel->screenRect().min.y;
        EXPECT_GT(bottom, headTop + 0.15f) << "head top at " << headTop;
    }
    EXPECT_LT(wanted->rectTransform()->screenRect().max().x,
              given->rectTransform()->screenRect().min.x)
        << "the wanted monster on the left, the one given on the right, side by side";
}

INSTANTIATE_TEST_SUITE_P(EveryOne, ShippedTrader,
                         ::testing::Values(TraderCase{0, 1}, TraderCase{1, 4}, TraderCase{2, 2}));

TEST_F(TradeContent, TheTradersAreToldApart) {
    std::vector<std::string> names;
    std::vector<int> monsters;
    for (int i = 0; i < SHIPPED_TRADERS; ++i) {
        ASSERT_NE(Trader(i), nullptr);
        const std::string name = Trader(i)->gameObject()->name;
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        EXPECT_NE(name.rfind("Trader", 0), 0u) << "a name a player can read: " << name;
        names.push_back(name);
        monsters.push_back(Trader(i)->givenMonster->monsterId);
    }
    std::sort(monsters.begin(), monsters.end());
    EXPECT_EQ(std::adjacent_find(monsters.begin(), monsters.end()), monsters.end());
    EXPECT_FALSE(assets.Exists("Traders/Trader" + std::to_string(SHIPPED_TRADERS)))
        << "a new trader belongs in this test's count";
}

TEST_F(TradeContent, TheSmokePuffIsGreyWhiteAndGoneBeforeItIsRemoved) {
    ASSERT_NE(Trader(0), nullptr);
    const engine::GameObject* puff = Trader(0)->fxSmokePuff.Get();
    ASSERT_NE(puff, nullptr);
    const std::vector<engine::ParticleSystem*> systems =
        puff->GetComponentsInChildren<engine::ParticleSystem>(true);
    ASSERT_FALSE(systems.empty());
    int particles = 0;
    for (const engine::ParticleSystem* p : systems) {
        SCOPED_TRACE(p->transform()->Path());
        EXPECT_FALSE(p->loop);
        float lastBurst = 0.f;
        for (const engine::ParticleBurst& b : p->bursts) {
            lastBurst = std::max(lastBurst, b.time);
            particles += b.count;
        }
        const float emitting = p->emissionRate > 0.f ? p->duration : lastBurst;
        EXPECT_LE(emitting + p->startLifetime, SMOKE_KEPT) << "the last puff would be cut off";
        const engine::Color& k = p->startColor;
        EXPECT_LT(std::max({k.r, k.g, k.b}) - std::min({k.r, k.g, k.b}), 0.15f) << "no tint";
        EXPECT_GT((k.r + k.g + k.b) / 3.f, 0.6f) << "pale smoke";
    }
    EXPECT_GE(particles, 30) << "a cloud, not a few specks";
}

// The trade screen on a phone: the shipped scene at 540 x 1170 pixels.
class TradeScreen : public PhoneScreen {
protected:
    void SetUp() override {
        PhoneScreen::SetUp();
        engine::GameObject* screen = Find("Canvas/MenuExchange");
        ASSERT_NE(screen, nullptr);
        menu = screen->GetComponent<game::MenuExchange>();
        ASSERT_NE(menu, nullptr);
    }

    game::MenuExchange* menu = nullptr;
};

TEST_F(TradeScreen, ShowsWhatIsGivenLeftOfWhatIsGotAboveTwoButtons) {
    const engine::Button* accept = menu->bExchange.Get();
    const engine::Button* refuse = menu->bNo.Get();
    const engine::Image* give = menu->iWanted.Get();
    const engine::Image* get = menu->iGiven.Get();
    ASSERT_NE(accept, nullptr);
    ASSERT_NE(refuse, nullptr);
    ASSERT_NE(give, nullptr);
    ASSERT_NE(get, nullptr);
    EXPECT_NE(accept, refuse);
    for (const engine::Component* c :
         std::vector<const engine::Component*>{accept, refuse, give, get})
        EXPECT_TRUE(c->transform()->IsChildOf(menu->transform())) << c->transform()->Path();

    const engine::Rect left = RectOf(give), right = RectOf(get);
    const engine::Rect yes = RectOf(accept), no = RectOf(refuse);
    for (const engine::Rect& r : {left, right, yes, no}) EXPECT_TRUE(Inside(r));
    EXPECT_LT(left.max().x, right.min.x);
    EXPECT_NEAR(left.center().y, right.center().y, 1.f) << "side by side";
    EXPECT_NEAR(left.size.x, right.size.x, 1.f);
    EXPECT_NEAR(left.size.x, left.size.y, 1.f) << "square, as the portraits are";
    EXPECT_GE(left.size.x, 100.f) << "a portrait the player can make out";
    EXPECT_LT(yes.max().y, left.min.y) << "the buttons below the offer";
    EXPECT_LT(no.max().y, left.min.y);
    EXPECT_FALSE(Overlap(yes, no));
    EXPECT_GT(yes.size.x * yes.size.y, no.size.x * no.size.y) << "accepting is the big button";
    EXPECT_GE(no.size.y, 48.f) << "still a finger's width";
}

TEST_F(TradeScreen, EachSideNamesItsMonsterAndItsFormUnderItsPortraitAboveTheButtons) {
    struct Side {
        const engine::Image* portrait;
        const engine::Text* name;
        const engine::Text* form;
    };
    const Side sides[] = {{menu->iWanted.Get(), menu->tWantedName.Get(), menu->tWantedForm.Get()},
                          {menu->iGiven.Get(), menu->tGivenName.Get(), menu->tGivenForm.Get()}};
    const engine::Rect accept = RectOf(menu->bExchange.Get());
    std::vector<engine::Rect> words;
    for (const Side& side : sides) {
        ASSERT_NE(side.portrait, nullptr);
        ASSERT_NE(side.name, nullptr);
        ASSERT_NE(side.form, nullptr);
        SCOPED_TRACE(side.name->transform()->Path());
        const engine::Rect portrait = RectOf(side.portrait), name = RectOf(side.name),
                           form = RectOf(side.form);
        // The frame's shade hangs below the portrait's box: the words start under it.
        EXPECT_LT(name.max().y, portrait.min.y);
        EXPECT_LE(form.max().y, name.min.y + 1.f) << "the form under the name";
        EXPECT_GT(form.min.y, accept.max().y) << "above the accept button";
        for (const engine::Rect& r : {name, form}) {
            EXPECT_NEAR(r.center().x, portrait.center().x, 1.f) << "centred under its portrait";
            for (const engine::Rect& other : words) EXPECT_FALSE(Overlap(r, other));
            words.push_back(r);
        }
    }
}

TEST_F(TradeScreen, LeavesTheTraderInSightAndEveryWordReadable) {
    // The trader and its bubble stand in the upper part of the picture, above the screen's card.
    int texts = 0;
    for (const engine::AGraphic* g :
         menu->gameObject()->GetComponentsInChildren<engine::AGraphic>(true)) {
        SCOPED_TRACE(g->transform()->Path());
        EXPECT_LE(RectOf(g).max().y, 0.62f * PHONE_HEIGHT);
        if (const auto* text = dynamic_cast<const engine::Text*>(g)) {
            ++texts;
            EXPECT_FALSE(text->text.empty());
            EXPECT_GE(PixelsHigh(*text), MIN_TEXT_PIXELS) << text->text;
        }
    }
    EXPECT_GE(texts, 9)
        << "a title, the two labels, the two names and forms and the two buttons' words";
}

}  // namespace
