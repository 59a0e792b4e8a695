/*
 * Adds each compliance component type to the one global class registry. A new type needs its own
 * include and add line here before scene files and bindings can name it.
 */
#include "compliance/compliance_classes.hpp"

#include "compliance/anti_addiction.hpp"
#include "compliance/bad_word_test.hpp"
#include "compliance/email_manager.hpp"
#include "compliance/more_game_manager.hpp"
#include "compliance/play_video_icon.hpp"
#include "compliance/policy_manager.hpp"
#include "platform/scene/class_registry.hpp"

namespace compliance {

void registerComplianceClasses() {
    platform::ClassRegistry& registry = platform::ClassRegistry::global();
    registry.add<Anti_addiction>();
    registry.add<BadWordTest>();
    registry.add<EmailManager>();
    registry.add<MoreGameManager>();
    registry.add<PolicyManager>();
    registry.add<PlayVideoIcon>();
}

}  // namespace compliance
