#pragma once
// Frame stages served by modules of rooms above the scene (input, physics, interface events),
// and the process-wide table that says which module serves which stage. The runtime cannot name
// those modules; the top of the engine registers a factory per stage (registerPlatformClasses)
// and every runtime built afterwards makes one module per registered stage in its constructor,
// so what a frame runs never depends on which module some code happened to touch first.

#include <array>
#include <cstddef>

namespace platform {

class Runtime;

/// The slots of the frame a module can serve (see Runtime::frame for where each runs).
enum class Stage { Input, Physics, InterfaceEvents };
inline constexpr std::size_t kStageCount = 3;

/// A part of the frame served by another module. Each slot of the frame calls at most one.
class FrameStage {
public:
    virtual ~FrameStage() = default;
    virtual void run(Runtime& runtime) = 0;
};

/// A per-runtime part of the engine (the physics world, input state, the interface event
/// system, audio output...). It lives as long as its runtime and ends before the runtime's
/// objects do.
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
};

/// Makes (or finds) the runtime's module for one stage; the runtime owns what it returns.
using FrameStageFactory = FrameStage& (*)(Runtime& runtime);

/// Sets the factory of a stage for runtimes built from now on (nullptr leaves the stage to
/// modules made on first use). Called at start-up, before any runtime is built; not thread-safe.
void registerFrameStage(Stage stage, FrameStageFactory factory);
[[nodiscard]] FrameStageFactory registeredFrameStage(Stage stage);

}  // namespace platform
