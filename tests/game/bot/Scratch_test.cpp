/*
 * Runs the bot for 600 frames between an ore pile, a smeltery and a site needing three ingots,
 * printing a line whenever the bag or pile count changes. It asserts nothing.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "BotTestKit.h"
TEST(Scratch, Feed) {
    bottest::BotWorld w;
    auto& ore = w.Pile("OrePile", "ore", 10, {-6, 0, -4});
    auto smeltery = w.Smeltery({4, 0, -4}, "ore", "ingot", 6);
    w.Zone("Site", {0, 0, 5}, {{"ingot", 3}});
    w.StartBot();
    // No count is -1, so the first frame prints.
    int lastBag = -1, lastPile = -1;
    for (int i = 0; i < 600; ++i) {
        w.eng.Tick();
        int b = w.player.bag->GetTotalCount(), p = ore.Count();
        if (b != lastBag || p != lastPile) {
            auto pos = w.PlayerAt();
            printf("t=%.3f bag=%d pile=%d pos=(%.2f,%.2f) %s\n", w.eng.time().time, b, p, pos.x, pos.z, w.BotLines().empty() ? "" : w.BotLines().back().c_str());
            lastBag = b; lastPile = p;
        }
    }
}
