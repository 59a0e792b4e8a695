// A running opening or closing allocates nothing per frame: the frames of an animating panel
// cost no more allocations than the same frames with the panel at rest.
//
// Every allocation of this test program is counted (support/counting_allocator.hpp); under
// AddressSanitizer the count is left out.

#include <gtest/gtest.h>

#include "pop_out_support.hpp"
#include "screens/panels/native_test_manager.hpp"
#include "screens/panels/pop_out_controller.hpp"
#include "support/counting_allocator.hpp"
#include "test_world.hpp"

namespace {

using cargo_test::TestWorld;

long allocationsOver(TestWorld& w, int frames) {
    const long before = cargo_test::allocationCount();
    w.frames(frames);
    return cargo_test::allocationCount() - before;
}

TEST(PopOutAllocation, AnimatingFramesAllocateNoMoreThanFramesAtRest) {
    if (!cargo_test::countingAllocations())
        GTEST_SKIP() << "the sanitizer's allocator is not counted";
    for (bool sidePanel : {false, true}) {
        SCOPED_TRACE(sidePanel ? "PopOutController" : "NativeTestManager");
        TestWorld w;
        cargo_test::PanelParts parts = cargo_test::makePanelObject(w.rt(), {5, 300});
        screens::PopOutPanel* panel = nullptr;
        if (sidePanel) {
            panel = &parts.object->addComponent<screens::PopOutController>();
        } else {
            auto& n = parts.object->addComponent<screens::NativeTestManager>();
            n._rect = parts.rect;
            panel = &n;
        }
        panel->AnimaTime = 10.0f;  // long enough that every counted frame animates
        w.frames(5);
        const long atRest = allocationsOver(w, 30);

        panel->OpenPanel();
        w.frames(2);  // the animation's own start-up (its coroutine frame) is not per frame
        ASSERT_TRUE(panel->PanelInOpenAnimal);
        EXPECT_LE(allocationsOver(w, 30), atRest);

        w.frames(600);
        ASSERT_TRUE(panel->_openPanel);
        panel->ClosePanel();
        w.frames(2);
        ASSERT_TRUE(panel->PanelInCloseAnimal);
        EXPECT_LE(allocationsOver(w, 30), atRest);
    }
}

}  // namespace
