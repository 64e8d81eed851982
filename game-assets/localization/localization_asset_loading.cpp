#include "game-assets/localization/localization_asset_loading.hpp"

#include <limits>

#include <fmt/format.h>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"
#include "game-assets/localization/supported_locales.hpp"
#include "game-assets/source_document/path.hpp"
#include "game-assets/text_numbers/standard_number_syntax.hpp"
#include "game-data/stable_id/source_key.hpp"

namespace kelvane_game_assets::localization {

namespace {

using kelvane_fpk::archive::equals_ignore_ascii_case;
using kelvane_fpk::io::IoErrorKind;
using source_document::OrderedSourceDocument;
using source_document::OrderedSourceElement;
using source_document::OrderedSourceNode;
using text_numbers::parse_standard_f32;

constexpr std::size_t kMaxFormatArguments = 256;
constexpr float kPointsToPixels = 1.3333334f;

IoError invalid_data(std::string message) {
    return IoError{IoErrorKind::InvalidData, std::move(message), {}};
}

bool ends_in_white_space(std::string_view text) {
    return kelvane_fpk::text::white_space_length_before(text, text.size()) > 0;
}

std::optional<std::string_view> attribute_value(const OrderedSourceElement& element, std::string_view name) {
    if (const auto* value = element.attribute(name))
        return value->view();
    return std::nullopt;
}

std::optional<float> float_attribute(const OrderedSourceElement& element, std::string_view name) {
    const auto value = attribute_value(element, name);
    return value ? parse_standard_f32(*value) : std::nullopt;
}

std::optional<std::int16_t> i16_attribute(const OrderedSourceElement& element, std::string_view name) {
    const auto value = attribute_value(element, name);
    return value ? text_numbers::parse_standard_i16(*value) : std::nullopt;
}

std::optional<std::uint8_t> u8_attribute(const OrderedSourceElement& element, std::string_view name) {
    const auto value = attribute_value(element, name);
    return value ? text_numbers::parse_standard_u8(*value) : std::nullopt;
}

template <class T>
std::optional<T> first_present(std::optional<T> a, std::optional<T> b) {
    return a ? a : b;
}

// The node of one content element, before its children are walked.
LocalizedRichNode element_node(const OrderedSourceElement& element, std::optional<std::uint32_t> parent) {
    const std::string_view name = element.name.view();
    LocalizedRichNode node;
    node.parent = parent;
    node.kind = classify_localized_rich_element(name);

    for (const std::string_view image_name : {"image", "texture", "bgimg", "src"}) {
        if (const auto reference = attribute_value(element, image_name)) {
            if (!kelvane_fpk::text::trim_white_space(*reference).empty())
                node.image = localized_image_dds_path(*reference);
            break;
        }
    }
    if (const auto link = first_present(attribute_value(element, "link"), attribute_value(element, "href")))
        node.link = std::string(*link);

    node.width = first_present(float_attribute(element, "width"), float_attribute(element, "sw"));
    node.height = first_present(float_attribute(element, "height"), float_attribute(element, "sh"));
    if (const auto size = float_attribute(element, "size"))
        node.font_size = *size * kPointsToPixels;
    const auto padx = float_attribute(element, "padx");
    const auto pady = float_attribute(element, "pady");
    if (padx || pady)
        node.padding = std::array<float, 2>{padx.value_or(0.0f), pady.value_or(0.0f)};
    const auto sx = float_attribute(element, "sx");
    const auto sy = float_attribute(element, "sy");
    const auto sw = float_attribute(element, "sw");
    const auto sh = float_attribute(element, "sh");
    if (sx && sy && sw && sh)
        node.source_rect = std::array<float, 4>{*sx, *sy, *sw, *sh};
    const auto shadowx = i16_attribute(element, "shadowx");
    const auto shadowy = i16_attribute(element, "shadowy");
    if (shadowx || shadowy)
        node.shadow_offset = std::array<std::int16_t, 2>{shadowx.value_or(0), shadowy.value_or(0)};
    node.shadow_alpha = u8_attribute(element, "shadowa");
    const auto r = u8_attribute(element, "r");
    const auto g = u8_attribute(element, "g");
    const auto b = u8_attribute(element, "b");
    if (r && g && b)
        node.color = std::array<std::uint8_t, 4>{*r, *g, *b, u8_attribute(element, "a").value_or(255)};

    if (equals_ignore_ascii_case(name, "font")) {
        if (const auto font = attribute_value(element, "name")) {
            const std::string_view trimmed = kelvane_fpk::text::trim_white_space(*font);
            if (!trimmed.empty())
                node.font_name = std::string(trimmed);
        }
    }
    node.bold = equals_ignore_ascii_case(name, "b");
    node.italic = equals_ignore_ascii_case(name, "i");
    node.underline = equals_ignore_ascii_case(name, "u") || equals_ignore_ascii_case(name, "a");
    node.paragraph = equals_ignore_ascii_case(name, "p");
    return node;
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ascii_alphanumeric_or_underscore(char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_';
}

bool is_printf_flag_or_width(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '#' || c == '+' || c == '-' || c == '.' || c == 'h' || c == 'l';
}

// Length of the UTF-8 sequence that starts with `lead` (1 for ASCII and for stray continuation bytes).
std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

LocalizedArgumentKind conversion_kind(char conversion) {
    switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
            return LocalizedArgumentKind::Integer;
        case 'f':
        case 'g':
            return LocalizedArgumentKind::Float;
        default:
            return LocalizedArgumentKind::Text;
    }
}

}  // namespace

void append_localized_text_run(std::string& out, std::string_view run) {
    if (run.find_first_of("\t\n\r") == std::string_view::npos) {
        out.append(run);
        return;
    }
    std::size_t begin = 0;
    while (begin <= run.size()) {
        const std::size_t end = std::min(run.find('\n', begin), run.size());
        const std::string_view line = kelvane_fpk::text::trim_white_space(run.substr(begin, end - begin));
        begin = end + 1;
        if (line.empty())
            continue;
        if (!out.empty() && !ends_in_white_space(out))
            out.push_back(' ');
        out.append(line);
    }
}

LocalizedRichNodeKind classify_localized_rich_element(std::string_view name) {
    if (equals_ignore_ascii_case(name, "cell"))
        return LocalizedRichNodeKind::Cell;
    if (equals_ignore_ascii_case(name, "img") || equals_ignore_ascii_case(name, "image"))
        return LocalizedRichNodeKind::Image;
    if (equals_ignore_ascii_case(name, "p") || equals_ignore_ascii_case(name, "br") ||
        equals_ignore_ascii_case(name, "linebreak"))
        return LocalizedRichNodeKind::LineBreak;
    return LocalizedRichNodeKind::Inline;
}

std::string localized_image_dds_path(std::string_view reference) {
    std::string path(kelvane_fpk::text::trim_white_space(reference));
    for (char& c : path) {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (const std::size_t dot = path.rfind('.'); dot != std::string::npos)
        path.erase(dot);
    path += ".dds";
    return path;
}

tl::expected<std::vector<LocalizedMessagePiece>, IoError> parse_localized_message_pieces(std::string_view text) {
    std::vector<LocalizedMessagePiece> pieces;
    std::string pending;
    std::size_t placeholders = 0;
    const auto flush = [&] {
        if (!pending.empty())
            pieces.push_back({LocalizedMessagePiece::Literal{std::exchange(pending, {})}});
    };
    const auto placeholder = [&](LocalizedArgumentKind kind) -> tl::expected<void, IoError> {
        flush();
        if (placeholders == kMaxFormatArguments)
            return tl::unexpected(invalid_data("localized text contains more than 256 format arguments"));
        pieces.push_back({LocalizedMessagePiece::Argument{kind, static_cast<std::uint8_t>(placeholders)}});
        ++placeholders;
        return {};
    };

    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            pending.push_back(text[i]);
            ++i;
            continue;
        }
        if (i + 1 == text.size()) {
            pending.push_back('%');
            ++i;
            continue;
        }
        if (text[i + 1] == '%') {
            pending.push_back('%');
            i += 2;
            continue;
        }
        if (is_ascii_letter(text[i + 1])) {
            std::size_t j = i + 2;
            while (j < text.size() && is_ascii_alphanumeric_or_underscore(text[j]))
                ++j;
            if (j < text.size() && text[j] == '%') {
                if (auto added = placeholder(LocalizedArgumentKind::Text); !added)
                    return tl::unexpected(std::move(added.error()));
                i = j + 1;
                continue;
            }
        }
        std::size_t j = i + 1;
        while (j < text.size() && is_printf_flag_or_width(text[j]))
            ++j;
        if (j == text.size()) {
            pending.append(text.substr(i));
            break;
        }
        if (auto added = placeholder(conversion_kind(text[j])); !added)
            return tl::unexpected(std::move(added.error()));
        i = std::min(text.size(), j + utf8_sequence_length(static_cast<unsigned char>(text[j])));
    }
    flush();
    return pieces;
}

