#version 450
// Standard material, vertex stage of skinned meshes: each vertex is placed by the weighted sum of up to four
// joint matrices (joint global transform times inverse bind matrix, already in world space), then passed on as
// the unskinned stage does. Joint indices past the skin's joints are clamped to its last joint.

layout(set = 0, binding = 0) uniform View {
    mat4 clip_from_world;
    vec4 camera_position;
    vec4 ambient;
    uvec4 light_counts;
    vec4 directional[8];
    vec4 point[32];
} view;

layout(set = 2, binding = 0) readonly buffer Joints {
    mat4 matrices[];
} joints;

layout(push_constant) uniform Draw {
    mat4 world_from_local;
    vec4 normal_matrix[3];
    uint vertex_flags;
    uint first_joint;
    uint joint_count;
} draw;

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 5) in vec4 in_color;
layout(location = 6) in vec4 in_joint_weights;
layout(location = 7) in uvec4 in_joint_indices;

layout(location = 0) out vec3 out_world_position;
layout(location = 1) out vec3 out_world_normal;
layout(location = 2) out vec2 out_uv;
layout(location = 3) out vec4 out_color;

mat4 joint(uint index) {
    return joints.matrices[draw.first_joint + min(index, draw.joint_count - 1u)];
}

void main() {
    mat4 skin = in_joint_weights.x * joint(in_joint_indices.x) + in_joint_weights.y * joint(in_joint_indices.y) +
                in_joint_weights.z * joint(in_joint_indices.z) + in_joint_weights.w * joint(in_joint_indices.w);
    vec4 world = skin * vec4(in_position, 1.0);
    mat3 linear = mat3(skin);
    // A degenerate skin (all weights zero) keeps the normal as it is rather than making it not a number.
    mat3 normal_matrix = abs(determinant(linear)) > 1e-12 ? transpose(inverse(linear)) : mat3(1.0);
    out_world_position = world.xyz;
    out_world_normal = normal_matrix * in_normal;
    out_uv = in_uv;
    out_color = in_color;
    gl_Position = view.clip_from_world * world;
    gl_PointSize = 1.0;
}
