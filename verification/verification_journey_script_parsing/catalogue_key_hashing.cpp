#include "verification/verification_journey_script_parsing/catalogue_key_hashing.hpp"

namespace kelvane_verification::verification_journey_script_parsing {

CatalogueKey catalogue_key_from_text(std::string_view key) {
    return CatalogueKey{kelvane_game_data::stable_id::stable_id_from_source_key(key).bytes};
}

}  // namespace kelvane_verification::verification_journey_script_parsing