std::vector<MonthYearFormatPiece> parse_month_year_format(std::string_view format) {
    std::vector<MonthYearFormatPiece> pieces;
    std::string pending;
    bool quoted = false;
    const auto flush = [&] {
        if (!pending.empty())
            pieces.push_back({MonthYearFormatPiece::Literal{std::exchange(pending, {})}});
    };
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '\'') {
            quoted = !quoted;
            ++i;
        } else if (!quoted && (c == 'M' || c == 'y')) {
            flush();
            if (c == 'M')
                pieces.push_back({MonthYearFormatPiece::Month{}});
            else
                pieces.push_back({MonthYearFormatPiece::Year{}});
            while (i < format.size() && format[i] == c)
                ++i;
        } else {
            pending.push_back(c);
            ++i;
        }
    }
    flush();
    return pieces;
}

LocalizedTextStyle summarize_localized_text_style(std::span<const LocalizedRichNode> nodes) {
    LocalizedTextStyle style;
    for (const LocalizedRichNode& node : nodes) {
        if (!style.font_name && node.font_name)
            style.font_name = node.font_name;
        if (!style.font_size && node.font_size)
            style.font_size = node.font_size;
        if (!style.shadow_offset && node.shadow_offset)
            style.shadow_offset = node.shadow_offset;
        if (!style.shadow_alpha && node.shadow_alpha)
            style.shadow_alpha = node.shadow_alpha;
        if (!style.color && node.color)
            style.color = node.color;
        style.bold = style.bold || node.bold;
    }

    // Cells before the image cell (all cells when none has an image) place the image and the text.
    std::optional<float> width_in_effect;
    std::optional<float> last_cell_width;
    for (const LocalizedRichNode& node : nodes) {
        if (node.kind != LocalizedRichNodeKind::Cell)
            continue;
        if (node.image && !kelvane_fpk::text::trim_white_space(*node.image).empty()) {
            style.cell_image = node.image;
            style.cell_image_offset = {last_cell_width.value_or(0.0f), 0.0f};
            style.cell_image_size = {node.width.value_or(0.0f), node.height.value_or(0.0f)};
            break;
        }
        if (node.width) {
            width_in_effect = node.width;
            last_cell_width = node.width;
        }
        if (node.padding)
            style.text_offset =
                std::array<float, 2>{(*node.padding)[0] + width_in_effect.value_or(0.0f), (*node.padding)[1]};
    }
    return style;
}

