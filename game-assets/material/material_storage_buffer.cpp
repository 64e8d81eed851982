#include "game-assets/material/material_storage_buffer.hpp"

#include <vector>

namespace kelvane_game_assets::material {

void create_material_storage_buffer(engine::ResMut<engine::Assets<engine::ShaderStorageBuffer>> buffers) {
    std::vector<std::byte> records(kMaterialStorageRecordCount * kMaterialStorageRecordBytes, std::byte{0});
    buffers.write().insert(kMaterialStorageBufferId, engine::ShaderStorageBuffer::from_bytes(std::move(records)));
}

}  // namespace kelvane_game_assets::material
