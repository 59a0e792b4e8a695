// Frame stages registered by the top of the engine: every runtime built afterwards has the
// module of each stage from its construction, whatever its scene touches first; a runtime built
// before makes them on first use, and each then serves its stage.

#include <gtest/gtest.h>

#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/platform_classes.hpp"
#include "platform/scene/frame_stage.hpp"
#include "platform/ui/ui_events.hpp"
#include "test_world.hpp"

using namespace platform;
using cargo_test::TestWorld;

namespace {

/// Puts the stage table back as it was, so the other tests of this program see what they expect.
class SavedStageTable {
public:
    SavedStageTable() {
        for (std::size_t i = 0; i < kStageCount; ++i)
            saved_[i] = registeredFrameStage(static_cast<Stage>(i));
    }
    ~SavedStageTable() {
        for (std::size_t i = 0; i < kStageCount; ++i)
            registerFrameStage(static_cast<Stage>(i), saved_[i]);
    }
    SavedStageTable(const SavedStageTable&) = delete;
    SavedStageTable& operator=(const SavedStageTable&) = delete;

private:
    std::array<FrameStageFactory, kStageCount> saved_{};
};

void clearStages() {
    for (std::size_t i = 0; i < kStageCount; ++i)
        registerFrameStage(static_cast<Stage>(i), nullptr);
}

}  // namespace

TEST(FrameStages, RegisteredStagesHaveTheirModulesFromConstruction) {
    const SavedStageTable saved;
    registerPlatformClasses();
    TestWorld w;
    Runtime& rt = w.rt();
    ASSERT_NE(rt.findModule<Input>(), nullptr);
    ASSERT_NE(PhysicsWorld::find(rt), nullptr);
    ASSERT_NE(rt.findModule<InterfaceEvents>(), nullptr);
    EXPECT_EQ(rt.stage(Stage::Input), rt.findModule<Input>());
    EXPECT_EQ(rt.stage(Stage::Physics), PhysicsWorld::find(rt));
    EXPECT_EQ(rt.stage(Stage::InterfaceEvents), rt.findModule<InterfaceEvents>());
    // A frame of an empty scene runs every stage and finds nothing to do.
    w.frames(2);
    EXPECT_TRUE(w.logLines().empty());
}

TEST(FrameStages, UnregisteredModulesServeTheirStageFromFirstUse) {
    const SavedStageTable saved;
    clearStages();
    TestWorld w;
    Runtime& rt = w.rt();
    struct Slot {
        const char* name;
        Stage stage;
        FrameStage* (*make)(Runtime&);
    };
    const Slot slots[] = {
        {"input", Stage::Input, [](Runtime& r) -> FrameStage* { return &Input::of(r); }},
        {"physics", Stage::Physics, [](Runtime& r) -> FrameStage* { return &PhysicsWorld::of(r); }},
        {"interface events", Stage::InterfaceEvents,
         [](Runtime& r) -> FrameStage* { return &InterfaceEvents::of(r); }},
    };
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(rt.stage(s.stage), nullptr);
        FrameStage* made = s.make(rt);
        EXPECT_EQ(rt.stage(s.stage), made);
        EXPECT_EQ(s.make(rt), made);  // one module per runtime
    }
}

TEST(FrameStages, RuntimesBuiltBeforeRegisteringKeepTheirOwnStages) {
    const SavedStageTable saved;
    clearStages();
    TestWorld before;
    registerFrameStage<Input>();
    TestWorld after;
    EXPECT_EQ(before.rt().stage(Stage::Input), nullptr);
    EXPECT_NE(after.rt().stage(Stage::Input), nullptr);
    EXPECT_EQ(after.rt().stage(Stage::Physics), nullptr);
}
