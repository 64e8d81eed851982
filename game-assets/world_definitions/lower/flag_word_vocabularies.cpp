#include "game-assets/world_definitions/lower/flag_word_vocabularies.hpp"

#include <array>

#include "game-assets/world_definitions/lower/source_text_parsers_and_word_tables.hpp"

namespace kelvane_game_assets::world_definitions::lower {

namespace {

// The bit of the word's position in the table.
template <std::size_t N>
std::optional<std::uint64_t> positional_bit(std::string_view word, const std::array<std::string_view, N>& words) {
    for (std::size_t bit = 0; bit < N; ++bit)
        if (word == words[bit])
            return std::uint64_t{1} << bit;
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> immersive_mode_action_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 11> kWords = {"moveforward", "moveback", "strafeleft", "straferight",
                                                                "look",        "primary",  "secondary",  "confirm",
                                                                "cancel",      "zoom",     "rotate"};
    return positional_bit(word, kWords);
}

std::optional<std::uint64_t> immersive_mode_flag_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 4> kWords = {"pausesimulation", "hidehud", "locksubject",
                                                               "returncameraonexit"};
    return positional_bit(word, kWords);
}

std::optional<std::uint64_t> catalogue_filter_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 7> kWords = {
        "purchasable", "buildable", "adoptable", "hireable", "expansion", "modded", "hiddenuntilunlocked"};
    return positional_bit(word, kWords);
}

std::optional<std::uint64_t> fence_traversal_block_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 6> kWords = {"guest", "staff", "animal", "vehicle", "air", "water"};
    return positional_bit(word, kWords);
}

std::optional<std::uint64_t> rampage_state_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 3> kWords = {"escaped", "rampaging", "contained"};
    return positional_bit(word, kWords);
}

std::optional<std::uint64_t> staff_job_capability_bit(std::string_view word) {
    const auto job = parse_staff_job(word);
    if (!job)
        return std::nullopt;
    return std::uint64_t{1} << *job;
}

std::optional<std::uint64_t> object_tag_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 14> kWords = {
        "animalusable", "guestusable",      "staffonly", "indoor",    "outdoor",      "waterplaceable", "wallplaceable",
        "pathrequired", "donationacceptor", "viewable",  "deletable", "saverelevant", "waterboundary",  "animalwaste"};
    return positional_bit(word, kWords);
}

std::optional<std::uint64_t> object_affordance_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 16> kWords = {
        "eat",   "drink", "rest",   "play",  "shelter", "view",  "buy",       "donate",
        "learn", "clean", "repair", "treat", "train",   "board", "disembark", "operate"};
    return positional_bit(word, kWords);
}

std::optional<std::uint64_t> placement_constraint_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 7> kWords = {"requirepath",        "requirehabitat", "requirewater",
                                                               "requireland",        "requirewall",    "requireflat",
                                                               "allowoverlapscenery"};
    return positional_bit(word, kWords);
}

std::optional<std::uint64_t> footprint_cell_bit(std::string_view word) {
    static constexpr std::array<std::string_view, 5> kWords = {"occupied", "walkable", "entrance", "water",
                                                               "foundationrequired"};
    return positional_bit(word, kWords);
}

}  // namespace kelvane_game_assets::world_definitions::lower
