#include "fpk/text/xml_like_document_syntax.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <expat.h>

#include "fpk/archive/archive_path_key.hpp"
#include "fpk/text/unicode_text.hpp"

namespace kelvane_fpk::text {

namespace {

constexpr std::string_view kPrefixUrn = "urn:kelvane:tqxml-prefix:";
constexpr std::string_view kDuplicateSuffix = "__duplicate";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNone = std::string_view::npos;

// What a '<' opens, tested in this order; any other '<' opens a start tag.
enum class Construct { Comment, CharacterData, ProcessingInstruction, Declaration, EndTag, StartTag };

Construct construct_at(std::string_view text, std::size_t lt) {
    const std::string_view rest = text.substr(lt);
    if (rest.starts_with("<!--"))
        return Construct::Comment;
    if (rest.starts_with("<![CDATA["))
        return Construct::CharacterData;
    if (rest.starts_with("<?"))
        return Construct::ProcessingInstruction;
    if (rest.starts_with("<!"))
        return Construct::Declaration;
    if (rest.starts_with("</"))
        return Construct::EndTag;
    return Construct::StartTag;
}

std::string_view terminator_of(Construct construct) {
    switch (construct) {
        case Construct::Comment:
            return "-->";
        case Construct::CharacterData:
            return "]]>";
        case Construct::ProcessingInstruction:
            return "?>";
        default:
            return ">";
    }
}

bool is_passed_through(Construct construct) {
    return construct == Construct::Comment || construct == Construct::CharacterData ||
           construct == Construct::ProcessingInstruction || construct == Construct::Declaration;
}

// Just after the first `terminator` searched from `from`, or the end of the text when there is none.
std::size_t end_through(std::string_view text, std::size_t from, std::string_view terminator) {
    const std::size_t found = text.find(terminator, from);
    return found == kNone ? text.size() : found + terminator.size();
}

// Just after the '>' that closes the tag opened at `lt`, skipping '>' inside quoted runs; nothing when unclosed.
std::optional<std::size_t> find_tag_end(std::string_view text, std::size_t lt) {
    char quote = 0;
    for (std::size_t i = lt + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::nullopt;
}

// End of a tag name starting at `from`: the first white space, '/' or '>', or the end of the text.
std::size_t tag_name_end(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '/' || text[i] == '>' || white_space_length_at(text, i) != 0)
            return i;
    }
    return text.size();
}

struct Attribute {
    std::string_view name;
    std::optional<std::string_view> value;
};

// Reads one attribute from the front of `rest` and leaves `rest` after it. Nothing when only white space is left
// or when the text starts with '=' (the caller then drops the rest of the tag's attributes).
std::optional<Attribute> next_attribute(std::string_view& rest) {
    std::string_view s = trim_white_space_start(rest);
    if (s.empty())
        return std::nullopt;
    std::size_t name_end = 0;
    while (name_end < s.size() && s[name_end] != '=' && white_space_length_at(s, name_end) == 0)
        ++name_end;
    if (name_end == 0)
        return std::nullopt;
    Attribute attribute{s.substr(0, name_end), std::nullopt};
    s = trim_white_space_start(s.substr(name_end));
    if (s.empty() || s[0] != '=') {
        rest = s;
        return attribute;
    }
    s = trim_white_space_start(s.substr(1));
    if (!s.empty() && s[0] == '=')
        s = trim_white_space_start(s.substr(1));
    if (s.empty()) {
        attribute.value = std::string_view();
        rest = s;
        return attribute;
    }
    if (s[0] == '"' || s[0] == '\'') {
        const std::size_t close = s.find(s[0], 1);
        if (close == kNone) {
            attribute.value = s.substr(1);
            rest = std::string_view();
        } else {
            attribute.value = s.substr(1, close - 1);
            rest = s.substr(close + 1);
        }
        return attribute;
    }
    const std::size_t value_end = find_white_space(s, 0);
    attribute.value = s.substr(0, value_end);
    rest = s.substr(value_end);
    return attribute;
}

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_ascii_hex_digit(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Position of the ';' that ends the character or entity reference at `amp`, when the text from the '&' to the
// first later ';' is one of "lt", "gt", "amp", "quot", "apos", '#' and decimal digits, or "#x" and hexadecimal
// digits. Only the few characters a reference can hold are looked at, so a long run of bare ampersands stays
// linear.
std::optional<std::size_t> reference_end(std::string_view text, std::size_t amp) {
    const std::size_t start = amp + 1;
    if (start < text.size() && text[start] == '#') {
        std::size_t i = start + 1;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        const std::size_t digits_start = i;
        while (i < text.size() && (hex ? is_ascii_hex_digit(text[i]) : is_ascii_digit(text[i])))
            ++i;
        if (i > digits_start && i < text.size() && text[i] == ';')
            return i;
        return std::nullopt;
    }
    for (const std::string_view name : {"lt", "gt", "amp", "quot", "apos"}) {
        const std::size_t end = start + name.size();
        if (text.compare(start, name.size(), name) == 0 && end < text.size() && text[end] == ';')
            return end;
    }
    return std::nullopt;
}

// Copies a reference unchanged, or writes "&amp;" for a bare '&'; returns where to continue.
std::size_t copy_entity_reference(std::string_view text, std::size_t amp, std::string& out) {
    if (const auto end = reference_end(text, amp)) {
        out.append(text.substr(amp, *end + 1 - amp));
        return *end + 1;
    }
    out.append("&amp;");
    return amp + 1;
}

void record_namespace_prefix(std::string_view name, std::set<std::string, std::less<>>& prefixes) {
    const std::size_t colon = name.find(':');
    if (colon == kNone || colon == 0)
        return;
    const std::string_view prefix = name.substr(0, colon);
    if (prefix == "xml" || prefix == "xmlns")
        return;
    if (!prefixes.contains(prefix))
        prefixes.emplace(prefix);
}

// Step 1: the prefixes of element and attribute names, as written in the input.
std::set<std::string, std::less<>> collect_namespace_prefixes(std::string_view text) {
    std::set<std::string, std::less<>> prefixes;
    std::size_t pos = 0;
    while (true) {
        const std::size_t lt = text.find('<', pos);
        if (lt == kNone)
            break;
        const Construct construct = construct_at(text, lt);
        if (is_passed_through(construct)) {
            pos = end_through(text, lt, terminator_of(construct));
            continue;
        }
        const std::size_t name_start = lt + (construct == Construct::EndTag ? 2 : 1);
        const std::size_t name_end = tag_name_end(text, name_start);
        record_namespace_prefix(text.substr(name_start, name_end - name_start), prefixes);
        if (construct == Construct::EndTag) {
            pos = name_end;
            continue;
        }
        const auto tag_end = find_tag_end(text, lt);
        const std::size_t attributes_end = tag_end ? std::max(*tag_end - 1, name_end) : text.size();
        std::string_view attributes = text.substr(name_end, attributes_end - name_end);
        // An attribute name holds a prefix only where the tag holds a ':'; most tags hold none.
        if (attributes.find(':') == kNone)
            attributes = {};
        while (const auto attribute = next_attribute(attributes)) {
            if (!attribute->name.starts_with("xmlns:"))
                record_namespace_prefix(attribute->name, prefixes);
        }
        if (!tag_end)
            break;
        pos = *tag_end;
    }
    return prefixes;
}

void append_escaped_value(std::string_view value, std::string& out) {
    std::size_t i = 0;
    while (i < value.size()) {
        const char c = value[i];
        if (c == '"') {
            out.append("&quot;");
            ++i;
        } else if (c == '<') {
            out.append("&lt;");
            ++i;
        } else if (c == '&') {
            i = copy_entity_reference(value, i, out);
        } else {
            out.push_back(c);
            ++i;
        }
    }
}

// The attributes of one start tag, reused from tag to tag so that rebuilding a tag allocates nothing. Names are
// looked up by a linear scan while a tag has few attributes, through a map only past that.
struct TagScratch {
    static constexpr std::size_t kLinearLookup = 16;
    std::vector<Attribute> attributes;
    std::unordered_map<std::string_view, std::size_t> index_of;

    void clear() {
        attributes.clear();
        if (!index_of.empty())
            index_of = {};
    }

    // Adds the attribute, or replaces the value of the earlier one of the same name.
    void add(const Attribute& attribute) {
        if (attributes.size() < kLinearLookup) {
            for (Attribute& earlier : attributes) {
                if (earlier.name == attribute.name) {
                    earlier.value = attribute.value;
                    return;
                }
            }
            attributes.push_back(attribute);
            return;
        }
        if (index_of.empty()) {
            for (std::size_t i = 0; i < attributes.size(); ++i)
                index_of.emplace(attributes[i].name, i);
        }
        const auto [it, inserted] = index_of.try_emplace(attribute.name, attributes.size());
        if (inserted) {
            attributes.push_back(attribute);
        } else {
            attributes[it->second].value = attribute.value;
        }
    }
};

// Step 2.5: a start tag written again from its inner text (between '<' and '>').
void rebuild_start_tag(std::string_view inner, TagScratch& scratch, std::string& out) {
    const std::string_view trimmed = trim_white_space_end(inner);
    const bool empty_element = !trimmed.empty() && trimmed.back() == '/';
    std::string_view stripped = inner;
    while (true) {
        if (!stripped.empty() && stripped.back() == '/') {
            stripped.remove_suffix(1);
        } else if (const std::size_t length = white_space_length_before(stripped, stripped.size())) {
            stripped.remove_suffix(length);
        } else {
            break;
        }
    }
    const std::size_t name_end = find_white_space(stripped, 0);
    const std::string_view name = stripped.substr(0, name_end);
    std::string_view rest = stripped.substr(name_end);

    scratch.clear();
    while (auto attribute = next_attribute(rest)) {
        if (attribute->name.ends_with(kDuplicateSuffix))
            attribute->name.remove_suffix(kDuplicateSuffix.size());
        scratch.add(*attribute);
    }

    out.push_back('<');
    out.append(name);
    for (const Attribute& attribute : scratch.attributes) {
        out.push_back(' ');
        out.append(attribute.name);
        if (attribute.value) {
            out.append("=\"");
            append_escaped_value(*attribute.value, out);
            out.push_back('"');
        }
    }
    if (empty_element)
        out.push_back('/');
    out.push_back('>');
}

// Step 2: markup written again; text content, comments, sections and end tags copied.
std::string rewrite_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    TagScratch scratch;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '&') {
            pos = copy_entity_reference(text, pos, out);
            continue;
        }
        if (c != '<') {
            std::size_t end = pos + 1;
            while (end < text.size() && text[end] != '<' && text[end] != '&')
                ++end;
            out.append(text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const Construct construct = construct_at(text, pos);
        if (is_passed_through(construct) || construct == Construct::EndTag) {
            const std::size_t end = end_through(text, pos, terminator_of(construct));
            out.append(text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const auto tag_end = find_tag_end(text, pos);
        if (!tag_end) {
            out.append(text.substr(pos));
            break;
        }
        rebuild_start_tag(text.substr(pos + 1, *tag_end - 1 - (pos + 1)), scratch, out);
        pos = *tag_end;
    }
    return out;
}

struct RootStartTag {
    std::size_t lt;
    std::size_t name_end;
};

std::optional<RootStartTag> find_root_start_tag(std::string_view text) {
    std::size_t pos = 0;
    while (true) {
        const std::size_t lt = text.find('<', pos);
        if (lt == kNone)
            return std::nullopt;
        const std::string_view rest = text.substr(lt);
        if (rest.starts_with("<!--")) {
            pos = end_through(text, lt, "-->");
        } else if (rest.starts_with("<?")) {
            pos = end_through(text, lt, "?>");
        } else if (rest.starts_with("<!") || rest.starts_with("</")) {
            pos = end_through(text, lt, ">");
        } else {
            return RootStartTag{lt, tag_name_end(text, lt + 1)};
        }
    }
}

// The texts that follow "xmlns:" and end just before a '=' in the root tag, found in one pass: a prefix never
// holds ':' or white space, so each walk stops at one and the walks do not overlap.
class DeclaredPrefixes {
public:
    explicit DeclaredPrefixes(std::string_view root_tag) {
        constexpr std::string_view kXmlns = "xmlns:";
        std::size_t pos = 0;
        while ((pos = root_tag.find(kXmlns, pos)) != kNone) {
            const std::size_t start = pos + kXmlns.size();
            std::uint64_t hash = kOffsetBasis;
            std::size_t i = start;
            while (i < root_tag.size() && root_tag[i] != ':' && white_space_length_at(root_tag, i) == 0) {
                if (root_tag[i] == '=')
                    add(hash, root_tag.substr(start, i - start));
                hash = step(hash, root_tag[i]);
                ++i;
            }
            pos = start;
        }
    }

    bool contains(std::string_view prefix) const {
        std::uint64_t hash = kOffsetBasis;
        for (const char c : prefix)
            hash = step(hash, c);
        const auto [first, last] = candidates_.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (it->second == prefix)
                return true;
        }
        return false;
    }

private:
    static constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325ull;
    static std::uint64_t step(std::uint64_t hash, char c) {
        return (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    void add(std::uint64_t hash, std::string_view candidate) {
        const auto [first, last] = candidates_.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (it->second == candidate)
                return;
        }
        candidates_.emplace(hash, candidate);
    }

    std::unordered_multimap<std::uint64_t, std::string_view> candidates_;
};

// Step 3: a declaration for every recorded prefix that the root tag does not declare, after the root's name.
void declare_prefixes(std::string& text, const std::set<std::string, std::less<>>& prefixes) {
    if (prefixes.empty())
        return;
    const auto root = find_root_start_tag(text);
    if (!root)
        return;
    const std::size_t gt = text.find('>', root->lt);
    const std::size_t root_tag_end = gt == kNone ? root->name_end : gt;
    const DeclaredPrefixes declared(std::string_view(text).substr(root->lt, root_tag_end - root->lt));
    std::string declarations;
    for (const std::string& prefix : prefixes) {
        if (declared.contains(prefix))
            continue;
        declarations.append(" xmlns:");
        declarations.append(prefix);
        declarations.append("=\"");
        declarations.append(kPrefixUrn);
        declarations.append(prefix);
        declarations.push_back('"');
    }
    text.insert(root->name_end, declarations);
}

// Step 4: anything but white space after the last '>' goes, with any white space after that '>'.
void cut_trailing_text(std::string& text) {
    const std::size_t gt = text.rfind('>');
    if (gt == kNone)
        return;
    if (!trim_white_space(std::string_view(text).substr(gt + 1)).empty())
        text.resize(gt + 1);
}

// Step 5: particle-system and model-description documents get a root element.
std::string wrap_by_extension(std::string_view path, std::string text) {
    const auto file_name = archive::archive_path_file_name(path);
    const auto extension = file_name ? archive::file_name_extension(*file_name) : std::nullopt;
    if (!extension || find_utf8_error(*extension))
        return text;
    if (archive::equals_ignore_ascii_case(*extension, "psys")) {
        return "<particleSystems>" + text + "</particleSystems>";
    }
    if (archive::equals_ignore_ascii_case(*extension, "tqm")) {
        std::string_view body = text;
        if (body.starts_with("<?xml")) {
            const std::size_t end = body.find("?>");
            if (end != kNone)
                body.remove_prefix(end + 2);
        }
        std::string wrapped;
        wrapped.reserve(body.size() + 15);
        wrapped.append("<actor>");
        wrapped.append(body);
        wrapped.append("</actor>");
        return wrapped;
    }
    return text;
}

std::size_t skip_white_space_and_marks(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        if (const std::size_t length = white_space_length_at(text, pos)) {
            pos += length;
        } else if (text.substr(pos).starts_with(kByteOrderMark)) {
            pos += kByteOrderMark.size();
        } else {
            break;
        }
    }
    return pos;
}

// Step 7: top-level elements that follow the root under the root's name are joined into the root. Equivalent to
// removing the root's end tag through the next start tag and rescanning from the root, but done in one pass: the
// text before a removal scans the same way again, ending inside the root at depth one.
// An empty-element tag of that name has no content to absorb; it is dropped alone and the root stays closed.
// Nothing when no such element follows the root, so that the text is unchanged.
std::optional<std::string> join_top_level_elements(std::string_view text) {
    const auto root = find_root_start_tag(text);
    if (!root)
        return std::nullopt;
    const std::string_view name = text.substr(root->lt + 1, root->name_end - root->lt - 1);

    std::string joined;
    std::size_t copied = 0;  // the joined text is `joined` followed by text[copied..]
    bool changed = false;
    auto finish = [&]() -> std::optional<std::string> {
        if (!changed)
            return std::nullopt;
        joined.append(text.substr(copied));
        return std::move(joined);
    };

    std::size_t pos = root->lt;
    std::size_t depth = 0;
    while (true) {
        // Find the end tag at which the root element ends.
        std::size_t end_lt = 0;
        std::size_t end_after = 0;
        while (true) {
            const std::size_t lt = text.find('<', pos);
            if (lt == kNone)
                return finish();
            const Construct construct = construct_at(text, lt);
            if (is_passed_through(construct)) {
                pos = end_through(text, lt, terminator_of(construct));
                continue;
            }
            const auto tag_end = find_tag_end(text, lt);
            if (!tag_end)
                return finish();
            const std::string_view inner = trim_white_space(text.substr(lt + 1, *tag_end - 1 - (lt + 1)));
            pos = *tag_end;
            if (inner.starts_with('/')) {
                if (depth == 0)
                    return finish();
                if (--depth == 0) {
                    end_lt = lt;
                    end_after = *tag_end;
                    break;
                }
            } else if (!inner.ends_with('/')) {
                ++depth;
            }
        }

        // The root's end tag is held back until it is known whether a same-name start tag follows.
        joined.append(text.substr(copied, end_lt - copied));
        copied = end_lt;
        std::size_t cursor = end_after;
        while (true) {
            const std::size_t q = skip_white_space_and_marks(text, cursor);
            const std::size_t after_name = q + 1 + name.size();
            const bool same_name =
                q < text.size() && text[q] == '<' && text.compare(q + 1, name.size(), name) == 0 &&
                after_name < text.size() &&
                (text[after_name] == '>' || text[after_name] == '/' || white_space_length_at(text, after_name) != 0);
            const auto tag_end = same_name ? find_tag_end(text, q) : std::nullopt;
            if (!tag_end) {
                joined.append(text.substr(end_lt, end_after - end_lt));
                copied = cursor;
                return finish();
            }
            const std::string_view inner = trim_white_space(text.substr(q + 1, *tag_end - 1 - (q + 1)));
            changed = true;
            if (inner.ends_with('/')) {
                cursor = *tag_end;
                continue;
            }
            copied = *tag_end;
            pos = *tag_end;
            depth = 1;
            break;
        }
    }
}

struct TrialParse {
    XML_Parser parser = nullptr;
    bool document_type_seen = false;
};

void refuse_document_type(void* user_data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* trial = static_cast<TrialParse*>(user_data);
    trial->document_type_seen = true;
    XML_StopParser(trial->parser, XML_FALSE);
}

}  // namespace

bool xml_tree_reader_accepts(std::string_view text) {
    TrialParse trial;
    trial.parser = XML_ParserCreateNS("UTF-8", '\x1F');
    if (trial.parser == nullptr)
        throw std::bad_alloc();
    XML_SetUserData(trial.parser, &trial);
    XML_SetStartDoctypeDeclHandler(trial.parser, refuse_document_type);
    bool accepted = true;
    std::size_t pos = 0;
    do {
        const std::size_t chunk = std::min<std::size_t>(text.size() - pos, INT_MAX / 2);
        const bool last = pos + chunk == text.size();
        if (XML_Parse(trial.parser, text.data() + pos, static_cast<int>(chunk), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            accepted = false;
            break;
        }
        pos += chunk;
    } while (pos < text.size());
    XML_ParserFree(trial.parser);
    return accepted && !trial.document_type_seen;
}

std::string repair_xml_like_document(std::string_view path, std::string_view text) {
    const auto prefixes = collect_namespace_prefixes(text);
    std::string repaired = rewrite_markup(text);
    declare_prefixes(repaired, prefixes);
    cut_trailing_text(repaired);
    repaired = wrap_by_extension(path, std::move(repaired));
    // A join that changes nothing gives the text itself whether the reader accepts it or not, so the trial parse
    // runs only when the join would change the text.
    std::optional<std::string> joined = join_top_level_elements(repaired);
    if (!joined || xml_tree_reader_accepts(repaired))
        return repaired;
    return std::move(*joined);
}

}  // namespace kelvane_fpk::text
