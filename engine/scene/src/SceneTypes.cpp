// The data-file fields of the scene library's own types.
#include "eng/scene/FieldCodec.h"
#include "eng/scene/Transform.h"

namespace eng {

void Transform::Describe(StructBuilder<Transform>& t)
{
    t.Property<glm::vec3>("position", [](Transform& tr, glm::vec3 v) { tr.SetLocalPosition(v); });
    t.Property<glm::vec3>("rotation", [](Transform& tr, glm::vec3 v) { tr.SetLocalEulerAngles(v); });
    t.Property<glm::vec3>("scale", [](Transform& tr, glm::vec3 v) { tr.SetLocalScale(v); });
}

}  // namespace eng
