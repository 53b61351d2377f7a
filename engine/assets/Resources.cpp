/*
 * Turns resource paths into assets read from files under one root folder, shares them through a
 * cache and checks them on request. A load validates the path, then either runs the loader
 * registered for the wanted type or parses a .json file into a data asset or a template. Helpers
 * return errors as values, and the public load calls log them and hand back null. Cache, loaders,
 * nested-load stack and queued requests live in one state object. Unloading tells outside
 * references from those between cached assets, so its count must be complete before it releases
 * anything.
 */
#include "engine/assets/Resources.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "engine/assets/Template.h"
#include "engine/assets/detail/JsonReflect.h"
#include "engine/assets/detail/Loading.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"

namespace engine {
namespace fs = std::filesystem;
using detail::Json;

namespace {

struct Loader {
    std::string extension;
    Resources::LoaderFunction load;
};

// A load's outcome: the asset, a null asset when there is no such file (quiet), or the error line.
using Loaded = Result<std::shared_ptr<Object>>;

struct State {
    // Resource paths are relative to this folder, so the same path means another file once the
    // root changes.
    std::string root = std::string(SKYHOP_SOURCE_DIR) + "/content";
    // Key: the path for .json files, path + "." + extension for a loader's files.
    std::map<std::string, std::shared_ptr<Object>, std::less<>> cache;
    // Reverse lookup for PathOf. The keys are raw pointers that keep nothing alive, so an entry
    // has to go when its asset leaves the cache, or a later object at the same address would be
    // given the old path.
    std::unordered_map<const Object*, std::string> pathOf;
    std::unordered_map<std::type_index, Loader> loaders;
    std::vector<std::string> loading;  // .json paths being read (nested loads), outermost first
    std::vector<std::shared_ptr<ResourceRequest>> pending;
    // Counts runs of RunDueRequests. Requests are stamped with it to tell this frame's from
    // earlier ones.
    long long frameTicks = 0;
    bool hooksInstalled = false;
};

// A function-local static is built on the first call, so code running during static
// initialization, such as a loader registration, can already use it.
State& S() {
    static State state;
    return state;
}

// With root "content", path "enemies/bat" and extension "json" this gives
// "content/enemies/bat.json". The extension comes without its dot, and an empty root leaves the
// path relative to the working directory.
std::string FullPath(std::string_view path, std::string_view extension) {
    std::string full = S().root;
    if (!full.empty() && full.back() != '/') full += '/';
    full += path;
    full += '.';
    full += extension;
    return full;
}

bool IsFile(const std::string& full) {
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing, so a missing file and
    // one that cannot be queried look alike to callers.
    return fs::is_regular_file(full, ec);
}

// Binary mode keeps the bytes as they are on disk. An empty file counts as a successful read:
// inserting nothing sets the fail bit on the buffer, not on the input stream that is tested at the
// end.
bool ReadText(const std::string& full, std::string& text) {
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// Picks a name for error messages: the registered name if there is one, else the demangled name
// without its namespaces ("engine::Foo" becomes "Foo"), else the raw name from type_info.
std::string TypeName(const std::type_info& type) {
    std::string name = TypeRegistry::NameOfType(type);
    if (!name.empty()) return name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        name = demangled;
        // __cxa_demangle allocates the buffer with malloc, so it is released with free, after the
        // text has been copied.
        std::free(demangled);
        const std::size_t colon = name.rfind("::");
        if (colon != std::string::npos) name.erase(0, colon + 2);
        return name;
    }
    return type.name();
}

std::string ClassLabel(const Object* o) {
    std::string name = TypeRegistry::NameOf(o);
    if (!name.empty()) return name;
    return o ? TypeName(typeid(*o)) : "nothing";
}

std::string BaseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Updates both maps together so they stay in step. The key may carry a loader's extension, while
// the path is stored without it, which is the form PathOf hands out.
void Remember(const std::string& key, const std::string& path, const std::shared_ptr<Object>& asset) {
    S().cache[key] = asset;
    S().pathOf[asset.get()] = path;
}

// Marks a .json path as being read; refuses one already in progress (files that load each other
// through eagerly loaded fields).
class LoadingGuard {
public:
    explicit LoadingGuard(std::string path) : key(std::move(path)) {
        auto& loading = S().loading;
        // An asset enters the cache only after its load has finished, so a nested load of the same
        // path would miss the cache and recurse without end. This search stops it. With "a" and
        // "b" in progress, asking for "a" again gives "a.json: files load each other: a -> b ->
        // a".
        if (std::find(loading.begin(), loading.end(), key) != loading.end()) {
            std::string chain;
            for (const std::string& p : loading) chain += p + " -> ";
            refusal = detail::FileLabel(key) + ": files load each other: " + chain + key;
            return;
        }
        loading.push_back(key);
        entered = true;
    }
    ~LoadingGuard() {
        // Guards are scoped to nested calls, so the last entry is this guard's own. A refused
        // guard pushed nothing and must not pop the outer load's entry.
        if (entered) S().loading.pop_back();
    }
    bool ok() const { return entered; }
    const std::string& error() const { return refusal; }

private:
    std::string key;
    std::string refusal;
    bool entered = false;
};

// Builds a data asset in stages: keys, class, creation, type, then fields. A wrong type is refused
// before the fields are read, so no referenced asset is loaded for it. The caller has already made
// sure that the document is an object with a "class" key.
Loaded ParseDataAsset(const Json& document, const std::string& path, const detail::LoadOptions& options,
                      const std::type_info* wanted, Resources::TypeCheck isA) {
    const std::string file = detail::FileLabel(path);
    for (const auto& [key, value] : document.items()) {
        if (key != "class" && key != "fields") {
            return Error{file + ": /" + detail::PointerToken(key) +
                         ": unknown key (a data asset has \"class\" and \"fields\")"};
        }
    }
    const Json& cls = document["class"];
    if (!cls.is_string()) {
        return Error{file + ": /class: expected a class name, got " + detail::KindName(cls)};
    }
    const std::string className = cls.get<std::string>();
    if (!TypeRegistry::IsRegistered(className)) {
        return Error{file + ": /class: unknown class \"" + className + "\""};
    }
    std::unique_ptr<Object> made = TypeRegistry::Create(className);
    auto* asset = dynamic_cast<ScriptableObject*>(made.get());
    // Tested before the cast result, because a null object also casts to null and would be
    // reported as the wrong kind of class.
    if (!made) {
        return Error{file + ": /class: the class \"" + className + "\" cannot be created (it is abstract)"};
    }
    if (!asset) {
        return Error{file + ": /class: \"" + className + "\" is not a data asset class"};
    }
    // Ownership passes from the unique_ptr to the shared_ptr only now that the cast has succeeded.
    // On the error returns above, the unique_ptr still destroys the object.
    made.release();
    std::shared_ptr<ScriptableObject> shared(asset);
    if (wanted && isA && !isA(asset)) {
        return Error{file + ": /class: is a " + className + ", not a " + TypeName(*wanted)};
    }
    // The name is the last part of the path, "bat" for "enemies/bat", and is set early enough for
    // OnLoaded to see it.
    shared->SetName(BaseName(path));
    if (document.contains("fields")) {
        const Json& fields = document["fields"];
        if (!fields.is_object()) {
            return Error{file + ": /fields: expected an object, got " + detail::KindName(fields)};
        }
        detail::JsonReader::Options readOptions;
        readOptions.strict = true;
        readOptions.checkAssets = true;
        detail::JsonReader reader(fields, readOptions, "/fields");
        reader.Value(*static_cast<Object*>(asset));
        std::vector<std::string> problems = reader.errors();
        // References are resolved only when the caller asks for it and the fields were read
        // without problems, so the first error reported is about the file itself before any file
        // it points to.
        if (problems.empty() && options.resolveAssets)
            detail::ResolveAssetFields(*asset, "/fields", problems);
        if (!problems.empty()) {
            return Error{file + ": " + problems.front()};
        }
    }
    // Runs once the fields are filled in, and not at all for an asset that failed. The asset is
    // not in the cache yet at this point, and Validate reaches this call too, on a fresh instance.
    shared->OnLoaded();
    return std::shared_ptr<Object>(shared);
}

// A .json file, either kind. Missing file: a null asset and no error.
Loaded LoadJsonFile(const std::string& path, const detail::LoadOptions& options, const std::type_info* wanted,
                    Resources::TypeCheck isA) {
    const std::string full = FullPath(path, "json");
    std::string text;
    if (!IsFile(full)) return std::shared_ptr<Object>();
    if (!ReadText(full, text)) {
        return Error{detail::FileLabel(path) + ": cannot be read"};
    }
    Result<Json> parsed = ParseOrderedJson(text, detail::FileLabel(path));
    if (!parsed) return Error{parsed.error()};
    const Json& document = *parsed;
    if (!document.is_object()) {
        return Error{detail::FileLabel(path) + ": expected a JSON object, got " + detail::KindName(document)};
    }
    // Held until the return, so that it covers every nested load started while the fields or the
    // template are parsed.
    LoadingGuard guard(path);
    if (!guard.ok()) return Error{guard.error()};
    if (document.contains("template")) {
        // A null wanted type or plain Object accepts either kind of file. Other types than
        // Template are turned away before the template is parsed.
        if (wanted && *wanted != typeid(Template) && *wanted != typeid(Object)) {
            return Error{detail::FileLabel(path) + ": is a template, not a " + TypeName(*wanted)};
        }
        Result<std::shared_ptr<Template>> t = detail::ParseTemplateDocument(document, path, options);
        if (!t) return Error{t.error()};
        return std::shared_ptr<Object>(t.take());
    }
    if (document.contains("class")) {
        if (wanted && *wanted == typeid(Template)) {
            return Error{detail::FileLabel(path) + ": is a data asset, not a template"};
        }
        return ParseDataAsset(document, path, options, wanted, isA);
    }
    return Error{
        detail::FileLabel(path) +
        ": neither a data asset ({\"class\": ..., \"fields\": ...}) nor a template ({\"template\": ...})"};
}

// The cached .json asset at `path`, loaded when needed. Errors are returned, not logged.
Loaded GetJsonAsset(const std::string& path, const std::type_info* wanted, Resources::TypeCheck isA) {
    // A cached asset may first have been loaded as another type, so a hit repeats the type checks
    // that LoadJsonFile makes on a fresh load.
    auto it = S().cache.find(path);
    if (it != S().cache.end()) {
        const std::shared_ptr<Object>& cached = it->second;
        const bool isTemplate = dynamic_cast<const Template*>(cached.get()) != nullptr;
        if (wanted && *wanted == typeid(Template) && !isTemplate) {
            return Error{detail::FileLabel(path) + ": is a data asset, not a template"};
        }
        if (wanted && *wanted != typeid(Template) && isTemplate && *wanted != typeid(Object)) {
            return Error{detail::FileLabel(path) + ": is a template, not a " + TypeName(*wanted)};
        }
        if (isA && !isA(cached.get())) {
            return Error{detail::FileLabel(path) + ": /class: is a " + ClassLabel(cached.get()) + ", not a " +
                         TypeName(*wanted)};
        }
        return cached;
    }
    Loaded loaded = LoadJsonFile(path, {}, wanted, isA);
    // Only a real asset is remembered. A missing file or an error is tried again on the next call,
    // so a file that is added or corrected later gets picked up.
    if (loaded && *loaded) Remember(path, path, *loaded);
    return loaded;
}

// Matches the exact type: a loader registered for a base class is not found for a class derived
// from it.
const Loader* LoaderFor(const std::type_info& type) {
    auto it = S().loaders.find(type);
    return it == S().loaders.end() ? nullptr : &it->second;
}

// A file of a registered kind. Missing file: a null asset and no error.
Loaded RunLoader(const Loader& loader, const std::string& path, bool useCache) {
    // The extension in the key keeps "ui/logo.png" apart from a .json asset at "ui/logo".
    const std::string key = path + "." + loader.extension;
    // Without the cache the file is read anew and the result is not stored, which is how Validate
    // checks the file on disk rather than an earlier copy.
    if (useCache) {
        auto it = S().cache.find(key);
        if (it != S().cache.end()) return it->second;
    }
    const std::string full = FullPath(path, loader.extension);
    if (!IsFile(full)) return std::shared_ptr<Object>();
    Loaded asset = loader.load(full);
    // The file is known to exist here, so a null asset from the loader is a failure, unlike the
    // quiet null for a missing file above.
    if (!asset || !*asset)
        return Error{key + ": " + (asset.error().empty() ? "could not be loaded" : asset.error())};
    // A name given by the loader is kept; only an unnamed asset takes the last part of its path.
    if ((*asset)->name().empty()) (*asset)->SetName(BaseName(path));
    if (useCache) Remember(key, path, *asset);
    return asset;
}

// The logging form of the path test, for calls that return only a pointer or a list. Calls that
// return a Result or Status use the plain test and put the refusal in their error.
bool CheckPath(std::string_view path) {
    if (detail::IsSafeResourcePath(path)) return true;
    Debug::LogError("Resources: refused path \"" + std::string(path) +
                    "\" (paths are relative to the resources folder, without \"..\")");
    return false;
}

// Loads every asset reference of an object's fields (the content check).
class AssetResolver final : public Reflector {
public:
    AssetResolver(const std::string& prefix, std::vector<std::string>& errors)
        : Reflector(Mode::Inspect), prefix(prefix), errors(errors) {}

