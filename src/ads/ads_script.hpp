#pragma once
// Entry points of ad networks that this game does not use. Scenes may still bind controls to
// them; each one does nothing, on purpose, so such a binding stays valid and harmless.

#include "platform/scene/component_class.hpp"

namespace ads {

class AdsScript : public platform::Component {
public:
    static void describe(platform::ClassBuilder<AdsScript>& c);

    void AdmobInter() {}
    void Heyzap() {}
    void StartApp() {}
    void Applovin() {}
    /// The engine maker's own ad network.
    void EngineAds() {}
};

}  // namespace ads
