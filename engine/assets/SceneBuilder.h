// Scenes from files: scene N of the build list is the template "Scenes/<scene name>", whose
// root node's children become the scene's root objects.
#pragma once

namespace engine {

// Installs the builder into SceneManager. The root node itself is not created (its pose, tag and
// components are ignored; an error line says so if it has components). A missing or malformed
// file gives its error line and an empty scene. Call again after Loop::Reset, which clears the
// builder.
void InstallSceneBuilder();

}  // namespace engine
