#pragma once
// An engine tone that follows a vehicle: each frame it reads the speed of the vehicle it follows
// and sets the pitch and volume of a looping audio source, from an idle hum at standstill to a
// high whine at the vehicle's top speed. The throttle lifts the volume a little before the speed
// comes, so pressing on sounds like revving.
//
// The vehicle is the active object tagged `targetTag` (or its nearest parent) that carries a
// VehicleController; it is looked up while there is none and let go when it becomes inactive,
// as the follow camera does, so one engine sound serves whichever vehicle the level activated.
// Without a vehicle the source is silent (volume 0) and keeps its place in the loop.
//
// The source itself (its clip, loop and play on enable) is set in the scene; this component only
// moves its pitch and volume. Changes ease in with `sharpness` (scaled time: a paused game holds
// the tone).

#include <string>

#include "platform/audio/audio.hpp"
#include "platform/core/handle.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/scene/object_ref.hpp"

namespace platform {

class VehicleController;

class EngineSound final : public Component {
public:
    static void describe(ClassBuilder<EngineSound>& c);

    /// The source whose pitch and volume follow the vehicle; empty: the one on this object.
    ComponentRef<AudioSource> sound;
    std::string targetTag = "Player";
    float idlePitch = 0.8f;   ///< at standstill
    float topPitch = 1.9f;    ///< at the vehicle's top speed
    float idleVolume = 0.3f;  ///< at standstill, no throttle
    float topVolume = 0.8f;   ///< at top speed
    /// How quickly pitch and volume close on their targets: the share of the gap left after one
    /// second is e^-sharpness.
    float sharpness = 6.0f;

    /// The vehicle followed now, or nullptr.
    [[nodiscard]] VehicleController* vehicle() const;
    /// 0 at standstill .. 1 at top speed (eased), what pitch and volume were last set from.
    [[nodiscard]] float revs() const { return revs_; }

    void onEnabled() override;
    void frameStep() override;

private:
    [[nodiscard]] AudioSource* source() const;
    [[nodiscard]] VehicleController* acquire();

    ComponentHandle vehicle_;
    float revs_ = 0.0f;
    float loudness_ = 0.0f;  ///< 0..1 between idleVolume and topVolume (eased)
    bool eased_ = false;     ///< false: the next frame jumps to its targets
};

}  // namespace platform
