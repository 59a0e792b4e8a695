#include "platform/scene/component.hpp"

#include "platform/scene/runtime.hpp"

namespace platform {

Transform& Component::transform() const { return object_->transform(); }

Runtime& Component::runtime() const { return object_->runtime(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->runtime().componentEnabledChanged(*this);
}

SequenceHandle Component::startSequence(const char* name, Sequence sequence) {
    return runtime().startSequence(*this, name, std::move(sequence));
}

void Component::stopAllSequences() { runtime().stopSequences(*this); }

void Component::invoke(std::string_view method, double seconds) {
    runtime().invokeLater(*this, method, seconds);
}

}  // namespace platform
