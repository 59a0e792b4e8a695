/*
 * Resets a transform in place for the editor resets: position and rotation are world values, so a
 * moved parent does not shift the result.
 */
#include "ads/qk_kuo_zhan.hpp"

namespace ads {

void QK_KuoZhan::describe(platform::ClassBuilder<QK_KuoZhan>& c) {
    c.name("QK_KuoZhan").staticMethod<&QK_KuoZhan::Zero>("Zero");
}

platform::Transform& QK_KuoZhan::Zero(platform::Transform& t_transform) {
    t_transform.setPosition(glm::vec3(0.0f));
    t_transform.setEulerAngles(glm::vec3(0.0f));
    t_transform.setLocalScale(glm::vec3(1.0f));
    return t_transform;
}

}  // namespace ads
