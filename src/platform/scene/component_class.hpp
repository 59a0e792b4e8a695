#pragma once
// Everything a component's header needs: include this there. The file that defines the class's
// describe function with fields includes field_codec.hpp as well (the whole JSON library comes
// with it, so component headers leave it out).

#include "platform/core/easing_curve.hpp"
#include "platform/scene/binding.hpp"
#include "platform/scene/class_registry.hpp"
#include "platform/scene/class_statics.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/field_types.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/scene/scene_object.hpp"
#include "platform/scene/sequence.hpp"
#include "platform/scene/static_event.hpp"
#include "platform/scene/transform.hpp"
