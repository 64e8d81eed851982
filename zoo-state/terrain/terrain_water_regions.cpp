#include "zoo-state/terrain/terrain_water_regions.hpp"

#include <bit>

#include "zoo-state/hashing/siphash13.hpp"

namespace kelvane_zoo_state::terrain {

std::optional<TerrainWaterRegionComponents> get_terrain_water_region_components(const TerrainWaterRegionQuery& query,
                                                                                engine::Entity region) {
    auto item = query.get(region);
    if (!item)
        return std::nullopt;
    auto [entity, source, edit] = *item;
    if (source == nullptr && edit == nullptr)
        return std::nullopt;
    return TerrainWaterRegionComponents{source, edit};
}

engine::AssetId<TerrainAsset> terrain_water_region_asset(const TerrainWaterRegionComponents& components) {
    if (components.edit != nullptr)
        return components.edit->terrain_asset.id();
    if (components.source == nullptr)
        engine::fatal("region has a source or an edit");
    return components.source->terrain_asset.id();
}

std::optional<engine::Entity> resolve_water_membership_region(const TerrainWaterRegionQuery& query,
                                                              engine::AssetId<TerrainAsset> terrain_asset,
                                                              const TerrainVertexWaterMembership& membership) {
    using Tag = TerrainVertexWaterMembership::Tag;
    switch (membership.tag) {
        case Tag::AuthoredBody:
            for (auto [entity, source, edit] : query)
                if (source != nullptr && source->terrain_asset.id() == terrain_asset && source->body == membership.body)
                    return entity;
            return std::nullopt;
        case Tag::Region: {
            engine::Entity region = engine::Entity::from_bits(membership.region);
            auto components = get_terrain_water_region_components(query, region);
            if (!components || terrain_water_region_asset(*components) != terrain_asset)
                return std::nullopt;
            return region;
        }
        case Tag::InvalidBody:
        case Tag::NoBody:
            break;
    }
    return std::nullopt;
}

std::optional<float> terrain_water_region_surface_height(const TerrainWaterRegionComponents& components,
                                                         const TerrainAsset& asset) {
    if (components.edit != nullptr)
        return components.edit->surface_height_m;
    if (components.source == nullptr || components.source->body >= asset.water_bodies.size())
        return std::nullopt;
    return asset.node_min_height + asset.water_bodies[components.source->body].surface_height;
}

const TerrainSurfaceMaterial* terrain_water_region_surface_material(const TerrainWaterRegionComponents& components,
                                                                    const TerrainAsset& asset) {
    const auto& materials = asset.surface_materials;
    if (components.edit != nullptr)
        return components.edit->material < materials.size() ? &materials[components.edit->material] : nullptr;
    if (components.source == nullptr || components.source->body >= asset.water_bodies.size())
        return nullptr;
    std::uint32_t material = asset.water_bodies[components.source->body].material;
    if (material < materials.size())
        return &materials[material];
    return materials.empty() ? nullptr : &materials.front();
}

std::uint64_t fingerprint_water_regions_of_source(const TerrainWaterRegionQuery& query,
                                                  engine::AssetId<TerrainAsset> terrain_asset) {
    std::uint64_t fingerprint = 0;
    for (auto [entity, source, edit] : query) {
        TerrainWaterRegionComponents components{source, edit};
        if (terrain_water_region_asset(components) != terrain_asset)
            continue;
        hashing::SipHasher13 hasher(0, 0);
        hasher.write_u64_le(entity.to_bits());
        if (source != nullptr) {
            hasher.write_u64_le(1);
            hasher.write_u64_le(source->body);
        } else {
            hasher.write_u64_le(0);
        }
        if (edit != nullptr) {
            hasher.write_u64_le(edit->material);
            hasher.write_u32_le(std::bit_cast<std::uint32_t>(edit->surface_height_m));
            hasher.write_u32_le(std::bit_cast<std::uint32_t>(edit->auxiliary_value));
            std::uint8_t flag = edit->auxiliary_flag;
            hasher.write({&flag, 1});
        }
        // Summed, so the order the regions are visited in does not matter.
        fingerprint += hasher.finish();
    }
    return fingerprint;
}

}  // namespace kelvane_zoo_state::terrain
