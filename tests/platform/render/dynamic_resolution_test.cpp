// The 3D view's scale against a model of a frame: a fixed cost (game, interface, post pass)
// plus a cost of the view's pixels, which grows with the square of the scale.
#include <gtest/gtest.h>

#include "platform/render/DynamicResolution.h"

namespace hm {
namespace {

TEST(DynamicResolution, SettlesUnderTheBudgetWithinItsLimitsAndStaysThere) {
    struct Case {
        const char* what;
        double fixedMs, fullViewMs, budgetMs;
        float start, lo, hi;
        float wantLo, wantHi;  // where the scale must settle
    };
    const Case cases[] = {
        {"too slow at full scale: down until the frame fits", 2, 30, 1000.0 / 60, 1.0f, 0.5f, 1.0f, 0.55f, 0.66f},
        {"fast enough: full scale stays", 2, 5, 1000.0 / 60, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f},
        {"the fixed cost alone is over: the least scale", 20, 5, 1000.0 / 60, 1.0f, 0.5f, 1.0f, 0.5f, 0.5f},
        {"the battery saver's 30 frames/s budget allows more", 2, 30, 1000.0 / 30, 1.0f, 0.5f, 1.0f, 0.85f, 0.94f},
        {"from the least scale with time to spare: back up to the most", 2, 5, 1000.0 / 60, 0.5f, 0.5f, 0.9f, 0.9f, 0.9f},
        {"limits that meet hold the scale", 2, 30, 1000.0 / 60, 0.75f, 0.75f, 0.75f, 0.75f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DynamicResolution d;
        d.Reset(c.start);
        float s = c.start;
        int changes = 0;
        for (int frame = 0; frame < 600; ++frame) {
            const double work = c.fixedMs + c.fullViewMs * s * s;
            const float next = d.Update(work, c.budgetMs, c.lo, c.hi);
            EXPECT_GE(next, c.lo);
            EXPECT_LE(next, c.hi);
            if (frame >= 400 && next != s) ++changes;
            s = next;
        }
        EXPECT_GE(s, c.wantLo);
        EXPECT_LE(s, c.wantHi);
        EXPECT_EQ(changes, 0) << "settled, the scale no longer moves";
        if (c.wantHi < c.hi && c.wantLo > c.lo)  // settled by the budget, not by a limit
            EXPECT_LE(c.fixedMs + c.fullViewMs * s * s, c.budgetMs * DynamicResolution::kAim);
    }
}

TEST(DynamicResolution, ASingleSlowFrameDoesNotDropTheScale) {
    DynamicResolution d;
    d.Reset(1.0f);
    for (int frame = 0; frame < 200; ++frame)
        ASSERT_EQ(d.Update(frame == 100 ? 40.0 : 6.0, 1000.0 / 60, 0.5f, 1.0f), 1.0f) << "frame " << frame;
}

}  // namespace
}  // namespace hm
