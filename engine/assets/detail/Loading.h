// Loading internals shared by Resources, Template and the content check (private to
// engine/assets).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Reflector.h"
#include "engine/assets/detail/JsonReflect.h"

namespace engine {
class Template;
class Object;
}  // namespace engine

namespace engine::detail {

struct LoadOptions {
    bool resolveAssets =
        false;  // load every asset reference now and report the ones that fail (content check)
};

// A template by path, cached, without logging: null when no file has the path, the error
// "<file>: <pointer>: <reason>" when the file failed.
Result<std::shared_ptr<Template>> LoadTemplateQuiet(std::string_view path);

// Parses a template document ({"template": {...}}) read from `path`.
Result<std::shared_ptr<Template>> ParseTemplateDocument(const Json& document, const std::string& path,
                                                        const LoadOptions& options);

// "<path>.json", as error lines name files.
std::string FileLabel(std::string_view path);

// Runs after a read in the content check: loads each asset reference of the object's fields and
// records "<pointer>: <reason>" for each that does not load as its field's type.
void ResolveAssetFields(Object& target, const std::string& pointerPrefix, std::vector<std::string>& errors);

}  // namespace engine::detail
