#pragma once
// Generation-checked handles. Deferred work (delayed calls, queued messages, sequences, physics
// notices) holds one of these, never a raw pointer, and drops its work when the target is gone.
//
// A handle names the runtime that made it (its world index), so it resolves there whichever
// runtime is running, also while two are alive. Generations come from one process-wide counter,
// so a handle never matches a slot of another runtime, nor one of a later runtime that took over
// its world index.

#include <cstdint>
#include <functional>

namespace platform {

[[nodiscard]] std::uint32_t nextGeneration();

template <class Tag>
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0 never names a live slot
    std::uint16_t world = 0;       ///< the runtime's index among the live runtimes

    [[nodiscard]] bool isNull() const { return generation == 0; }
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(Handle, Handle) = default;
};

struct ObjectTag;
struct ComponentTag;
struct SequenceTag;
using ObjectHandle = Handle<ObjectTag>;
using ComponentHandle = Handle<ComponentTag>;
using SequenceHandle = Handle<SequenceTag>;

}  // namespace platform

template <class Tag>
struct std::hash<platform::Handle<Tag>> {
    std::size_t operator()(platform::Handle<Tag> h) const noexcept {
        return ((std::size_t{h.index} << 32) ^ h.generation) + (std::size_t{h.world} << 48);
    }
};
