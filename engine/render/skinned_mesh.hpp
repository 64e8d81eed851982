// Skinning: a mesh whose vertices follow joints. Each vertex names up to four joints (JOINT_INDEX, indices into
// the skin's joint list) with weights (JOINT_WEIGHT); the renderer places it by the joints' global transforms
// times their inverse bind matrices, which it works out and uploads every frame. The entity's own transform does
// not move a skinned mesh (the joints do), though it still decides draw order.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ecs/entity.hpp"

namespace engine {

// On an entity drawing a skinned mesh: the joint entities and their inverse bind matrices, in the skin's order.
// A joint without an inverse bind matrix uses the identity. The mesh is not drawn while a joint entity is missing
// or has no GlobalTransform.
struct SkinnedMesh {
    std::vector<Entity> joints;
    std::vector<glm::mat4> inverse_bind_matrices;
};

}  // namespace engine
