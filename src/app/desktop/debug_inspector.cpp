/*
 * Draws an ImGui window over the finished game frame, with one tab each for the object tree, the
 * log and the host calls. Events pass through handle first, and draw then builds and renders the
 * whole window anew from the runtime's current state. The tree and the details below it share one
 * selection, kept as a handle and resolved again for each frame. Log lines arrive between frames
 * through a sink that draw attaches to the runtime it is given, so lines logged before the first
 * draw are not listed.
 */
#include "app/desktop/debug_inspector.hpp"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "app/desktop/desktop_host.hpp"
#include "app/desktop/gl_window.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/scene_object.hpp"

namespace app {

/// Keeps the last kLogTail lines of the log.
class DebugInspector::TailSink final : public platform::LogSink {
public:
    // The view is copied into a string because the line is kept after the call. One pop is enough,
    // since each write adds one line: the 201st pushes out the first.
    void write(platform::LogLevel level, std::string_view text) override {
        lines.push_back({level, std::string(text)});
        if (lines.size() > kLogTail) lines.pop_front();
    }
    struct Line {
        platform::LogLevel level;
        std::string text;
    };
    std::deque<Line> lines;
};

// Needs the window's GL context to exist already. The ImGui context comes before the two backends,
// which keep their state in it.
DebugInspector::DebugInspector(GlWindow& window)
    : window_(window), tail_(std::make_shared<TailSink>()) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_.window(), window_.context());
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

// Reaches into the runtime last drawn to take the sink off its log, so that runtime must still be
// alive here; the window's GL context must be too, for the renderer backend. The backends shut
// down before the ImGui context they live in.
DebugInspector::~DebugInspector() {
    if (watched_) watched_->log().removeSink(tail_.get());
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// ImGui is fed the event whatever the result, so its own picture of mouse and keys stays complete.
// The capture flags then decide whether the game misses it. Events in neither group, such as
// touches or quitting, pass on to the game.
bool DebugInspector::handle(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                       event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    const bool keys =
        event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
    // F1 gets through even while ImGui holds the keyboard; otherwise the key could not hide the
    // inspector again.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1) return false;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DebugInspector::objectTree(platform::SceneObject& o) {
    // Each node has the same label, "node", so the object's address is what keeps their ImGui
    // identities apart.
    ImGui::PushID(&o);
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (o.handle() == selected_) flags |= ImGuiTreeNodeFlags_Selected;
    // The push here and the pop after the node test the same condition and must stay paired, or
    // the grey would spill onto later text.
    if (!o.activeInHierarchy())
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.0f));
    const bool open =
        ImGui::TreeNodeEx("node", flags, "%s %s", o.activeSelf() ? "[x]" : "[ ]", o.name().c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow opens or folds the node without changing the selection.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = o.handle();
    if (open) {
        // Children are visited only under an open node, and TreePop belongs to that case alone.
        for (platform::SceneObject* child : o.children()) objectTree(*child);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void DebugInspector::selectedObject(platform::Runtime& runtime) {
    // A handle that no longer resolves leads to the hint below instead of a stale pointer.
    platform::SceneObject* o = runtime.resolve(selected_);
    if (!o) {
        ImGui::TextUnformatted("Select an object in the tree.");
        return;
    }
    ImGui::Text("%s  (tag %s, %s, %s in the hierarchy)", o->name().c_str(), o->tag().c_str(),
                o->activeSelf() ? "active" : "inactive",
                o->activeInHierarchy() ? "active" : "inactive");
    const glm::vec3 p = o->transform().position();
    ImGui::Text("position %.2f %.2f %.2f", p.x, p.y, p.z);
    for (const auto& c : o->components()) {
        const platform::ClassInfo& info = c->classInfo();
        // Keyed by address, so two components of one class get separate headers.
        ImGui::PushID(c.get());
        if (ImGui::CollapsingHeader(info.name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            ImGui::Text("%s", c->enabled() ? "enabled" : "disabled");
            for (const platform::FieldInfo& field : info.fields) {
                // A field without a display function is still listed, with "?" as its value.
                const std::string value = field.display ? field.display(*c) : std::string("?");
                ImGui::BulletText("%s = %s", field.name.c_str(), value.c_str());
            }
        }
        ImGui::PopID();
    }
}

void DebugInspector::draw(platform::Runtime& runtime, double frameSeconds) {
    // On a change of runtime the sink moves from the old log to the new one, so the old runtime
    // must still exist at that point. Lines already gathered stay in the list.
    if (watched_ != &runtime) {
        if (watched_) watched_->log().removeSink(tail_.get());
        watched_ = &runtime;
        runtime.log().addSink(tail_);
    }
    // Zero means no frame has been measured, and the first time is taken whole. After that each
    // frame weighs a twentieth: 16 ms smoothed and a 36 ms frame give 15.2 + 1.8 = 17 ms.
    smoothedSeconds_ =
        smoothedSeconds_ == 0.0 ? frameSeconds : smoothedSeconds_ * 0.95 + frameSeconds * 0.05;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowSize(ImVec2(420, 520), ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector");
    ImGui::Text("frame %.2f ms (%.0f fps)", smoothedSeconds_ * 1000.0,
                1.0 / std::max(smoothedSeconds_, 1e-6));
    if (ImGui::BeginTabBar("tabs")) {
        if (ImGui::BeginTabItem("Objects")) {
            ImGui::BeginChild("tree", ImVec2(0, 220), true);
            for (platform::SceneObject* root : runtime.loadedRoots()) objectTree(*root);
            ImGui::EndChild();
            selectedObject(runtime);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Log")) {
            for (const auto& line : tail_->lines) {
                if (line.level == platform::LogLevel::Error)
                    ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.45f, 1.0f), "%s", line.text.c_str());
                else
                    ImGui::TextUnformatted(line.text.c_str());
            }
            // Follows new lines only when the view is already at the bottom, so a reader who
            // scrolled up is left in place.
            if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Host calls")) {
            // Only DesktopHost keeps traffic; with another host, or none, the cast gives null and
            // the tab says so.
            if (const auto* host =
                    dynamic_cast<const DesktopHost*>(runtime.services().host.get())) {
                ImGui::Text("the last %zu host calls and answers", host->traffic().size());
                for (const DesktopHost::TrafficLine& line : host->traffic())
                    ImGui::TextUnformatted(line.text().c_str());
            } else {
                ImGui::TextUnformatted("This run's host keeps no record of calls.");
            }
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    // End is due whatever Begin returned, unlike the tab calls above, which are closed only when
    // they opened.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace app
