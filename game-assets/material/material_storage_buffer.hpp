// The one storage buffer of material records that the model render fills and the renderer keeps on the device,
// created empty at start-up under a fixed id so that every system reaches it without a handle.
#pragma once

#include <cstddef>

#include "engine/asset/asset_id.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/system.hpp"
#include "engine/render/storage_buffer.hpp"

namespace kelvane_game_assets::material {

inline constexpr engine::AssetId<engine::ShaderStorageBuffer> kMaterialStorageBufferId =
    engine::AssetId<engine::ShaderStorageBuffer>::uuid(0x3cc37db8d77440c4, 0x80dc790933570ae3);
inline constexpr std::size_t kMaterialStorageRecordCount = 32;
inline constexpr std::size_t kMaterialStorageRecordBytes = 416;

// Stores 32 zeroed records (13,312 bytes) under `kMaterialStorageBufferId` with the default storage buffer
// description, replacing a buffer already stored there.
void create_material_storage_buffer(engine::ResMut<engine::Assets<engine::ShaderStorageBuffer>> buffers);

}  // namespace kelvane_game_assets::material
