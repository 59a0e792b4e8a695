// Hold buttons: keys held by fingers on on-screen controls (several at once, one finger per
// button or two on one), let go when a finger is lifted or slides off, and all at once by a pause,
// a hidden panel or a control made non-interactable; the keyboard beside them; a vehicle driven by
// two fingers.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input.hpp"
#include "platform/physics/physics_collider.hpp"
#include "platform/physics/physics_rigid_body.hpp"
#include "platform/ui/ui_hold_button.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "ui_test_support.hpp"

using namespace platform;
using cargo_test::makeElement;
using cargo_test::makeLayer;
using cargo_test::TestWorld;

namespace {

/// At 1280 x 720, one pixel per unit: a panel of driving controls, Left (20,520), Right
/// (190,520), Brake (940,520), all 150 x 150, and Gas (1110,470) 150 x 200; a Cover on a layer
/// above, over the brake, inactive until a case shows it.
struct Controls {
    TestWorld w;
    Input& input = Input::of(w.rt());
    SceneObject* panel = nullptr;
    SceneObject* cover = nullptr;
    HoldButton* left = nullptr;
    HoldButton* right = nullptr;
    HoldButton* brake = nullptr;
    HoldButton* gas = nullptr;

    Controls() {
        EXPECT_TRUE(w.rt().setScreenSize(1280, 720));
        Runtime& rt = w.rt();
        SceneObject& layer = makeLayer(rt, "Canvas", 0).object();
        panel = &makeElement(rt, layer, "Panel", {0, 0}, {1280, 720});
        panel->getComponent<Image>()->raycastTarget = false;
        left = &button("Left", Key::Left, {20, 520}, {150, 150});
        right = &button("Right", Key::Right, {190, 520}, {150, 150});
        brake = &button("Brake", Key::Down, {940, 520}, {150, 150});
        gas = &button("Gas", Key::Up, {1110, 470}, {150, 200});
        cover =
            &makeElement(rt, makeLayer(rt, "Over", 5).object(), "Cover", {900, 480}, {250, 240});
        cover->setActive(false);
        w.frames();
    }
    HoldButton& button(const std::string& name, Key key, glm::vec2 topLeft, glm::vec2 size) {
        SceneObject& o = makeElement(w.rt(), *panel, name, topLeft, size);
        auto& b = o.addComponent<HoldButton>();
        b.key = key;
        return b;
    }
    /// The driving keys held now, in a fixed order.
    [[nodiscard]] std::string held() const {
        std::string out;
        for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space})
            if (input.keyHeld(k)) {
                if (!out.empty()) out += ' ';
                out += keyName(k);
            }
        return out;
    }
};

// Button centres.
constexpr glm::vec2 kLeft{95, 595}, kRight{265, 595}, kBrake{1015, 595}, kGas{1185, 570};

