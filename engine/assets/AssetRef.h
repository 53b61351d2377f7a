// Fields that refer to assets of the resources folder by path: AssetRef<T> (resolved to the
// asset on first use), AssetPath (only the path, for kinds the game loads itself) and
// std::shared_ptr<T> of a loadable type (loaded when read).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"

namespace engine {

// A resource path such as "Audio/Jump" (no extension), written as that string; "" is none.
struct AssetPath {
    std::string path;

    AssetPath() = default;
    AssetPath(std::string p) : path(std::move(p)) {}
    AssetPath(const char* p) : path(p ? p : "") {}
    bool empty() const { return path.empty(); }
    bool operator==(const AssetPath& other) const = default;
};

class AssetRefBase {
public:
    const std::string& path() const { return assetPath; }
    // No path and no asset given.
    bool empty() const { return assetPath.empty() && !asset; }

protected:
    std::string assetPath;
    mutable std::shared_ptr<void> asset;
    mutable bool resolved = false;  // a load was tried for assetPath (or the asset was given)
};

// A reference to an asset of type T (a data asset, a Template, or a type with a registered
// loader), written as its resource path; null is written as null.
//
// Resolution is lazy: the first get() loads the path through Resources::Load<T> (the cache makes
// every reference to one path share one asset) and keeps the asset alive while the reference
// lives. Loading content checks that the file exists (a reference to nothing fails the load), but
// its class is only checked when the reference is resolved: a wrong class gives one error line
// and null, and later calls return null without retrying. Lazy resolution also lets catalogues
// and their items refer to each other (an item's Manager is its catalogue).
template <class T>
class AssetRef : public AssetRefBase {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    explicit AssetRef(std::string path) { assetPath = std::move(path); }
    // Holds `value` itself; the path is the one it was loaded from, if any.
    AssetRef(std::shared_ptr<T> value) { Assign(std::move(value)); }

    T* get() const {
        Resolve();
        return static_cast<T*>(asset.get());
    }
    std::shared_ptr<T> shared() const {
        Resolve();
        return std::static_pointer_cast<T>(asset);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // A new path; the asset is looked up again on next use.
    void SetPath(std::string path) {
        assetPath = std::move(path);
        asset.reset();
        resolved = false;
    }
    void Assign(std::shared_ptr<T> value) {
        assetPath = value ? Resources::PathOf(value.get()) : std::string();
        asset = std::move(value);
        resolved = true;
    }
    // Loads now if not tried yet; true when the asset is there.
    bool Resolve() const {
        if (!resolved) {
            resolved = true;
            if (!assetPath.empty()) asset = Resources::Load<T>(assetPath);
        }
        return asset != nullptr;
    }

private:
    template <class>
    friend struct FieldTraits;
    std::shared_ptr<void> HeldErased() const { return asset; }
    void SetHeldErased(std::shared_ptr<void> value, std::string path) {
        asset = std::move(value);
        assetPath = std::move(path);
        resolved = true;
    }
};

template <class T>
struct FieldTraits<AssetRef<T>> {
    static void Visit(Reflector& r, AssetRef<T>& ref) {
        struct Field final : AssetField {
            AssetRef<T>& ref;
            explicit Field(AssetRef<T>& f) : ref(f) {}
            std::string Path() const override { return ref.path(); }
            void SetPath(std::string path) override { ref.SetPath(std::move(path)); }
            std::shared_ptr<void> Held() const override { return ref.HeldErased(); }
            void SetHeld(std::shared_ptr<void> asset, std::string path) override {
                ref.SetHeldErased(std::move(asset), std::move(path));
            }
            std::shared_ptr<void> Load() override { return ref.shared(); }
            void Release() override { ref.SetPath(ref.path()); }
        } field(ref);
        r.VisitAsset(field);
    }
};

template <>
struct FieldTraits<AssetPath> {
    static void Visit(Reflector& r, AssetPath& value) {
        struct Field final : AssetField {
            AssetPath& value;
            explicit Field(AssetPath& v) : value(v) {}
            std::string Path() const override { return value.path; }
            void SetPath(std::string path) override { value.path = std::move(path); }
            std::shared_ptr<void> Held() const override { return nullptr; }
            void SetHeld(std::shared_ptr<void>, std::string path) override { value.path = std::move(path); }
            std::shared_ptr<void> Load() override { return nullptr; }
            bool PathOnly() const override { return true; }
        } field(value);
        r.VisitAsset(field);
    }
};

// A shared_ptr field is loaded as soon as its path is read (a failed load leaves it null, with
// the loader's error line) and written as the path the asset was loaded from ("" for an asset
// made at run time).
template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static void Visit(Reflector& r, std::shared_ptr<T>& value) {
        struct Field final : AssetField {
            std::shared_ptr<T>& value;
            explicit Field(std::shared_ptr<T>& v) : value(v) {}
            std::string Path() const override {
                return value ? Resources::PathOf(value.get()) : std::string();
            }
            void SetPath(std::string path) override {
                if (path.empty()) {
                    value.reset();
                } else {
                    value = Resources::Load<T>(path);
                }
            }
            std::shared_ptr<void> Held() const override { return value; }
            void SetHeld(std::shared_ptr<void> asset, std::string) override {
                value = std::static_pointer_cast<T>(std::move(asset));
            }
            std::shared_ptr<void> Load() override { return value; }
            void Release() override { value.reset(); }
        } field(value);
        r.VisitAsset(field);
    }
};

}  // namespace engine