    bool BeginField(const char* name) override {
        segments.push_back("/" + detail::PointerToken(name));
        return true;
    }
    void EndField() override { segments.pop_back(); }
    bool BeginRecord() override { return true; }
    bool BeginArray(std::size_t&) override { return true; }
    void BeginElement(std::size_t index) override { segments.push_back("/" + std::to_string(index)); }
    void EndElement() override { segments.pop_back(); }
    void VisitAsset(AssetField& field) override {
        // Nothing to load when the field wants just the path, names no asset, or already holds
        // one.
        if (field.PathOnly() || field.Path().empty() || field.Held()) return;
        std::vector<std::string> lines;
        std::shared_ptr<void> asset;
        {
            // Captures the errors logged during the load, so that the first can be quoted in the
            // problem line. The braces end the capture before anything else runs.
            LogCapture capture;
            asset = field.Load();
            lines = capture.Texts(LogType::Error);
        }
        if (asset) return;
        // Joins the open segments into the field's place in the document: prefix "/fields", field
        // "drops" and element 2 give "/fields/drops/2".
        std::string pointer = prefix;
        for (const std::string& s : segments) pointer += s;
        std::string line = pointer + ": \"" + field.Path() + "\" does not load as this field's type";
        if (!lines.empty()) line += " (" + lines.front() + ")";
        errors.push_back(std::move(line));
    }

private:
    // A reference, not a copy: the string passed in has to outlive the resolver, as it does in
    // ResolveAssetFields.
    const std::string& prefix;
    std::vector<std::string>& errors;
    std::vector<std::string> segments;
};

// The assets held by an object's asset fields.
class HeldCollector final : public Reflector {
public:
    explicit HeldCollector(std::vector<std::weak_ptr<void>>& out) : Reflector(Mode::Inspect), out(out) {}
    bool BeginField(const char*) override { return true; }
    bool BeginRecord() override { return true; }
    bool BeginArray(std::size_t&) override { return true; }
    void VisitAsset(AssetField& field) override {
        // Kept as a weak pointer, because a strong one would raise the use count that
        // FindUnreachable reads afterwards.
        if (std::shared_ptr<void> held = field.Held()) out.push_back(held);
    }

private:
    std::vector<std::weak_ptr<void>>& out;
};

// Empties the asset fields of an object. Used on unreachable assets, where it breaks cycles that
// shared pointers alone would keep alive.
class HeldReleaser final : public Reflector {
public:
    HeldReleaser() : Reflector(Mode::Inspect) {}
    bool BeginField(const char*) override { return true; }
    bool BeginRecord() override { return true; }
    bool BeginArray(std::size_t&) override { return true; }
    void VisitAsset(AssetField& field) override { field.Release(); }
};

}  // namespace

// Marks, in cache order, the cached assets that nothing outside the cache can reach, and makes
// them let go of the assets they hold so that cycles among them free.
std::vector<bool> Resources::FindUnreachable() {
    // Both callers drop the marked assets from the cache right away. Any new caller must do so
    // too, since a marked asset that stayed would be served with its asset fields released.
    State& s = S();
    std::vector<Object*> assets;
    // Ordered by owner, meaning by control block, so a pointer held as void finds its asset
    // whatever type it was stored as.
    std::map<std::weak_ptr<void>, std::size_t, std::owner_less<>> indexOf;
    for (auto& [key, asset] : s.cache) {
        indexOf.emplace(std::weak_ptr<void>(std::shared_ptr<void>(asset)), assets.size());
        assets.push_back(asset.get());
    }
    const std::size_t count = assets.size();
    std::vector<std::vector<std::size_t>> edges(count);
    std::vector<long> inner(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<std::weak_ptr<void>> held;
        HeldCollector collector(held);
        collector.Value(*assets[i]);
        for (const std::weak_ptr<void>& h : held) {
            auto it = indexOf.find(h);
            // Held assets that are not cached are left out: they are neither counted nor released
            // directly.
            if (it == indexOf.end()) continue;
            edges[i].push_back(it->second);
            // Counts each holding field, so an asset held twice by the same owner adds two here,
            // matching the two references in its use count.
            ++inner[it->second];
        }
    }
    std::vector<bool> reached(count, false);
    std::vector<std::size_t> stack;
    std::size_t i = 0;
    for (auto& [key, asset] : s.cache) {
        // One reference is the cache's own; the others not from cached assets are outside holders.
        if (asset.use_count() - 1 - inner[i] > 0) {
            reached[i] = true;
            stack.push_back(i);
        }
        ++i;
    }
    // Spreads from the roots along the held assets, so whatever a reachable asset holds stays as
    // well. The reached flag is set before pushing, which makes cycles end.
    while (!stack.empty()) {
        const std::size_t at = stack.back();
        stack.pop_back();
        for (std::size_t next : edges[at]) {
            if (reached[next]) continue;
            reached[next] = true;
            stack.push_back(next);
        }
    }
    std::vector<bool> garbage(count);
    for (std::size_t k = 0; k < count; ++k) {
        garbage[k] = !reached[k];
        if (garbage[k]) {
            // Releasing has to wait until reachability is settled, since it changes the use counts
            // that the root test depends on.
            HeldReleaser releaser;
            releaser.Value(*assets[k]);
        }
    }
    return garbage;
}

void detail::ResolveAssetFields(Object& target, const std::string& pointerPrefix,
                                std::vector<std::string>& errors) {
    AssetResolver resolver(pointerPrefix, errors);
    resolver.Value(target);
}

std::string detail::FileLabel(std::string_view path) {
    return std::string(path) + ".json";
}

Result<std::shared_ptr<Template>> detail::LoadTemplateQuiet(std::string_view path) {
    if (!IsSafeResourcePath(path)) return Error{"refused path \"" + std::string(path) + "\""};
    Loaded o = GetJsonAsset(std::string(path), &typeid(Template), nullptr);
    if (!o) return Error{o.error()};
    // The static cast relies on GetJsonAsset refusing data assets when Template is wanted. A
    // missing file passes through as a null template without an error, so LoadTemplate returns
    // null for it and logs nothing.
    return std::static_pointer_cast<Template>(*o);
}

void Resources::SetRoot(std::string directory) {
    S().root = std::move(directory);
    // Cache keys do not include the root, so entries from the old folder would otherwise answer
    // for files in the new one.
    ClearCache();
}

const std::string& Resources::Root() {
    return S().root;
}

std::shared_ptr<Template> Resources::LoadTemplate(std::string_view path) {
    if (!CheckPath(path)) return nullptr;
    Result<std::shared_ptr<Template>> t = detail::LoadTemplateQuiet(path);
    if (!t) {
        Debug::LogError(t.error());
        return nullptr;
    }
    return *t;
}

std::shared_ptr<ScriptableObject> Resources::LoadAsset(std::string_view path) {
    return std::static_pointer_cast<ScriptableObject>(
        LoadObject(path, typeid(ScriptableObject),
                   [](const Object* o) { return dynamic_cast<const ScriptableObject*>(o) != nullptr; }));
}

std::shared_ptr<Object> Resources::LoadObject(std::string_view path, const std::type_info& type,
                                              TypeCheck isA) {
    // Templates take their own route before loaders are looked up, so a loader registered for
    // Template would not be used here.
    if (type == typeid(Template)) return LoadTemplate(path);
    if (!CheckPath(path)) return nullptr;
    const Loader* loader = LoaderFor(type);
    Loaded asset =
        loader ? RunLoader(*loader, std::string(path), true) : GetJsonAsset(std::string(path), &type, isA);
    if (!asset) {
        Debug::LogError(asset.error());
        return nullptr;
    }
    return *asset;
}

// Lists one folder without its subfolders. The type only selects the loader and extension: without
// a loader, every .json asset in the folder is returned, data assets and templates alike. A file
// that fails is logged and skipped, and a folder that cannot be opened gives an empty list.
std::vector<std::shared_ptr<Object>> Resources::LoadAllObjects(std::string_view folder,
                                                               const std::type_info& type) {
    std::vector<std::shared_ptr<Object>> out;
    if (!folder.empty() && !CheckPath(folder)) return out;
    const Loader* loader = type == typeid(Template) ? nullptr : LoaderFor(type);
    const std::string extension = loader ? "." + loader->extension : ".json";
    std::string dir = S().root;
    if (!folder.empty()) dir += "/" + std::string(folder);
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string file = it->path().filename().string();
        // Requires at least one character before the extension: "bat.json" gives "bat", while a
        // file called just ".json" is passed over.
        if (file.size() > extension.size() &&
            file.compare(file.size() - extension.size(), extension.size(), extension) == 0)
            names.push_back(file.substr(0, file.size() - extension.size()));
    }
    // Directory iteration has no set order, so sorting gives the same load order and result order
    // each time.
    std::sort(names.begin(), names.end());
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (const std::string& name : names) {
        const std::string path = prefix + name;
        Loaded asset = loader ? RunLoader(*loader, path, true) : GetJsonAsset(path, nullptr, nullptr);
        if (!asset) {
            Debug::LogError(asset.error());
        } else if (*asset) {
            out.push_back(asset.take());
        }
    }
    return out;
}

