// A reference from a record to the catalogue that lists it. The catalogue holds its records, so
// the record must not hold the catalogue back (the pair would never be freed): this keeps the
// path and a weak handle, and reloads the catalogue through the resources cache if it is gone.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"

template <class T>
class CatalogueRef {
public:
    CatalogueRef() = default;
    explicit CatalogueRef(std::string path) : assetPath(std::move(path)) {}
    CatalogueRef(const std::shared_ptr<T>& catalogue) { Assign(catalogue); }

    // The catalogue, or null when there is no path or it does not load. Hold the result for as
    // long as it is used: `Manager->Use(this)` keeps it alive for the statement.
    std::shared_ptr<T> get() const {
        std::shared_ptr<T> catalogue = held.lock();
        if (catalogue == nullptr && !assetPath.empty()) {
            catalogue = engine::Resources::Load<T>(assetPath);
            held = catalogue;
        }
        return catalogue;
    }
    std::shared_ptr<T> operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The catalogue if it is alive now, without loading it.
    std::shared_ptr<T> Held() const { return held.lock(); }
    const std::string& path() const { return assetPath; }
    void SetPath(std::string path) {
        assetPath = std::move(path);
        held.reset();
    }
    void Assign(const std::shared_ptr<T>& catalogue) {
        assetPath = catalogue ? engine::Resources::PathOf(catalogue.get()) : std::string();
        held = catalogue;
    }

private:
    std::string assetPath;
    mutable std::weak_ptr<T> held;
};

// Written and read as the catalogue's resource path, like an asset reference.
template <class T>
struct engine::FieldTraits<CatalogueRef<T>> {
    static void Visit(engine::Reflector& r, CatalogueRef<T>& ref) {
        struct Field final : engine::AssetField {
            CatalogueRef<T>& ref;
            explicit Field(CatalogueRef<T>& f) : ref(f) {}
            std::string Path() const override { return ref.path(); }
            void SetPath(std::string path) override { ref.SetPath(std::move(path)); }
            std::shared_ptr<void> Held() const override { return ref.Held(); }
            void SetHeld(std::shared_ptr<void> asset, std::string path) override {
                ref.SetPath(std::move(path));
                if (asset) ref.Assign(std::static_pointer_cast<T>(std::move(asset)));
            }
            std::shared_ptr<void> Load() override { return ref.get(); }
        } field(ref);
        r.VisitAsset(field);
    }
};
