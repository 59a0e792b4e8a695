/*
 * Supplies the texts and bound method names for the more-games entry; the shared base class does
 * the work with them.
 */
#include "compliance/more_game_manager.hpp"
#include "platform/scene/field_codec.hpp"

namespace compliance {

// The base keeps a reference to this object, so it needs static lifetime. callbackName must match
// the name bound in describe.
const ServiceButtonTexts MoreGameManager::kTexts{
    .objectName = "QK_MoreGameManager",
    .registerMethod = "SetMoreGame",
    .callbackName = "setMoreGame",
    .pressMethod = "MoreGame",
    .caption = "更多精彩",
    .readyLine = "更多精彩检测器已就绪",
    .renamedLine = "更多精彩管理器名字已重置",
    .captionLine = "更多精彩按钮文案已重置为“更多精彩”",
};

void MoreGameManager::describe(platform::ClassBuilder<MoreGameManager>& c) {
    c.name("MoreGameManager")
        .inherit<ServiceButtonEntry>()
        .method<&MoreGameManager::setMoreGame>("setMoreGame")
        .method<&MoreGameManager::MoreGame>("MoreGame");
}

}  // namespace compliance
