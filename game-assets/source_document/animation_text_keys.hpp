// The text keys of classic animations: short texts placed at a time in an animation that ask the game to play a
// sound, run a particle system, attach an object, start another animation and so on. A key text holds commands
// separated by unquoted commas; each becomes a typed command or is dropped. Text-key documents ("txtkeys") list
// keys with their frame, time or percentage. Everything here is pure and may run on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "game-assets/source_document/source_document.hpp"

namespace kelvane_game_assets::source_document {

enum class SplashSource : std::uint8_t { Runspr, Runspl, Runsns, Splash };

// The actions of a text-key command, one type per variant of `AnimationTextAction`.
namespace animation_text_actions {

struct Snd {
    std::string name;
    bool terrain = false;
    bool looping = false;
    bool updatepos = false;
    friend bool operator==(const Snd&, const Snd&) = default;
};
struct Runps {
    std::string name;
    bool userot = false;
    bool usezrot = false;
    std::optional<float> scale;
    friend bool operator==(const Runps&, const Runps&) = default;
};
struct Splash {
    SplashSource source = SplashSource::Splash;
    std::optional<std::string> name;
    std::optional<float> strength;
    friend bool operator==(const Splash&, const Splash&) = default;
};
struct AttachObject {
    friend bool operator==(const AttachObject&, const AttachObject&) = default;
};
struct Attach {
    std::string name;
    friend bool operator==(const Attach&, const Attach&) = default;
};
struct DetachObject {
    friend bool operator==(const DetachObject&, const DetachObject&) = default;
};
struct SpawnObject {
    friend bool operator==(const SpawnObject&, const SpawnObject&) = default;
};
struct Create {
    std::string text;
    friend bool operator==(const Create&, const Create&) = default;
};
struct Destroy {
    std::string text;
    friend bool operator==(const Destroy&, const Destroy&) = default;
};
struct Anim {
    std::string name;
    std::optional<float> blend;
    bool advance_cur_t = false;
    bool bang = false;
    friend bool operator==(const Anim&, const Anim&) = default;
};
struct Enabled {
    bool enabled = false;
    friend bool operator==(const Enabled&, const Enabled&) = default;
};
struct Exit {
    friend bool operator==(const Exit&, const Exit&) = default;
};
struct Gf {
    std::int32_t value = 0;
    friend bool operator==(const Gf&, const Gf&) = default;
};
struct DcEnabled {
    bool enabled = false;
    friend bool operator==(const DcEnabled&, const DcEnabled&) = default;
};
struct DcGoto {
    std::int32_t value = 0;
    friend bool operator==(const DcGoto&, const DcGoto&) = default;
};
struct Ai {
    std::string text;
    friend bool operator==(const Ai&, const Ai&) = default;
};
struct As {
    std::int32_t first = 0;
    std::int32_t second = 0;
    friend bool operator==(const As&, const As&) = default;
};
struct Whap {
    std::int32_t first = 0;
    std::int32_t second = 0;
    friend bool operator==(const Whap&, const Whap&) = default;
};
struct Runpeff {
    std::string name;
    bool attach = false;
    bool stop = false;
    bool nocull = false;
    std::optional<float> water;
    friend bool operator==(const Runpeff&, const Runpeff&) = default;
};
struct Attachps {
    std::string name;
    bool userot = false;
    std::optional<float> scale;
    friend bool operator==(const Attachps&, const Attachps&) = default;
};
struct Detachps {
    std::string name;
    friend bool operator==(const Detachps&, const Detachps&) = default;
};
struct Kill {
    friend bool operator==(const Kill&, const Kill&) = default;
};
struct TapTrans {
    std::string name;
    friend bool operator==(const TapTrans&, const TapTrans&) = default;
};
struct CreateOverride {
    std::string name;
    friend bool operator==(const CreateOverride&, const CreateOverride&) = default;
};
struct Marker {
    std::string word;
    friend bool operator==(const Marker&, const Marker&) = default;
};
struct Start {
    std::string name;
    std::string ar;
    std::string at;
    std::string front;
    bool looped = false;
    friend bool operator==(const Start&, const Start&) = default;
};
// A text of several words without a keyword; animation readers refuse keys that hold one.
struct Unlowered {
    std::string text;
    friend bool operator==(const Unlowered&, const Unlowered&) = default;
};

}  // namespace animation_text_actions

// The 27 actions in their declaration order (the variant index is the action's number).
using AnimationTextAction =
    std::variant<animation_text_actions::Snd, animation_text_actions::Runps, animation_text_actions::Splash,
                 animation_text_actions::AttachObject, animation_text_actions::Attach,
                 animation_text_actions::DetachObject, animation_text_actions::SpawnObject,
                 animation_text_actions::Create, animation_text_actions::Destroy, animation_text_actions::Anim,
                 animation_text_actions::Enabled, animation_text_actions::Exit, animation_text_actions::Gf,
                 animation_text_actions::DcEnabled, animation_text_actions::DcGoto, animation_text_actions::Ai,
                 animation_text_actions::As, animation_text_actions::Whap, animation_text_actions::Runpeff,
                 animation_text_actions::Attachps, animation_text_actions::Detachps, animation_text_actions::Kill,
                 animation_text_actions::TapTrans, animation_text_actions::CreateOverride,
                 animation_text_actions::Marker, animation_text_actions::Start, animation_text_actions::Unlowered>;

struct AnimationTextCommand {
    // The trimmed text between a leading "{" and the next "}".
    std::optional<std::string> qualifier;
    AnimationTextAction action;

