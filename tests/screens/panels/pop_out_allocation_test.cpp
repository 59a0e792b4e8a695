// A running opening or closing allocates nothing per frame: the frames of an animating panel
// cost no more allocations than the same frames with the panel at rest.
//
// Every allocation of this test program is counted (the counting forwards to malloc and changes
// nothing else); only the difference between two equal runs of frames is looked at. Under
// AddressSanitizer the sanitizer owns the allocator, so the count is left out there.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/sanitizers.hpp"
#include "pop_out_support.hpp"
#include "screens/panels/native_test_manager.hpp"
#include "screens/panels/pop_out_controller.hpp"
#include "test_world.hpp"

#if CARGO_ADDRESS_SANITIZER
#define CARGO_COUNTS_ALLOCATIONS 0
#else
#define CARGO_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

#if CARGO_COUNTS_ALLOCATIONS
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using cargo_test::TestWorld;

long allocationsOver(TestWorld& w, int frames) {
    const long before = g_allocations.load();
    w.frames(frames);
    return g_allocations.load() - before;
}

TEST(PopOutAllocation, AnimatingFramesAllocateNoMoreThanFramesAtRest) {
    if (!CARGO_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer's allocator is not counted";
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
