// Rectangle layout and layer scaling against rectangles worked out by hand, at two screen sizes.

#include <gtest/gtest.h>

#include "ui_test_support.hpp"

using namespace platform;
using cargo_test::TestWorld;

namespace {

void expectRect(std::optional<Rect> got, Rect want) {
    ASSERT_TRUE(got.has_value());
    EXPECT_NEAR(got->min.x, want.min.x, 1e-3f);
    EXPECT_NEAR(got->min.y, want.min.y, 1e-3f);
    EXPECT_NEAR(got->size.x, want.size.x, 1e-3f);
    EXPECT_NEAR(got->size.y, want.size.y, 1e-3f);
}

/// A layer authored for 1280 x 720 with a centred 800 x 600 panel, a button built against the
/// panel's bottom edge, a stretched inner frame and a zero-size entry in the top-left corner.
struct Layout {
    explicit Layout(Runtime& rt) {
        SceneObject& root = rt.createObject("Canvas");
        root.addComponent<RectLayout>().sizeDelta = {3, 3};  // the layer's root ignores its fields
        layer = &root.addComponent<InterfaceLayer>();
        layer->setScaleMode(LayerScaleMode::ScaleWithScreenSize);
        EXPECT_TRUE(layer->setReferenceResolution({1280, 720}));

        panel = &rt.createObject("Panel", &root).addComponent<RectLayout>();
        panel->sizeDelta = {800, 600};

        button = &rt.createObject("Button", &panel->object()).addComponent<RectLayout>();
        button->setInsetAndSizeFromParentEdge(RectEdge::Bottom, 63, 75);
        button->setSizeAlongAxis(RectAxis::Horizontal, 225);

        frame = &rt.createObject("Frame", &panel->object()).addComponent<RectLayout>();
        frame->anchorMin = {0, 0};
        frame->anchorMax = {1, 1};
        frame->sizeDelta = {-20, -20};

        entry = &rt.createObject("Entry", &root).addComponent<RectLayout>();
        entry->setInsetAndSizeFromParentEdge(RectEdge::Left, 5, 0);
        entry->setInsetAndSizeFromParentEdge(RectEdge::Top, 5, 0);
    }
    InterfaceLayer* layer = nullptr;
    RectLayout* panel = nullptr;
    RectLayout* button = nullptr;
    RectLayout* frame = nullptr;
    RectLayout* entry = nullptr;
};

}  // namespace