tl::expected<void, IoError> parse_localized_rich_content(std::span<const OrderedSourceNode> nodes,
                                                         LocalizedEntryBuilder& builder,
                                                         std::optional<std::uint32_t> parent) {
    for (const OrderedSourceNode& child : nodes) {
        if (const auto* run = child.as_text()) {
            append_localized_text_run(builder.text, run->view());
            std::string node_text;
            append_localized_text_run(node_text, run->view());
            if (node_text.empty())
                continue;
            if (ends_in_white_space(run->view()) && !ends_in_white_space(node_text))
                node_text.push_back(' ');
            LocalizedRichNode node;
            node.text = std::move(node_text);
            node.parent = parent;
            node.kind = LocalizedRichNodeKind::Inline;
            builder.rich_nodes.push_back(std::move(node));
        } else if (const auto* element = child.as_element()) {
            if (builder.rich_nodes.size() > std::numeric_limits<std::uint32_t>::max())
                return tl::unexpected(invalid_data("localized rich content contains more than u32::MAX nodes"));
            const auto index = static_cast<std::uint32_t>(builder.rich_nodes.size());
            LocalizedRichNode node = element_node(*element, parent);
            if (node.kind == LocalizedRichNodeKind::LineBreak) {
                builder.text.push_back('\n');
                if (node.paragraph)
                    builder.text.push_back('\n');
            }
            builder.rich_nodes.push_back(std::move(node));
            if (auto nested = parse_localized_rich_content(element->children, builder, index); !nested)
                return nested;
        }
    }
    return {};
}

