#pragma once
// The debug inspector of the desktop (Dear ImGui, F1): the object tree with each object's own
// active flag, the selected object's components and their fields, the tail of the log, the host
// calls so far and the frame time. It only reads the runtime. It is made on the first F1 and
// costs nothing before; while hidden the loop neither feeds nor draws it.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/core/handle.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/runtime.hpp"

namespace app {

class GlWindow;
class DesktopHost;

class DebugInspector {
public:
    static constexpr std::size_t kLogTail = 200;

    explicit DebugInspector(GlWindow& window);
    ~DebugInspector();
    DebugInspector(const DebugInspector&) = delete;
    DebugInspector& operator=(const DebugInspector&) = delete;

    /// Feeds an event; true when the inspector took it (the game does not see it).
    bool handle(const SDL_Event& event);
    /// Draws over the frame; `frameSeconds` is the frame's real time.
    void draw(platform::Runtime& runtime, double frameSeconds);

private:
    class TailSink;
    void objectTree(platform::SceneObject& object);
    void selectedObject(platform::Runtime& runtime);

    GlWindow& window_;
    std::shared_ptr<TailSink> tail_;
    platform::Runtime* watched_ = nullptr;
    platform::ObjectHandle selected_;
    double smoothedSeconds_ = 0.0;
};

}  // namespace app
