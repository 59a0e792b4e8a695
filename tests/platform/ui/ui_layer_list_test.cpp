// The runtime's list of interface layers: layers join it when enabled and leave it when
// disabled, and it gives them in draw order, equal orders in scene order (roots by creation, a
// parent before its children) whatever order they were enabled in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_test_support.hpp"

namespace {

using cargo_test::makeLayer;
using cargo_test::TestWorld;
using platform::InterfaceLayer;
using platform::InterfaceLayers;

std::vector<std::string> drawn(platform::Runtime& rt) {
    std::vector<const InterfaceLayer*> layers;
    if (const auto* list = rt.findModule<InterfaceLayers>()) list->inDrawOrder(layers);
    std::vector<std::string> names;
    for (const InterfaceLayer* l : layers) names.push_back(l->object().name());
    return names;
}

InterfaceLayer& nestedLayer(platform::Runtime& rt, platform::SceneObject& parent,
                            const std::string& name, int drawOrder) {
    platform::SceneObject& o = rt.createObject(name, &parent);
    auto& layer = o.addComponent<InterfaceLayer>();
    layer.setDrawOrder(drawOrder);
    return layer;
}

using Names = std::vector<std::string>;

TEST(InterfaceLayerList, DrawOrderThenSceneOrderWhateverTheOrderOfEnabling) {
    TestWorld w;
    platform::Runtime& rt = w.rt();
    InterfaceLayer& a = makeLayer(rt, "A", 0);
    InterfaceLayer& b = makeLayer(rt, "B", 5);
    makeLayer(rt, "C", 0);
    nestedLayer(rt, a.object(), "A/Under", -1);
    nestedLayer(rt, a.object(), "A/Same", 0);
    nestedLayer(rt, b.object(), "B/Same", 5);
    w.frames();
    const Names all{"A/Under", "A", "A/Same", "C", "B", "B/Same"};
    EXPECT_EQ(drawn(rt), all);

    b.setEnabled(false);  // its nested layer stays: it is drawn in its own right
    EXPECT_EQ(drawn(rt), (Names{"A/Under", "A", "A/Same", "C", "B/Same"}));
    a.object().setActive(false);  // the layer and those under it
    EXPECT_EQ(drawn(rt), (Names{"C", "B/Same"}));
    EXPECT_EQ(rt.findModule<InterfaceLayers>()->enabled().size(), 2u);

    // Enabled again, last: still drawn in scene order among equal orders.
    a.object().setActive(true);
    b.setEnabled(true);
    EXPECT_EQ(drawn(rt), all);
}

TEST(InterfaceLayerList, AnObjectWithTwoLayersIsDrawnOnceAndADestroyedLayerLeaves) {
    TestWorld w;
    platform::Runtime& rt = w.rt();
    InterfaceLayer& first = makeLayer(rt, "Twice", 3);
    auto& second = first.object().addComponent<InterfaceLayer>();
    second.setDrawOrder(-3);
    InterfaceLayer& other = makeLayer(rt, "Other", 0);
    w.frames();
    EXPECT_EQ(drawn(rt), (Names{"Other", "Twice"}));  // by the first layer's order
    first.setEnabled(false);
    EXPECT_EQ(drawn(rt), (Names{"Twice", "Other"}));  // now by the second's
    rt.destroy(other.object());
    w.frames();
    EXPECT_EQ(drawn(rt), Names{"Twice"});
    EXPECT_EQ(rt.findModule<InterfaceLayers>()->enabled().size(), 1u);
}

}  // namespace