    friend bool operator==(const AnimationTextCommand&, const AnimationTextCommand&) = default;
};

// One text key; a list of keys keeps the order in which they were read.
struct AnimationTextKey {
    std::string text;
    std::vector<AnimationTextCommand> commands;
    std::optional<float> frame;
    std::optional<float> time;
    std::optional<float> percent;

    friend bool operator==(const AnimationTextKey&, const AnimationTextKey&) = default;
};

// --- Commands ------------------------------------------------------------------------------------------------

// One command text (a trimmed comma piece) as a command; none when the piece is dropped.
std::optional<AnimationTextCommand> parse_animation_text_command(std::string_view piece);

// The trimmed text's first token, or the text between a leading quote and the next same quote (untrimmed; empty
// without a closing quote).
std::string first_text_argument(std::string_view text);

// The number of the first token "name=value" with a valid value, else of the token after the first token "name";
// names compared without regard to ASCII case.
std::optional<float> find_named_float_parameter(std::string_view text, std::string_view name);

// The token after the first token equal to the flag (ASCII case-insensitive).
std::optional<std::string> option_value_after_flag(std::string_view text, std::string_view flag);

// --- Keys and key documents ----------------------------------------------------------------------------------

// The text split at commas outside single or double quotes, each piece trimmed; never empty.
std::vector<std::string> split_unquoted_commas(std::string_view text);

// The commands of every piece of a key text, dropped pieces left out.
std::vector<AnimationTextCommand> animation_text_key_commands(std::string_view text);

// A key of a binary animation at the given time; none for the texts "end" and "start" (any case).
std::optional<AnimationTextKey> animation_text_key_at_time(std::string_view text, float time);

// The keys of a text-key document in document order. Files whose first four bytes read 1 or 2 (little-endian)
// are binary key files and give no keys.
tl::expected<std::vector<AnimationTextKey>, SourceDocumentError> read_animation_text_key_document(
    std::string_view asset_path, std::span<const std::byte> bytes);

// Appends the element's own key when it is named "key" (any case), then those of its child elements in order.
void collect_animation_text_key_elements(const OrderedSourceElement& element, std::vector<AnimationTextKey>& keys);

}  // namespace kelvane_game_assets::source_document
