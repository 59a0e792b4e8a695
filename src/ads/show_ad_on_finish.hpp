#pragma once
// Asks for the finish ad each time it becomes enabled: a panel carrying it asks on every showing.

#include "platform/scene/component_class.hpp"

namespace ads {

class ShowADOnFinish : public platform::Component {
public:
    static void describe(platform::ClassBuilder<ShowADOnFinish>& c);
    void onEnabled() override;
};

}  // namespace ads
