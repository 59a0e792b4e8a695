#pragma once
// Hides a loading picture 3 s (scaled) after each showing. The countdown belongs to the
// component's object: hiding the picture earlier ends it, and the next showing starts afresh.

#include "platform/scene/component_class.hpp"

namespace game {

class LoadingImageContraller : public platform::Component {
public:
    platform::ObjectRef ThisSelf;  ///< the object to hide, normally the picture carrying this

    static void describe(platform::ClassBuilder<LoadingImageContraller>& c);
    void onEnabled() override;

private:
    platform::Sequence Countdown();
};

}  // namespace game
