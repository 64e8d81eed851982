#include "asset_test_support.hpp"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace asset_test {

using engine::AssetLoaderError;
using engine::LoadContext;

namespace {

// "key: value" lines; `rest` gets the value.
bool directive(const std::string& line, std::string_view key, std::string& rest) {
    if (!line.starts_with(key) || line.size() < key.size() + 2 || line[key.size()] != ':')
        return false;
    rest = line.substr(key.size() + 2);
    return true;
}

std::pair<std::string, std::string> split_pair(const std::string& text) {
    auto eq = text.find('=');
    return {text.substr(0, eq), eq == std::string::npos ? std::string() : text.substr(eq + 1)};
}

void record_frame(engine::MessageReader<engine::AssetEvent<Text>> text,
                  engine::MessageReader<engine::AssetEvent<Count>> count,
                  engine::MessageReader<engine::AssetLoadFailedEvent<Text>> text_failures,
                  engine::MessageReader<engine::UntypedAssetLoadFailedEvent> failures,
                  engine::ResMut<Recorded> recorded) {
    Recorded& r = recorded.write();
    ++r.frame;
    for (const auto& e : text.read())
        r.text.push_back({e, r.frame});
    for (const auto& e : count.read())
        r.count.push_back(e);
    for (const auto& e : text_failures.read())
        r.text_failures.push_back(e);
    for (const auto& e : failures.read())
        r.failures.push_back(e);
}

}  // namespace

