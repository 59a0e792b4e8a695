#pragma once
// The button-rule dispatcher. It shares the framework's ad-manager object "QK_ADManager" with
// QKADManager and keeps it across scene loads. At each newly loaded scene it gives every button
// and toggle in memory whose scene is loaded (inactive ones too) a listener that hands the
// control's object name, read at the time of the press, to ClickEvent; ClickEvent runs the
// actions of the rule table "btnManager".
//
// One listener per control: a control that survives scene loads is collected again at each new
// scene but is not given a second listener, so one press dispatches once (and shows one ad).
//
// While two debug keys are held, a press also edits the loaded table (never saved):
//   A+N, A+O, A+V, T+N, T+I, T+P, T+V, H+D, T+C add the name to kind 0 to 8; T+D removes it from
//   every list. Edits come first, so the same press already follows the new table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ads/ad_list.hpp"
#include "platform/scene/component_class.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_controls.hpp"

namespace ads {

class ShowADManager : public platform::Component {
public:
    /// The live manager; empty when none was created.
    static platform::ComponentRef<ShowADManager> _instance;
    [[nodiscard]] static const platform::ComponentRef<ShowADManager>& ShowADOnAnyWhereInstance() {
        return _instance;
    }
    /// The rule table, loaded when the instance is created; empty without a "btnManager" asset.
    static std::optional<ADList> _ADList;

    static void describe(platform::ClassBuilder<ShowADManager>& c);

    /// The dispatcher. Does nothing without a loaded table.
    static void ClickEvent(std::string_view btn_name);
    /// Whether the list of `ad_type` holds the name; if so, reports it and runs `ADMethpd`.
    static bool checkButton(ADType ad_type, std::string_view btn_name);
    static bool checkButton(ADType ad_type, std::string_view btn_name,
                            const std::function<void()>& ADMethpd);

    /// Hooks up controls made since the listeners were built, 1 s of scaled time from now.
    static void RefreshBtnList();
    void RefreshBtnList_Con();

    /// Receives every report of the dispatcher; shows nothing on screen. Hands the text to
    /// `clickTipeWatcher` when one is set (debug tools and tests read the reports there).
    static void ShowClickTipe(std::string_view info);
    static std::function<void(std::string_view)> clickTipeWatcher;
    static void doNothing() {}

    // Read by tests and reports ----------------------------------------------------------------
    [[nodiscard]] const std::vector<platform::ComponentRef<platform::Button>>& allButtons() const {
        return _allButton;
    }
    [[nodiscard]] const std::vector<platform::ComponentRef<platform::Toggle>>& allToggles() const {
        return _allToggle;
    }

    void onCreated() override;
    void onDestroyed() override;
    /// Zeroes the placement, logs that it is ready, joins a QKADManager on the object and names
    /// it "QK_ADManager".
    void editorReset() override;

private:
    /// Whether the active scene is new; builds its listeners once it has loaded, polling every
    /// 0.5 s of scaled time until then.
    void isNewScene();
    void onSceneLoaded(const platform::Scene& scene);
    void CreateListener();
    /// Gives the control its dispatcher listener unless it already carries one.
    void hook(platform::Button& button);
    void hook(platform::Toggle& toggle);

    static void AdAddBtn(platform::Key key_1, platform::Key key_2, ADType adType,
                         std::string_view btn_name);
    static void AdRemoveBtn(platform::Key key_1, platform::Key key_2, std::string_view btn_name);

    std::optional<std::uint32_t> _thisScene;  ///< id of the scene the listeners were built for
    std::vector<platform::ComponentRef<platform::Button>> _allButton;
    std::vector<platform::ComponentRef<platform::Toggle>> _allToggle;
    /// Controls that carry a dispatcher listener (handles carry a generation: never reused).
    std::unordered_set<platform::ComponentHandle> hooked_;
};

}  // namespace ads