std::shared_ptr<ResourceRequest> Resources::QueueRequest(std::string path,
                                                         std::function<std::shared_ptr<Object>()> load) {
    // The frame hooks are added with the first request and only once; a second pair would run the
    // queue twice a frame. Requests still pending at the reset hook are dropped without being
    // completed.
    if (!S().hooksInstalled) {
        S().hooksInstalled = true;
        Loop::AddHook(FrameOrder::ResourceRequests, [] { RunDueRequests(); });
        Loop::AddHook(FrameOrder::ResetResources, [] { S().pending.clear(); });
    }
    auto request = std::make_shared<ResourceRequest>();
    request->requestPath = std::move(path);
    request->load = std::move(load);
    request->requestFrame = S().frameTicks;
    S().pending.push_back(request);
    return request;
}

void Resources::RunDueRequests() {
    State& s = S();
    // Counts before comparing, so a request stamped 5 is due when this run makes the count 6. The
    // count goes up even when nothing is pending.
    ++s.frameTicks;
    if (s.pending.empty()) return;
    std::vector<std::shared_ptr<ResourceRequest>> due;
    std::vector<std::shared_ptr<ResourceRequest>> later;
    for (auto& request : s.pending) (request->requestFrame < s.frameTicks ? due : later).push_back(request);
    // The queue is replaced before any callback runs. A request queued from a callback lands in
    // the new queue, stamped with the current count, and does not disturb the loop over the due
    // ones.
    s.pending = std::move(later);
    // Completion callbacks may queue new requests: those wait for the next frame.
    for (auto& request : due) {
        request->loaded = request->load ? request->load() : nullptr;
        // Drops the load function, and whatever it captured, before the completion callbacks run.
        request->load = nullptr;
        request->Complete();
    }
}