tl::expected<void, IoError> collect_localized_entries(const OrderedSourceDocument& document,
                                                      const OrderedSourceElement& element,
                                                      std::vector<LocalizedEntry>& entries) {
    if (!equals_ignore_ascii_case(element.name.view(), "LOC_STRING")) {
        for (const OrderedSourceElement& child : element.child_elements())
            if (auto collected = collect_localized_entries(document, child, entries); !collected)
                return collected;
        return {};
    }

    const auto* id = element.attribute("_locID");
    const std::string_view source_key = id ? kelvane_fpk::text::trim_white_space(id->view()) : std::string_view();
    if (source_key.empty())
        return tl::unexpected(invalid_data(fmt::format("{} contains LOC_STRING without _locID", document.path)));

    LocalizedEntryBuilder builder{std::string(source_key), {}, {}};
    if (auto content = parse_localized_rich_content(element.children, builder, std::nullopt); !content)
        return content;
    auto pieces = parse_localized_message_pieces(builder.text);
    if (!pieces)
        return tl::unexpected(std::move(pieces.error()));

    LocalizedEntry entry;
    entry.style = summarize_localized_text_style(builder.rich_nodes);
    entry.key = kelvane_game_data::stable_id::stable_id_from_source_key(builder.source_key);
    entry.source_key = std::move(builder.source_key);
    entry.text = std::move(builder.text);
    entry.message_pieces = std::move(*pieces);
    entry.rich_nodes = std::move(builder.rich_nodes);
    entries.push_back(std::move(entry));
    return {};
}

tl::expected<void, IoError> collect_localization_document(LocalizationCatalogues& catalogues,
                                                          const OrderedSourceDocument& document) {
    const auto locale = locale_from_localization_path(document.path);
    if (!locale)
        return tl::unexpected(
            invalid_data(fmt::format("localization path {} has no recognized locale", document.path)));
    auto& entries_by_key = catalogues[*locale];

    std::vector<LocalizedEntry> entries;
    for (const OrderedSourceElement& child : document.root.child_elements())
        if (auto collected = collect_localized_entries(document, child, entries); !collected)
            return collected;
    for (LocalizedEntry& entry : entries) {
        const StableId key = entry.key;
        entries_by_key.insert_or_assign(key, std::move(entry));
    }
    return {};
}

std::vector<std::pair<std::string, LocalizationAsset>> build_localization_assets(LocalizationCatalogues catalogues) {
    std::vector<std::pair<std::string, LocalizationAsset>> assets;
    for (auto& [locale, entries_by_key] : catalogues) {
        LocalizationAsset asset;
        asset.locale = locale;
        asset.entries.reserve(entries_by_key.size());
        for (auto& [key, entry] : entries_by_key)
            asset.entries.push_back(std::move(entry));
        for (const LocalizedEntry& entry : asset.entries) {
            if (equals_ignore_ascii_case(entry.source_key, "locale:month_year")) {
                asset.month_year_format = parse_month_year_format(entry.text);
                break;
            }
        }
        assets.emplace_back(locale, std::move(asset));
    }
    return assets;
}

tl::expected<LocalizationAsset, engine::AssetLoaderError> LocalizationAssetLoader::load(
    engine::Reader& reader, const engine::NoSettings&, engine::LoadContext& context) const {
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(engine::AssetLoaderError{bytes.error().text()});
    const std::string path = source_document::normalize_relative_source_path(context.path().path());
    auto document = source_document::parse_source_document(path, *bytes);
    if (!document)
        return tl::unexpected(engine::AssetLoaderError{document.error().display()});

    LocalizationCatalogues catalogues;
    if (auto collected = collect_localization_document(catalogues, *document); !collected)
        return tl::unexpected(engine::AssetLoaderError{collected.error().message});
    for (auto& [locale, asset] : build_localization_assets(std::move(catalogues)))
        if (equals_ignore_ascii_case(locale, kEnglishLocale))
            return std::move(asset);
    return tl::unexpected(engine::AssetLoaderError{"source document contains no English localization"});
}

}  // namespace kelvane_game_assets::localization
