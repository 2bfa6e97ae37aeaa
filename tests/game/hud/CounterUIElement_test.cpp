#include "game/hud/CounterUIElement.h"

#include <gtest/gtest.h>

#include "HudTestKit.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/loop/Engine.h"
#include "engine/ui/Resources.h"

TEST(CounterUIElement, ShowsCurrentOverTotalOrACountAndTheIcon) {
    engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
    engine::Engine eng;
    eng.world().CreateScene("T");
    auto& counter = *hudtest::CounterTemplate()->Instantiate().GetComponent<UI::CounterUIElement>();

    counter.SetCounter(3, 10);
    EXPECT_EQ(counter.counter->text, "3/10");
    counter.SetCounter(0, 0);
    EXPECT_EQ(counter.counter->text, "0/0");
    counter.SetCounter(7);
    EXPECT_EQ(counter.counter->text, "7");
    counter.SetCounter(-2);
    EXPECT_EQ(counter.counter->text, "-2");

    auto ore = engine::Resources::LoadSprite("Icons/ore");
    ASSERT_TRUE(ore);
    counter.SetIcon(ore);
    EXPECT_EQ(counter.icon->GetSprite(), ore.get());
    counter.SetIcon(nullptr);
    EXPECT_EQ(counter.icon->GetSprite(), nullptr);
}