void Resources::UnloadUnusedAssets() {
    State& s = S();
    std::vector<bool> garbage = FindUnreachable();
    std::size_t i = 0;
    // The index follows the cache's order, the same order in which FindUnreachable filled its
    // flags, so it advances on both erased and kept entries.
    for (auto it = s.cache.begin(); it != s.cache.end(); ++i) {
        if (garbage[i]) {
            // Has to come before the cache entry is erased, which may destroy the asset and ends
            // the use of this iterator.
            s.pathOf.erase(it->second.get());
            it = s.cache.erase(it);
        } else {
            ++it;
        }
    }
}

void Resources::ClearCache() {
    // Called for its side effect: unreachable assets let go of each other, so cycles are freed
    // when the cache is emptied. Assets held elsewhere live on, but PathOf no longer knows them
    // and the next load of their path makes a new instance.
    FindUnreachable();
    S().cache.clear();
    S().pathOf.clear();
}

int Resources::CachedCount() {
    return static_cast<int>(S().cache.size());
}

std::string Resources::PathOf(const Object* asset) {
    auto it = S().pathOf.find(asset);
    return it == S().pathOf.end() ? std::string() : it->second;
}

bool Resources::Exists(std::string_view path) {
    if (!detail::IsSafeResourcePath(path)) return false;
    if (IsFile(FullPath(path, "json"))) return true;
    for (const auto& [type, loader] : S().loaders)
        if (IsFile(FullPath(path, loader.extension))) return true;
    return false;
}

