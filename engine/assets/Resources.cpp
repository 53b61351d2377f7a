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

struct State {
    std::string root = std::string(SKYHOP_SOURCE_DIR) + "/content";
    // Key: the path for .json files, path + "." + extension for a loader's files.
    std::map<std::string, std::shared_ptr<Object>, std::less<>> cache;
    std::unordered_map<const Object*, std::string> pathOf;
    std::unordered_map<std::type_index, Loader> loaders;
    std::vector<std::string> loading;  // .json paths being read (nested loads), outermost first
    std::vector<std::shared_ptr<ResourceRequest>> pending;
    long long frameTicks = 0;
    bool hooksInstalled = false;
};

State& S() {
    static State state;
    return state;
}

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
    return fs::is_regular_file(full, ec);
}

bool ReadText(const std::string& full, std::string& text) {
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

std::string TypeName(const std::type_info& type) {
    std::string name = TypeRegistry::NameOfType(type);
    if (!name.empty()) return name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        name = demangled;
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

void Remember(const std::string& key, const std::string& path, const std::shared_ptr<Object>& asset) {
    S().cache[key] = asset;
    S().pathOf[asset.get()] = path;
}

// Marks a .json path as being read; refuses one already in progress (files that load each other
// through eagerly loaded fields).
class LoadingGuard {
public:
    LoadingGuard(std::string path, std::string& error) : key(std::move(path)) {
        auto& loading = S().loading;
        if (std::find(loading.begin(), loading.end(), key) != loading.end()) {
            std::string chain;
            for (const std::string& p : loading) chain += p + " -> ";
            error = detail::FileLabel(key) + ": files load each other: " + chain + key;
            return;
        }
        loading.push_back(key);
        entered = true;
    }
    ~LoadingGuard() {
        if (entered) S().loading.pop_back();
    }
    bool ok() const { return entered; }

private:
    std::string key;
    bool entered = false;
};

std::shared_ptr<Object> ParseDataAsset(const Json& document, const std::string& path,
                                       const detail::LoadOptions& options, const std::type_info* wanted,
                                       Resources::TypeCheck isA, std::string& error) {
    const std::string file = detail::FileLabel(path);
    for (const auto& [key, value] : document.items()) {
        if (key != "class" && key != "fields") {
            error = file + ": /" + detail::PointerToken(key) +
                    ": unknown key (a data asset has \"class\" and \"fields\")";
            return nullptr;
        }
    }
    const Json& cls = document["class"];
    if (!cls.is_string()) {
        error = file + ": /class: expected a class name, got " + detail::KindName(cls);
        return nullptr;
    }
    const std::string className = cls.get<std::string>();
    if (!TypeRegistry::IsRegistered(className)) {
        error = file + ": /class: unknown class \"" + className + "\"";
        return nullptr;
    }
    std::unique_ptr<Object> made = TypeRegistry::Create(className);
    auto* asset = dynamic_cast<ScriptableObject*>(made.get());
    if (!made) {
        error = file + ": /class: the class \"" + className + "\" cannot be created (it is abstract)";
        return nullptr;
    }
    if (!asset) {
        error = file + ": /class: \"" + className + "\" is not a data asset class";
        return nullptr;
    }
    made.release();
    std::shared_ptr<ScriptableObject> shared(asset);
    if (wanted && isA && !isA(asset)) {
        error = file + ": /class: is a " + className + ", not a " + TypeName(*wanted);
        return nullptr;
    }
    shared->SetName(BaseName(path));
    if (document.contains("fields")) {
        const Json& fields = document["fields"];
        if (!fields.is_object()) {
            error = file + ": /fields: expected an object, got " + detail::KindName(fields);
            return nullptr;
        }
        detail::JsonReader::Options readOptions;
        readOptions.strict = true;
        readOptions.checkAssets = true;
        detail::JsonReader reader(fields, readOptions, "/fields");
        reader.Value(*static_cast<Object*>(asset));
        std::vector<std::string> problems = reader.errors();
        if (problems.empty() && options.resolveAssets)
            detail::ResolveAssetFields(*asset, "/fields", problems);
        if (!problems.empty()) {
            error = file + ": " + problems.front();
            return nullptr;
        }
    }
    shared->OnLoaded();
    return shared;
}

// A .json file, either kind. Missing file: null with `missing` and no error.
std::shared_ptr<Object> LoadJsonFile(const std::string& path, const detail::LoadOptions& options,
                                     const std::type_info* wanted, Resources::TypeCheck isA,
                                     std::string& error, bool& missing) {
    missing = false;
    const std::string full = FullPath(path, "json");
    std::string text;
    if (!IsFile(full)) {
        missing = true;
        return nullptr;
    }
    if (!ReadText(full, text)) {
        error = detail::FileLabel(path) + ": cannot be read";
        return nullptr;
    }
    Result<Json> parsed = ParseOrderedJson(text, detail::FileLabel(path));
    if (!parsed) {
        error = parsed.error();
        return nullptr;
    }
    const Json& document = *parsed;
    if (!document.is_object()) {
        error = detail::FileLabel(path) + ": expected a JSON object, got " + detail::KindName(document);
        return nullptr;
    }
    LoadingGuard guard(path, error);
    if (!guard.ok()) return nullptr;
    if (document.contains("template")) {
        if (wanted && *wanted != typeid(Template) && *wanted != typeid(Object)) {
            error = detail::FileLabel(path) + ": is a template, not a " + TypeName(*wanted);
            return nullptr;
        }
        Result<std::shared_ptr<Template>> t = detail::ParseTemplateDocument(document, path, options);
        if (!t) {
            error = t.error();
            return nullptr;
        }
        return t.take();
    }
    if (document.contains("class")) {
        if (wanted && *wanted == typeid(Template)) {
            error = detail::FileLabel(path) + ": is a data asset, not a template";
            return nullptr;
        }
        return ParseDataAsset(document, path, options, wanted, isA, error);
    }
    error = detail::FileLabel(path) +
            ": neither a data asset ({\"class\": ..., \"fields\": ...}) nor a template ({\"template\": ...})";
    return nullptr;
}

// The cached .json asset at `path`, loaded when needed. Errors are returned, not logged.
std::shared_ptr<Object> GetJsonAsset(const std::string& path, const std::type_info* wanted,
                                     Resources::TypeCheck isA, std::string& error, bool& missing) {
    missing = false;
    auto it = S().cache.find(path);
    if (it != S().cache.end()) {
        const std::shared_ptr<Object>& cached = it->second;
        const bool isTemplate = dynamic_cast<const Template*>(cached.get()) != nullptr;
        if (wanted && *wanted == typeid(Template) && !isTemplate) {
            error = detail::FileLabel(path) + ": is a data asset, not a template";
            return nullptr;
        }
        if (wanted && *wanted != typeid(Template) && isTemplate && *wanted != typeid(Object)) {
            error = detail::FileLabel(path) + ": is a template, not a " + TypeName(*wanted);
            return nullptr;
        }
        if (isA && !isA(cached.get())) {
            error = detail::FileLabel(path) + ": /class: is a " + ClassLabel(cached.get()) + ", not a " +
                    TypeName(*wanted);
            return nullptr;
        }
        return cached;
    }
    std::shared_ptr<Object> loaded = LoadJsonFile(path, {}, wanted, isA, error, missing);
    if (loaded) Remember(path, path, loaded);
    return loaded;
}

const Loader* LoaderFor(const std::type_info& type) {
    auto it = S().loaders.find(type);
    return it == S().loaders.end() ? nullptr : &it->second;
}

std::shared_ptr<Object> RunLoader(const Loader& loader, const std::string& path, bool useCache,
                                  std::string& error, bool& missing) {
    missing = false;
    const std::string key = path + "." + loader.extension;
    if (useCache) {
        auto it = S().cache.find(key);
        if (it != S().cache.end()) return it->second;
    }
    const std::string full = FullPath(path, loader.extension);
    if (!IsFile(full)) {
        missing = true;
        return nullptr;
    }
    std::string reason;
    std::shared_ptr<Object> asset = loader.load(full, reason);
    if (!asset) {
        error = path + "." + loader.extension + ": " + (reason.empty() ? "could not be loaded" : reason);
        return nullptr;
    }
    if (asset->name().empty()) asset->SetName(BaseName(path));
    if (useCache) Remember(key, path, asset);
    return asset;
}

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
        if (field.PathOnly() || field.Path().empty() || field.Held()) return;
        std::vector<std::string> lines;
        std::shared_ptr<void> asset;
        {
            LogCapture capture;
            asset = field.Load();
            lines = capture.Texts(LogType::Error);
        }
        if (asset) return;
        std::string pointer = prefix;
        for (const std::string& s : segments) pointer += s;
        std::string line = pointer + ": \"" + field.Path() + "\" does not load as this field's type";
        if (!lines.empty()) line += " (" + lines.front() + ")";
        errors.push_back(std::move(line));
    }

private:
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
        if (std::shared_ptr<void> held = field.Held()) out.push_back(held);
    }

