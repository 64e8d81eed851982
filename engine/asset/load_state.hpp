// Load states of an asset as the asset server tracks them: its own load, the loads of its direct dependencies, and
// the loads of everything below it. A failed state carries the error that caused it.
#pragma once

#include <memory>
#include <string>

namespace engine {

// Why a load failed. `path` is the asset path as requested; `detail` says what went wrong.
struct AssetLoadError {
    enum class Kind {
        MalformedPath,      // the path text is not an asset path
        MissingSource,      // the path names a source that is not registered
        NoLoader,           // no loader claims the path's extension for the asked type
        AmbiguousLoader,    // a sub-asset of a file that loaders of several asset types claim, none loading it
        NotFound,           // the source has no file at the path
        ReadFailed,         // the source could not read the file
        LoaderFailed,       // the loader returned an error (or raised one)
        SettingsMismatch,   // the settings given are not the loader's settings type
        SettingsFailed,     // the function that changes the loader's settings raised an exception
        MissingLabel,       // the loaded file has no sub-asset of that label and type
        LoaderNotReady,     // a direct load needs a loader that was preregistered but is not registered yet
        DirectLoadNesting,  // direct loads that lead back to a path they run inside, or nest too deep
    };

    Kind kind;
    std::string path;
    std::string detail;

    // "<path>: <detail>".
    std::string message() const;
};

enum class LoadStateKind { NotLoaded, Loading, Loaded, Failed };

struct LoadState {
    LoadStateKind kind = LoadStateKind::NotLoaded;
    // Set when kind is Failed: the asset's own error, or for the dependency states the first failed dependency's.
    std::shared_ptr<const AssetLoadError> error;

    bool is_loaded() const { return kind == LoadStateKind::Loaded; }
    bool is_loading() const { return kind == LoadStateKind::Loading; }
    bool is_failed() const { return kind == LoadStateKind::Failed; }
};

// The three states of one asset.
struct LoadStates {
    LoadState load;
    // Of the asset's direct dependencies (their own loads).
    LoadState dependencies;
    // Of every asset below it, as each one's own load.
    LoadState recursive_dependencies;
};

}  // namespace engine
