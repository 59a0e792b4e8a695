#pragma once
// Everything a component class needs to describe itself: include this in a component's header.

#include "platform/class_registry.hpp"
#include "platform/component.hpp"
#include "platform/field_codec.hpp"
#include "platform/object_ref.hpp"
#include "platform/scene_object.hpp"
#include "platform/sequence.hpp"
#include "platform/static_event.hpp"
#include "platform/transform.hpp"
