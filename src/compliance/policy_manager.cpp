/*
 * Gives the shared button entry its privacy-policy texts and exposes the answer and press methods
 * by name for the host and bindings.
 */
#include "compliance/policy_manager.hpp"
#include "platform/scene/field_codec.hpp"

namespace compliance {

// Entries hold this by reference, not by copy. Renaming the callback means changing it here and in
// describe.
const ServiceButtonTexts PolicyManager::kTexts{
    .objectName = "QK_PolicyManager",
    .registerMethod = "SetPolicy",
    .callbackName = "setPolicy",
    .pressMethod = "Policy",
    .caption = "隐私政策",
    .readyLine = "隐私政策检测器已就绪",
    .renamedLine = "隐私政策管理器名字已重置",
    .captionLine = "隐私政策按钮文案已重置为“隐私政策”",
};

void PolicyManager::describe(platform::ClassBuilder<PolicyManager>& c) {
    c.name("PolicyManager")
        .inherit<ServiceButtonEntry>()
        .method<&PolicyManager::setPolicy>("setPolicy")
        .method<&PolicyManager::Policy>("Policy");
}

}  // namespace compliance
