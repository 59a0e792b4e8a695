#pragma once
// Everything a component class needs to describe itself: include this in a component's header.

#include "platform/core/object_ref.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/class_statics.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/field_codec.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/sequence.hpp"
#include "platform/scene/static_event.hpp"
#include "platform/scene/transform.hpp"
