/*
 * Forwards a component's requests to its owning object and that object's runtime, whose scheduler
 * runs the timed sequences and delayed calls. Except for setEnabled, these methods need the
 * component to be attached to an object.
 */
#include "platform/scene/component.hpp"

#include "platform/scene/runtime.hpp"

namespace platform {

Transform& Component::transform() const {
    return object_->transform();
}

Runtime& Component::runtime() const {
    return object_->runtime();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owning object there is no runtime to tell, so only the flag changes.
    if (object_) object_->runtime().componentEnabledChanged(*this);
}

SequenceHandle Component::startSequence(const char* name, Sequence sequence) {
    return runtime().scheduler_.start(*this, name, std::move(sequence));
}

void Component::stopAllSequences() {
    runtime().scheduler_.stop(*this);
}

void Component::invoke(std::string_view method, double seconds) {
    runtime().scheduler_.invokeLater(*this, method, seconds);
}

}  // namespace platform
