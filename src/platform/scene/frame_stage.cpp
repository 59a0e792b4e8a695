/*
 * Keeps one factory pointer per stage in a single process-wide table, which is built on first use
 * and starts with nullptr in its entries.
 */
#include "platform/scene/frame_stage.hpp"

namespace platform {

namespace {
std::array<FrameStageFactory, kStageCount>& stageTable() {
    static std::array<FrameStageFactory, kStageCount> table{};
    return table;
}
}  // namespace

void registerFrameStage(Stage stage, FrameStageFactory factory) {
    stageTable()[static_cast<std::size_t>(stage)] = factory;
}

FrameStageFactory registeredFrameStage(Stage stage) {
    return stageTable()[static_cast<std::size_t>(stage)];
}

}  // namespace platform