private:
    std::vector<std::weak_ptr<void>>& out;
};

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
    State& s = S();
    std::vector<Object*> assets;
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
            if (it == indexOf.end()) continue;
            edges[i].push_back(it->second);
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

std::shared_ptr<Template> detail::LoadTemplateQuiet(std::string_view path, std::string& error,
                                                    bool& missing) {
    missing = false;
    if (!IsSafeResourcePath(path)) {
        error = "refused path \"" + std::string(path) + "\"";
        return nullptr;
    }
    std::shared_ptr<Object> o = GetJsonAsset(std::string(path), &typeid(Template), nullptr, error, missing);
    return std::static_pointer_cast<Template>(o);
}

void Resources::SetRoot(std::string directory) {
    S().root = std::move(directory);
    ClearCache();
}

const std::string& Resources::Root() {
    return S().root;
}

std::shared_ptr<Template> Resources::LoadTemplate(std::string_view path) {
    if (!CheckPath(path)) return nullptr;
    std::string error;
    bool missing = false;
    std::shared_ptr<Template> t = detail::LoadTemplateQuiet(path, error, missing);
    if (!t && !missing) Debug::LogError(error);
    return t;
}

std::shared_ptr<ScriptableObject> Resources::LoadAsset(std::string_view path) {
    return std::static_pointer_cast<ScriptableObject>(
        LoadObject(path, typeid(ScriptableObject),
                   [](const Object* o) { return dynamic_cast<const ScriptableObject*>(o) != nullptr; }));
}