// Leading dots are dropped because FullPath adds its own, so ".png" and "png" register alike.
// Registering a type again replaces its loader.
void Resources::RegisterLoaderErased(std::type_index type, std::string extension, LoaderFunction load) {
    while (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    S().loaders[type] = Loader{std::move(extension), std::move(load)};
}

Status Resources::Validate(std::string_view path) {
    if (!detail::IsSafeResourcePath(path)) return Status::Fail("refused path \"" + std::string(path) + "\"");
    LogCapture capture;  // the check reports; it does not log
    const std::string p(path);
    // Starts as "no file": if neither a .json file nor a loader's file exists, this null asset
    // becomes the "no such asset" problem below.
    Loaded loaded = std::shared_ptr<Object>();
    if (IsFile(FullPath(p, "json"))) {
        detail::LoadOptions options;
        options.resolveAssets = true;
        // Goes past the cache to read the file itself, and resolves asset references so that
        // broken ones show up as problems.
        loaded = LoadJsonFile(p, options, nullptr, nullptr);
    } else {
        for (const auto& [type, loader] : S().loaders) {
            if (!IsFile(FullPath(p, loader.extension))) continue;
            loaded = RunLoader(loader, p, false);
            break;
        }
    }
    std::vector<std::string> problems;
    if (!loaded) {
        problems.push_back(loaded.error());
    } else if (!*loaded) {
        problems.push_back(p + ": no such asset");
    }
    for (const std::string& line : capture.Texts(LogType::Error))
        if (problems.empty() || line != problems.front()) problems.push_back(line);
    if (problems.empty()) return Ok();
    Status failed = Status::Fail(problems.front());
    // The first problem is the error and the others travel as warnings, which ValidateAll gathers
    // again.
    for (std::size_t i = 1; i < problems.size(); ++i) failed.Warn(problems[i]);
    return failed;
}

// Checks the .json files of a folder and its subfolders, not the files of registered loaders.
// Success carries the number of files checked, which is 0 when the folder has none or cannot be
// opened.
Result<int> Resources::ValidateAll(std::string_view folder) {
    if (!folder.empty() && !detail::IsSafeResourcePath(folder))
        return Error{"refused path \"" + std::string(folder) + "\""};
    const fs::path base(S().root);
    fs::path dir = base;
    if (!folder.empty()) dir /= std::string(folder);
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // Turns a file name back into a resource path: "content/enemies/bat.json" under "content"
        // becomes "enemies/bat", with forward slashes on every platform.
        std::string relative = it->path().lexically_relative(base).replace_extension().generic_string();
        paths.push_back(std::move(relative));
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> problems;
    for (const std::string& p : paths) {
        Status file = Validate(p);
        if (file) continue;
        problems.push_back(file.error());
        problems.insert(problems.end(), file.warnings().begin(), file.warnings().end());
    }
    if (problems.empty()) return static_cast<int>(paths.size());
    Result<int> failed = Error{problems.front()};
    for (std::size_t i = 1; i < problems.size(); ++i) failed.Warn(problems[i]);
    return failed;
}

}  // namespace engine
