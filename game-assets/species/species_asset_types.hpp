// A classic species as an asset: its lowered definition and the model-description documents its actor manifests
// named.
#pragma once

#include <string>
#include <vector>

#include "game-assets/species/species_document_lowering.hpp"
#include "game-data/stable_id/stable_id.hpp"

namespace kelvane_game_assets::species {

struct SpeciesActorManifestPath {
    // The model-description document's path as stored in the parsed document, letter case kept.
    std::string path;
    // `stable_id_from_name` of the document's lookup key.
    kelvane_game_data::stable_id::StableId id;

    friend bool operator==(const SpeciesActorManifestPath&, const SpeciesActorManifestPath&) = default;
};

struct SpeciesAsset {
    LoweredSpeciesDefinition species;
    // Sorted by `id`, ids unique.
    std::vector<SpeciesActorManifestPath> actor_manifest_paths;
};

}  // namespace kelvane_game_assets::species