std::shared_ptr<Object> Resources::LoadObject(std::string_view path, const std::type_info& type,
                                              TypeCheck isA) {
    if (type == typeid(Template)) return LoadTemplate(path);
    if (!CheckPath(path)) return nullptr;
    std::string error;
    bool missing = false;
    std::shared_ptr<Object> asset;
    if (const Loader* loader = LoaderFor(type)) {
        asset = RunLoader(*loader, std::string(path), true, error, missing);
    } else {
        asset = GetJsonAsset(std::string(path), &type, isA, error, missing);
    }
    if (!asset && !missing) Debug::LogError(error);
    return asset;
}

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
        if (file.size() > extension.size() &&
            file.compare(file.size() - extension.size(), extension.size(), extension) == 0)
            names.push_back(file.substr(0, file.size() - extension.size()));
    }
    std::sort(names.begin(), names.end());
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (const std::string& name : names) {
        const std::string path = prefix + name;
        std::string error;
        bool missing = false;
        std::shared_ptr<Object> asset = loader ? RunLoader(*loader, path, true, error, missing)
                                               : GetJsonAsset(path, nullptr, nullptr, error, missing);
        if (asset) {
            out.push_back(std::move(asset));
        } else if (!missing) {
            Debug::LogError(error);
        }
    }
    return out;
}

std::shared_ptr<ResourceRequest> Resources::QueueRequest(std::string path,
                                                         std::function<std::shared_ptr<Object>()> load) {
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
    ++s.frameTicks;
    if (s.pending.empty()) return;
    std::vector<std::shared_ptr<ResourceRequest>> due;
    std::vector<std::shared_ptr<ResourceRequest>> later;
    for (auto& request : s.pending) (request->requestFrame < s.frameTicks ? due : later).push_back(request);
    s.pending = std::move(later);
    // Completion callbacks may queue new requests: those wait for the next frame.
    for (auto& request : due) {
        request->loaded = request->load ? request->load() : nullptr;
        request->load = nullptr;
        request->Complete();
    }
}

void Resources::UnloadUnusedAssets() {
    State& s = S();
    std::vector<bool> garbage = FindUnreachable();
    std::size_t i = 0;
    for (auto it = s.cache.begin(); it != s.cache.end(); ++i) {
        if (garbage[i]) {
            s.pathOf.erase(it->second.get());
            it = s.cache.erase(it);
        } else {
            ++it;
        }
    }
}

void Resources::ClearCache() {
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

void Resources::RegisterLoaderErased(std::type_index type, std::string extension, LoaderFunction load) {
    while (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    S().loaders[type] = Loader{std::move(extension), std::move(load)};
}

bool Resources::Validate(std::string_view path, std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    if (!detail::IsSafeResourcePath(path)) {
        errors.push_back("refused path \"" + std::string(path) + "\"");
        return false;
    }
    LogCapture capture;  // the check reports; it does not log
    const std::string p(path);
    std::string error;
    bool missing = true;
    if (IsFile(FullPath(p, "json"))) {
        detail::LoadOptions options;
        options.resolveAssets = true;
        LoadJsonFile(p, options, nullptr, nullptr, error, missing);
    } else {
        for (const auto& [type, loader] : S().loaders) {
            if (!IsFile(FullPath(p, loader.extension))) continue;
            RunLoader(loader, p, false, error, missing);
            break;
        }
    }
    if (missing && error.empty()) error = p + ": no such asset";
    if (!error.empty()) errors.push_back(error);
    for (const std::string& line : capture.Texts(LogType::Error))
        if (line != error) errors.push_back(line);
    return errors.size() == before;
}

int Resources::ValidateAll(std::string_view folder, std::vector<std::string>& errors) {
    if (!folder.empty() && !detail::IsSafeResourcePath(folder)) {
        errors.push_back("refused path \"" + std::string(folder) + "\"");
        return 0;
    }
    const fs::path base(S().root);
    fs::path dir = base;
    if (!folder.empty()) dir /= std::string(folder);
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        std::string relative = it->path().lexically_relative(base).replace_extension().generic_string();
        paths.push_back(std::move(relative));
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths) Validate(p, errors);
    return static_cast<int>(paths.size());
}

}  // namespace engine
