// Loading of data assets, templates and other asset kinds from the resources folder by path, with
// a cache (one path, one asset object), background loads and the content check.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/assets/ScriptableObject.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Result.h"

namespace engine {

class Template;

// A background load (Resources::LoadAsync). It completes at the start of the first frame after
// the request (never inside the requesting call), with progress 1 and the asset, or null when
// the load failed (the failure has its error line, as for Load).
class ResourceRequest : public AsyncOperation {
public:
    const std::shared_ptr<Object>& asset() const { return loaded; }
    template <class T>
    std::shared_ptr<T> GetAsset() const {
        return std::dynamic_pointer_cast<T>(loaded);
    }
    const std::string& path() const { return requestPath; }

private:
    friend class Resources;
    std::shared_ptr<Object> loaded;
    std::string requestPath;
    std::function<std::shared_ptr<Object>()> load;
    long long requestFrame = 0;
};

// Paths are relative to the root and have no extension: Load<ListWorldData>("Datas/_List/Worlds")
// reads <root>/Datas/_List/Worlds.json. Paths are checked: an absolute path, a ".." step, a
// backslash or a NUL byte is refused (error line, null) so content can never reach outside the
// root.
//
// .json files are of two kinds, told apart by their top-level key:
//
//   data asset:  {"class": "ListWorldData", "fields": { "ID": "worlds", "Datas": ["Datas/W1"] }}
//                "class" is a name registered with TypeRegistry (a ScriptableObject subclass);
//                "fields" (optional) holds the fields by their Reflect names (see JsonUtility.h
//                for the forms of each kind). The asset's name() is the file's name
//                ("Worlds" above).
//   template:    {"template": { ...root node... }}    (see Template.h)
//
// Any malformed content (bad JSON, unknown class, unknown field, wrong type, a reference to a
// file that does not exist, a wrong class for the requested type) fails the whole load with ONE
// error line: "<root-relative file>: <JSON pointer>: <reason>", e.g.
//   Datas/_List/Worlds.json: /fields/Datas/2: no asset at "Datas/W9"
// and the load returns null. Nothing is cached for a failed load, so fixing the file and loading
// again works. Other asset kinds (audio clips, textures) come from loaders registered by type.
class Resources {
public:
    // The resources folder; the app passes --content (default: the tree's content/). Changing
    // it empties the cache.
    static void SetRoot(std::string directory);
    static const std::string& Root();

    // T: a ScriptableObject subclass (data assets), Template, or a type with a registered loader.
    // Same path and kind -> the same object while anyone holds it (or until UnloadUnusedAssets).
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path);
    static std::shared_ptr<Template> LoadTemplate(std::string_view path);
    // Any data asset, whatever its class.
    static std::shared_ptr<ScriptableObject> LoadAsset(std::string_view path);

    // Every asset of the kind in the folder (not its sub-folders), ordered by file name; files of
    // another kind or class are skipped silently, malformed ones with their error line.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder);

    // Never null; see ResourceRequest. A cached asset still completes only in the next frame.
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);

    // Drops cached assets that nothing outside the cache holds, also when they hold each other
    // (a catalogue and its items through AssetRef): an asset is kept while it can be reached,
    // through asset fields of kept assets, from something outside the cache.
    static void UnloadUnusedAssets();
    // Forgets every cached asset; held ones live on with their holders (and the assets they
    // hold), the others are freed.
    static void ClearCache();
    static int CachedCount();

    // The path an asset was loaded from, or "" for one made at run time.
    static std::string PathOf(const Object* asset);
    // A file for the path exists: <path>.json or <path>.<extension of a registered loader>.
    static bool Exists(std::string_view path);

    // Loaders for other file kinds. `load` gets the full file name and returns the asset or the
    // reason it failed (logged by Resources with the file). Registering again for a type replaces
    // the loader.
    using LoaderFunction = std::function<Result<std::shared_ptr<Object>>(const std::string& fullPath)>;
    template <class T>
    static void RegisterLoader(std::string extension,
                               std::function<Result<std::shared_ptr<T>>(const std::string& fullPath)> load) {
        static_assert(std::is_base_of_v<Object, T>, "assets are Objects");
        RegisterLoaderErased(
            typeid(T), std::move(extension),
            [load = std::move(load)](const std::string& file) -> Result<std::shared_ptr<Object>> {
                Result<std::shared_ptr<T>> asset = load(file);
                if (!asset) return Error{asset.error()};
                return std::static_pointer_cast<Object>(asset.take());
            });
    }

    // The content check: loads the file at `path` without using or filling the cache and resolves
    // every asset reference it holds, logging nothing. Fails with the first problem as the error
    // and any further ones as warnings (the same lines a load logs).
    static Status Validate(std::string_view path);
    // Validate for every .json file under the folder (recursively, "" = the whole root), in path
    // order: the number of files checked when all are sound, else every problem of every file
    // (the first as the error, the rest as warnings).
    static Result<int> ValidateAll(std::string_view folder);

    // Non-template cores.
    using TypeCheck = bool (*)(const Object*);
    static std::shared_ptr<Object> LoadObject(std::string_view path, const std::type_info& type,
                                              TypeCheck isA);
    // The files of the folder that are of the kind `type` loads (templates, data assets or a
    // loader's extension), loaded, in file-name order.
    static std::vector<std::shared_ptr<Object>> LoadAllObjects(std::string_view folder,
                                                               const std::type_info& type);
    static void RegisterLoaderErased(std::type_index type, std::string extension, LoaderFunction load);
    static std::shared_ptr<ResourceRequest> QueueRequest(std::string path,
                                                         std::function<std::shared_ptr<Object>()> load);

private:
    static void RunDueRequests();
    static std::vector<bool> FindUnreachable();
};

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
    if constexpr (std::is_same_v<T, Template>) {
        return LoadTemplate(path);
    } else {
        static_assert(std::is_base_of_v<Object, T>, "assets are Objects");
        return std::static_pointer_cast<T>(LoadObject(
            path, typeid(T), [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }));
    }
}

template <class T>
std::vector<std::shared_ptr<T>> Resources::LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (std::shared_ptr<Object>& o : LoadAllObjects(folder, typeid(T)))
        if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
    return out;
}

template <class T>
std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
    std::string p(path);
    return QueueRequest(p, [p]() -> std::shared_ptr<Object> { return Load<T>(p); });
}

}  // namespace engine