std::string as_text(const std::vector<std::byte>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

tl::expected<Text, AssetLoaderError> TextLoader::load(engine::Reader& reader, const engine::NoSettings&,
                                                      LoadContext& context) const {
    log_->record(context.path().to_string());
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(AssetLoaderError{bytes.error().text()});
    Text text;
    std::istringstream lines(as_text(*bytes));
    std::string line;
    std::string arg;
    while (std::getline(lines, line)) {
        if (directive(line, "dep", arg)) {
            text.deps.push_back(context.load<Text>(arg));
        } else if (directive(line, "drop-dep", arg)) {
            context.load<Text>(arg);
        } else if (directive(line, "read", arg)) {
            auto read = context.read_asset_bytes(arg);
            text.content += read ? as_text(*read) : std::string("<missing>");
        } else if (directive(line, "need", arg)) {
            auto read = context.read_asset_bytes(arg);
            if (!read)
                return tl::unexpected(AssetLoaderError{read.error().text()});
            text.content += as_text(*read);
        } else if (directive(line, "direct-label", arg)) {
            auto [name, path] = split_pair(arg);
            auto loaded = context.load_direct<Text>(path);
            if (!loaded)
                return tl::unexpected(AssetLoaderError{loaded.error().message()});
            context.add_loaded_labeled_asset(name, std::move(*loaded));
        } else if (directive(line, "direct", arg)) {
            auto loaded = context.load_direct<Text>(arg);
            if (!loaded)
                return tl::unexpected(AssetLoaderError{loaded.error().message()});
            text.content += loaded->get().content;
        } else if (directive(line, "label", arg)) {
            auto [name, value] = split_pair(arg);
            context.add_labeled_asset(name, Text{value, {}});
        } else if (directive(line, "scoped", arg)) {
            auto [name, dependency] = split_pair(arg);
            context.labeled_asset_scope<Text>(name, [&](LoadContext& nested) {
                return Text{"scoped", {nested.load<Text>(dependency)}};
            });
        } else if (directive(line, "count", arg)) {
            auto [name, value] = split_pair(arg);
            context.add_labeled_asset(name, Count{std::stoi(value)});
        } else if (line == "path") {
            text.content += context.path().to_string();
        } else if (directive(line, "fail", arg)) {
            return tl::unexpected(AssetLoaderError{arg});
        } else if (directive(line, "throw", arg)) {
            throw std::runtime_error(arg);
        } else {
            text.content += line;
        }
    }
    return text;
}

tl::expected<Count, AssetLoaderError> CountLoader::load(engine::Reader& reader, const engine::NoSettings&,
                                                        LoadContext&) const {
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(AssetLoaderError{bytes.error().text()});
    std::string text = as_text(*bytes);
    return Count{static_cast<int>(std::count(text.begin(), text.end(), '\n'))};
}

tl::expected<Text, AssetLoaderError> CaseLoader::load(engine::Reader& reader, const CaseSettings& settings,
                                                      LoadContext&) const {
    auto bytes = reader.read_to_end();
    if (!bytes)
        return tl::unexpected(AssetLoaderError{bytes.error().text()});
    std::string text = as_text(*bytes);
    if (settings.upper)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Text{text, {}};
}

// ---- gated source --------------------------------------------------------------------------------------------

struct GatedSource::State {
    engine::MemoryAssetSource memory;
    std::unique_ptr<engine::AssetReader> reader = memory.reader();
    mutable std::mutex mutex;
    std::condition_variable opened;
    std::set<std::string> held;
    std::map<std::string, int> waiting;
};

namespace {
class GatedReader final : public engine::AssetReader {
public:
    explicit GatedReader(std::shared_ptr<GatedSource::State> state) : state_(std::move(state)) {}

    tl::expected<std::unique_ptr<engine::Reader>, engine::AssetReaderError> read(std::string_view path) const override {
        {
            std::unique_lock lock(state_->mutex);
            std::string key(path);
            ++state_->waiting[key];
            state_->opened.wait(lock, [&] { return !state_->held.contains(key); });
            --state_->waiting[key];
        }
        return state_->reader->read(path);
    }
    tl::expected<std::unique_ptr<engine::Reader>, engine::AssetReaderError> read_meta(
        std::string_view path) const override {
        return state_->reader->read_meta(path);
    }
    bool is_directory(std::string_view path) const override { return state_->reader->is_directory(path); }
    tl::expected<std::vector<std::string>, engine::AssetReaderError> read_directory(
        std::string_view path) const override {
        return state_->reader->read_directory(path);
    }

private:
    std::shared_ptr<GatedSource::State> state_;
};
}  // namespace

GatedSource::GatedSource(engine::MemoryAssetSource memory) : state_(std::make_shared<State>()) {
    state_->memory = memory;
    state_->reader = memory.reader();
}

GatedSource::~GatedSource() {
    release_all();
}

void GatedSource::hold(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    state_->held.insert(path);
}

void GatedSource::release(const std::string& path) {
    {
        std::lock_guard lock(state_->mutex);
        state_->held.erase(path);
    }
    state_->opened.notify_all();
}

void GatedSource::release_all() {
    {
        std::lock_guard lock(state_->mutex);
        state_->held.clear();
    }
    state_->opened.notify_all();
}

int GatedSource::waiting(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->waiting.find(path);
    return it == state_->waiting.end() ? 0 : it->second;
}

engine::AssetSourceBuilder GatedSource::builder() const {
    engine::AssetSourceBuilder builder = state_->memory.builder();
    builder.reader = [state = state_] { return std::make_unique<GatedReader>(state); };
    return builder;
}

// ---- app -----------------------------------------------------------------------------------------------------

std::vector<engine::AssetEventKind> Recorded::kinds(engine::AssetId<Text> id) const {
    std::vector<engine::AssetEventKind> out;
    for (const auto& e : text)
        if (e.event.id == id)
            out.push_back(e.event.kind);
    return out;
}

AssetApp::AssetApp(AppOptions options) {
    for (const auto& [path, text] : options.files)
        memory.insert(path, text);
    engine::TaskPoolOptions pools;
    // Enough I/O threads that a test holding one read at its gate never starves the others.
    pools.io = engine::TaskPoolShare{0.25, 4, 4};
    engine::PluginGroupBuilder minimal = engine::MinimalPlugins().build();
    minimal.set(engine::TaskPoolPlugin(pools));
    app_.add_plugins(std::move(minimal));
    engine::register_asset_source(app_, engine::AssetSourceId(), gate.builder());
    if (options.before_plugin)
        options.before_plugin(app_);
    app_.add_plugins(engine::AssetPlugin(engine::AssetPluginSettings{"assets", options.watch}));
    engine::init_asset<Text>(app_);
    engine::init_asset<Count>(app_);
    if (options.text_loader)
        engine::register_asset_loader(app_, TextLoader(runs));
    engine::register_asset_loader(app_, CountLoader());
    engine::register_asset_loader(app_, CaseLoader());
    app_.init_resource<Recorded>();
    app_.add_systems(engine::Update, record_frame);
    if (options.after_loaders)
        options.after_loaders(app_);
    app_.finish();
}

AssetApp::~AssetApp() {
    gate.release_all();
}

void AssetApp::update(int count) {
    for (int i = 0; i < count; ++i)
        app_.update();
}

bool AssetApp::update_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        app_.update();
        // Gives the I/O threads a turn.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

void AssetApp::update_for(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        app_.update();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool AssetApp::until_settled(const engine::UntypedAssetId& id) {
    return update_until([&] {
        auto states = server().load_states(id);
        return states && (states->load.is_loaded() || states->load.is_failed()) &&
               (states->recursive_dependencies.is_loaded() || states->recursive_dependencies.is_failed());
    });
}

std::string AssetApp::content(const engine::Handle<Text>& handle) {
    const Text* text = texts().get(handle.id());
    return text ? text->content : std::string("<absent>");
}

}  // namespace asset_test