struct Step {
    const char* what;
    std::function<void(Controls&)> act;
    const char* held;  ///< the keys held two frames after the step
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

auto begin(int id, glm::vec2 at) {
    return [=](Controls& c) { c.input.queueTouchBegin(id, at); };
}
auto moveTo(int id, glm::vec2 at) {
    return [=](Controls& c) { c.input.queueTouchMove(id, at); };
}
auto end(int id, glm::vec2 at) {
    return [=](Controls& c) { c.input.queueTouchEnd(id, at); };
}

TEST(HoldButton, FingersHoldTheKeysOfTheButtonsTheyAreOn) {
    const Case cases[] = {
        {"accelerating and steering together",
         {{"gas", begin(0, kGas), "Up"},
          {"and left", begin(1, kLeft), "Left Up"},
          {"the left finger lifted", end(1, kLeft), "Up"},
          {"right, gas still held", begin(2, kRight), "Right Up"},
          {"both lifted at once",
           [](Controls& c) {
               c.input.queueTouchEnd(0, kGas);
               c.input.queueTouchEnd(2, kRight);
           },
           ""}}},
        {"two fingers on one button count once",
         {{"one", begin(0, kGas), "Up"},
          {"two", begin(1, kGas + glm::vec2(30, 40)), "Up"},
          {"the first lifted", end(0, kGas), "Up"},
          {"the second lifted", end(1, kGas), ""}}},
        {"a finger slid off lets go, and sliding back takes nothing up",
         {{"brake", begin(0, kBrake), "Down"},
          {"moved within the button", moveTo(0, kBrake + glm::vec2(60, 60)), "Down"},
          {"slid off", moveTo(0, {700, 600}), ""},
          {"back on", moveTo(0, kBrake), ""},
          {"lifted there", end(0, kBrake), ""}}},
        {"a finger slid from one button onto another holds neither",
         {{"left", begin(0, kLeft), "Left"}, {"onto right", moveTo(0, kRight), ""}}},
        {"the mouse and a finger",
         {{"mouse on gas",
           [](Controls& c) {
               c.input.queuePointerMove(kGas);
               c.input.queuePointerDown(kGas);
           },
           "Up"},
          {"finger on right", begin(3, kRight), "Right Up"},
          {"mouse up", [](Controls& c) { c.input.queuePointerUp(kGas); }, "Right"},
          {"finger up", end(3, kRight), ""}}},
        {"a press outside every button, or on a cover over one, holds nothing",
         {{"between", begin(0, {640, 600}), ""},
          {"cover shown", [](Controls& c) { c.cover->setActive(true); }, ""},
          {"on the cover over the brake", begin(1, kBrake), ""},
          {"the gas, clear of the cover", begin(2, kGas + glm::vec2(50, 0)), "Up"}}},
        {"a pause lets go of everything and takes no press until time runs again",
         {{"gas and left", [](Controls& c) { begin(0, kGas)(c), begin(1, kLeft)(c); }, "Left Up"},
          {"paused", [](Controls& c) { c.w.rt().setTimeScale(0); }, ""},
          {"a press while paused", begin(2, kRight), ""},
          {"resumed, fingers still down", [](Controls& c) { c.w.rt().setTimeScale(1); }, ""},
          {"a new press", begin(3, kBrake), "Down"}}},
        {"the panel hidden lets go, and shown again holds nothing until pressed",
         {{"gas and right", [](Controls& c) { begin(0, kGas)(c), begin(1, kRight)(c); },
           "Right Up"},
          {"hidden", [](Controls& c) { c.panel->setActive(false); }, ""},
          {"shown, fingers still down", [](Controls& c) { c.panel->setActive(true); }, ""},
          {"lifted and pressed again",
           [](Controls& c) {
               c.input.queueTouchEnd(0, kGas);
               c.input.queueTouchBegin(4, kGas);
           },
           "Up"}}},
        {"a button made non-interactable lets go and takes no press",
         {{"left", begin(0, kLeft), "Left"},
          {"greyed", [](Controls& c) { c.left->setInteractable(false); }, ""},
          {"pressed", begin(1, kLeft), ""}}},
        {"a button destroyed while held lets go",
         {{"brake", begin(0, kBrake), "Down"},
          {"destroyed", [](Controls& c) { c.w.rt().destroy(c.brake->object()); }, ""}}},
        {"the keyboard and a button hold one key together",
         {{"Up on the keyboard", [](Controls& c) { c.input.queueKeyDown(Key::Up); }, "Up"},
          {"and the gas", begin(0, kGas), "Up"},
          {"the key up", [](Controls& c) { c.input.queueKeyUp(Key::Up); }, "Up"},
          {"the finger up", end(0, kGas), ""}}},
    };
    for (const Case& c : cases) {
        Controls controls;
        for (const Step& s : c.steps) {
            s.act(controls);
            controls.w.frames(2);
            EXPECT_EQ(controls.held(), s.held) << c.what << ": " << s.what;
        }
    }
}

TEST(HoldButton, HoldsFromTheFrameAfterThePressAndLooksHeld) {
    Controls c;
    Image& image = *c.gas->object().getComponent<Image>();
    image.color = {0.2f, 0.4f, 0.8f, 0.5f};
    c.gas->heldTint = {2.0f, 2.0f, 2.0f, 1.5f};
    c.input.queueTouchBegin(0, kGas);
    c.w.frames();  // the press is taken in this frame's interface events
    EXPECT_TRUE(c.gas->held());
    EXPECT_EQ(c.gas->heldBy(), std::vector<int>{0});
    EXPECT_FALSE(c.input.keyHeld(Key::Up));
    EXPECT_EQ(image.color, glm::vec4(0.4f, 0.8f, 1.0f, 0.75f));  // each channel within 0..1
    c.w.frames();
    EXPECT_TRUE(c.input.keyPressed(Key::Up));
    EXPECT_TRUE(c.input.keyHeld(Key::Up));
    c.w.frames();
    EXPECT_FALSE(c.input.keyPressed(Key::Up));
    c.input.queueTouchEnd(0, kGas);
    c.w.frames();  // the lift is seen in this frame's step
    EXPECT_FALSE(c.gas->held());
    EXPECT_EQ(image.color, glm::vec4(0.2f, 0.4f, 0.8f, 0.5f));
    EXPECT_TRUE(c.input.keyHeld(Key::Up));
    c.w.frames();
    EXPECT_TRUE(c.input.keyReleased(Key::Up));
    EXPECT_FALSE(c.input.keyHeld(Key::Up));
}

/// A flat road and a player-driven 2,000 kg truck on it at the origin, facing +Z, beside the
/// driving controls.
struct ControlsAndTruck : Controls {
    SceneObject& truck = makeTruck();
    SceneObject& makeTruck() {
        SceneObject& road = w.rt().createObject("Road");
        road.transform().setPosition({0, -0.5f, 100});
        road.addComponent<BoxCollider>().setSize({60, 1, 400});
        SceneObject& o = w.rt().createObject("Truck");
        o.transform().setPosition({0, 1.6f, 0});
        o.addComponent<RigidBody>().setMass(2000.0f);
        o.addComponent<BoxCollider>().setSize({2.4f, 1.6f, 6.0f});
        o.addComponent<VehicleController>().setPlayerControlled(true);
        return o;
    }
    [[nodiscard]] glm::vec3 position() const { return truck.transform().position(); }
};

TEST(HoldButton, TwoFingersDriveAPlayersVehicle) {
    ControlsAndTruck c;
    c.w.seconds(1);  // settled on its springs
    auto& vehicle = *c.truck.getComponent<VehicleController>();
    c.input.queueTouchBegin(0, kGas);
    c.input.queueTouchBegin(1, kRight);
    c.w.seconds(3);
    EXPECT_EQ(vehicle.appliedCommand().throttle, 1.0f);
    EXPECT_EQ(vehicle.appliedCommand().steer, 1.0f);
    EXPECT_GT(c.position().z, 4.0f);
    EXPECT_GT(c.position().x, 1.0f);  // turned to the right (+X for a vehicle facing +Z)

    // The steering finger lifted, the brake pressed beside the gas: brake (then reverse) wins
    // over the throttle as with the keys, and the vehicle comes to a stop.
    c.input.queueTouchEnd(1, kRight);
    c.input.queueTouchEnd(0, kGas);
    c.input.queueTouchBegin(2, kBrake);
    c.w.seconds(0.1);
    EXPECT_EQ(vehicle.appliedCommand().throttle, -1.0f);
    EXPECT_EQ(vehicle.appliedCommand().steer, 0.0f);
    c.w.seconds(4);
    EXPECT_LT(vehicle.forwardSpeed(), 0.5f);

    // Lifted: the vehicle rolls to rest on its own.
    c.input.queueTouchEnd(2, kBrake);
    c.w.seconds(0.1);
    EXPECT_EQ(vehicle.appliedCommand().throttle, 0.0f);
}

}  // namespace