TEST(RectLayout, BuildersAndAnchorsAtTwoScreenSizes) {
    TestWorld w;
    Layout l(w.rt());
    // Layer units, y up: the button's centre is 63 + 37.5 above the panel's bottom edge (y 60).
    EXPECT_EQ(l.button->anchorMin, glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(l.button->sizeDelta, glm::vec2(225, 75));
    EXPECT_EQ(l.button->anchoredPosition, glm::vec2(0, 100.5f));
    EXPECT_EQ(l.entry->anchoredPosition, glm::vec2(5, -5));

    struct Case {
        glm::ivec2 screen;
        float scale;
        Rect panel, button, frame, entry, canvas;
    };
    const Case cases[] = {
        {{1280, 720}, 1.0f, {{240, 60}, {800, 600}}, {{527.5f, 522}, {225, 75}}, {{250, 70}, {780, 580}}, {{5, 5}, {0, 0}},
         {{0, 0}, {1280, 720}}},
        {{1920, 1080}, 1.5f, {{360, 90}, {1200, 900}}, {{791.25f, 783}, {337.5f, 112.5f}}, {{375, 105}, {1170, 870}},
         {{7.5f, 7.5f}, {0, 0}}, {{0, 0}, {1920, 1080}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        ASSERT_TRUE(w.rt().setScreenSize(c.screen.x, c.screen.y));
        EXPECT_FLOAT_EQ(l.layer->scaleFactor(), c.scale);
        expectRect(l.panel->screenRect(), c.panel);
        expectRect(l.button->screenRect(), c.button);
        expectRect(l.frame->screenRect(), c.frame);
        expectRect(l.entry->screenRect(), c.entry);
        expectRect(screenRectOf(l.layer->object()), c.canvas);
        // Local rectangles are in layer units whatever the screen.
        expectRect(l.button->rect(), {{-112.5f, -37.5f}, {225, 75}});
        expectRect(l.frame->rect(), {{-390, -290}, {780, 580}});
    }
}

TEST(RectLayout, SizeAlongAxisKeepsAnchorsAndGrowsAboutThePivot) {
    TestWorld w;
    ASSERT_TRUE(w.rt().setScreenSize(1280, 720));
    Layout l(w.rt());
    // A stretched frame set to 300 wide keeps its anchors and its centre.
    l.frame->setSizeAlongAxis(RectAxis::Horizontal, 300);
    EXPECT_EQ(l.frame->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(l.frame->anchorMax, glm::vec2(1, 1));
    EXPECT_FLOAT_EQ(l.frame->rect().width(), 300);
    expectRect(l.frame->screenRect(), {{490, 70}, {300, 580}});

    // A pop-out panel pivoted on its left edge grows to the right only.
    RectLayout& pop = *l.panel;
    pop.pivot = {0, 0.5f};
    pop.anchoredPosition = {-400, 0};
    pop.setSize({5, 200});
    expectRect(pop.screenRect(), {{240, 260}, {5, 200}});
    pop.setSizeAlongAxis(RectAxis::Horizontal, 92.5f);
    EXPECT_FLOAT_EQ(pop.rect().width(), 92.5f);
    expectRect(pop.screenRect(), {{240, 260}, {92.5f, 200}});

    // Right and top edges count inwards from the far side.
    l.entry->setInsetAndSizeFromParentEdge(RectEdge::Right, 10, 50);
    l.entry->setInsetAndSizeFromParentEdge(RectEdge::Top, 20, 30);
    expectRect(l.entry->screenRect(), {{1220, 20}, {50, 30}});
}

TEST(InterfaceLayer, ScaleModesAndDrawOrderRange) {
    TestWorld w;
    ASSERT_TRUE(w.rt().setScreenSize(1600, 720));
    InterfaceLayer& layer = cargo_test::makeLayer(w.rt(), "Canvas", 0);
    EXPECT_FLOAT_EQ(layer.scaleFactor(), 1.0f);
    layer.setConstantScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(layer.scaleFactor(), 2.0f);
    EXPECT_EQ(layer.sizeInUnits(), glm::vec2(800, 360));

    layer.setScaleMode(LayerScaleMode::ScaleWithScreenSize);
    ASSERT_TRUE(layer.setReferenceResolution({1280, 720}));
    struct Case {
        float match, scale;
    };
    for (const Case c : {Case{0.0f, 1.25f}, Case{1.0f, 1.0f}, Case{0.5f, 1.118034f}, Case{7.0f, 1.0f}}) {
        layer.setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(layer.scaleFactor(), c.scale, 1e-5f) << c.match;
    }
    EXPECT_FALSE(layer.setReferenceResolution({0, 720}));
    EXPECT_EQ(layer.referenceResolution(), glm::vec2(1280, 720));

    layer.setDrawOrder(40000);
    EXPECT_EQ(layer.drawOrder(), InterfaceLayer::kMaxDrawOrder);
    layer.setDrawOrder(-40000);
    EXPECT_EQ(layer.drawOrder(), InterfaceLayer::kMinDrawOrder);

    // An element under no layer has no place on screen; its local size is its size delta.
    RectLayout& loose = w.rt().createObject("Loose").addComponent<RectLayout>();
    loose.sizeDelta = {40, 20};
    EXPECT_FALSE(loose.screenRect().has_value());
    EXPECT_EQ(loose.rect().size, glm::vec2(40, 20));
}
