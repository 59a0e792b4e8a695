/*
 * Drives an audio source's pitch and volume from a followed vehicle's speed and throttle. Each
 * frameStep gets the vehicle through acquire, forms two targets within 0..1, eases revs_ and
 * loudness_ towards them and maps these onto the pitch and volume ranges. Enabling the component
 * or picking up a vehicle clears eased_, so the next update sets both values outright instead of
 * gliding from old ones.
 */
#include "platform/vehicle/engine_sound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/field_codec.hpp"
#include "platform/scene/runtime.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace platform {

namespace {
// A NaN that got into revs_ would stay there, because each eased frame blends from the last value.
float usable(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void EngineSound::describe(ClassBuilder<EngineSound>& c) {
    c.name("EngineSound")
        .field<&EngineSound::sound>("sound")
        .field<&EngineSound::targetTag>("targetTag")
        .field<&EngineSound::idlePitch>("idlePitch")
        .field<&EngineSound::topPitch>("topPitch")
        .field<&EngineSound::idleVolume>("idleVolume")
        .field<&EngineSound::topVolume>("topVolume")
        .field<&EngineSound::sharpness>("sharpness");
}

AudioSource* EngineSound::source() const {
    if (AudioSource* s = sound.get()) return s;
    return object().getComponent<AudioSource>();
}

VehicleController* EngineSound::vehicle() const {
    // The cast relies on vehicle_ being set only in acquire, from a VehicleController's handle.
    auto* v = static_cast<VehicleController*>(runtime().resolve(vehicle_));
    return v && v->isActiveAndEnabled() && !v->object().pendingDestroy() ? v : nullptr;
}

VehicleController* EngineSound::acquire() {
    if (VehicleController* v = vehicle()) return v;
    vehicle_ = {};
    SceneObject* found = targetTag.empty() ? nullptr : runtime().findActiveWithTag(targetTag);
    // A tagged part of a vehicle (its body, its cab) leads to the vehicle above it.
    for (SceneObject* o = found; o; o = o->parent()) {
        if (auto* v = o->getComponent<VehicleController>(); v && v->isActiveAndEnabled()) {
            vehicle_ = v->handle();
            eased_ = false;
            return v;
        }
    }
    return nullptr;
}

void EngineSound::onEnabled() {
    eased_ = false;
}

void EngineSound::frameStep() {
    AudioSource* s = source();
    if (!s) return;
    VehicleController* v = acquire();
    if (!v) {
        s->volume = 0.0f;
        return;
    }
    // The floor of 1 keeps the division below valid for a top speed of 0.
    const float top = std::max(1.0f, usable(v->topSpeed, 20.0f));
    const float speed = std::clamp(std::abs(usable(v->forwardSpeed(), 0.0f)) / top, 0.0f, 1.0f);
    const float push = std::clamp(std::abs(v->appliedCommand().throttle), 0.0f, 1.0f);
    // Full throttle at standstill gives 0.5, which is volume 0.55 with the default range of 0.3 to
    // 0.8. Above half the top speed, speed alone decides.
    const float loud = std::max(speed, 0.5f * push);
    if (eased_) {
        const float dt = static_cast<float>(runtime().time().deltaTime);
        // The exponential makes the easing independent of frame rate for a steady target. At
        // sharpness 6 a frame of 1/60 s keeps about 0.905 of the gap; a delta of 0 keeps all of
        // it.
        const float keep = std::exp(-std::max(0.0f, usable(sharpness, 6.0f)) * dt);
        revs_ = speed + (revs_ - speed) * keep;
        loudness_ = loud + (loudness_ - loud) * keep;
    } else {
        revs_ = speed;
        loudness_ = loud;
        eased_ = true;
    }
    const float lowPitch = usable(idlePitch, 0.8f), highPitch = usable(topPitch, 1.9f);
    const float lowVolume = usable(idleVolume, 0.3f), highVolume = usable(topVolume, 0.8f);
    s->pitch = lowPitch + (highPitch - lowPitch) * revs_;
    s->volume = lowVolume + (highVolume - lowVolume) * loudness_;
}

}  // namespace platform
