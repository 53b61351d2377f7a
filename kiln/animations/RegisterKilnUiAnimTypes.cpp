/*
 * Enters the UI animation components in the engine's type registry, each under a string equal to
 * its class name. The strings stand apart from the classes, so a renamed class keeps its
 * registered name until the string is edited too. A new component of this kit needs both its
 * header above and a line in the function below.
 */
#include "kiln/animations/RegisterKilnUiAnimTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "kiln/animations/AnimationEventTrigger.h"
#include "kiln/animations/AutoMatchCanvas.h"
#include "kiln/animations/BGLoop.h"
#include "kiln/animations/ClockWiseAnimation.h"
#include "kiln/animations/ColoringAnim.h"
#include "kiln/animations/ComplexYoyoAnimation.h"
#include "kiln/animations/GetPointBar.h"
#include "kiln/animations/ImageFillFollow.h"
#include "kiln/animations/JumpIcon.h"
#include "kiln/animations/LoadingTextAnim.h"
#include "kiln/animations/LoopingAnim.h"
#include "kiln/animations/MaterialOffsetAnim.h"
#include "kiln/animations/ScaleAnim.h"
#include "kiln/animations/ShakingAnim.h"
#include "kiln/animations/SpinningAnim.h"
#include "kiln/animations/Timer.h"
#include "kiln/animations/YoYoAnimation.h"

namespace KilnExtension {

void RegisterKilnUiAnimTypes() {
    using namespace Animation;
    // LoopingAnim is abstract, as Play and Stop are pure virtual; it is the base that
    // LoadingTextAnim, MaterialOffsetAnim, ScaleAnim, ShakingAnim and SpinningAnim extend.
    engine::TypeRegistry::Register<LoopingAnim>("LoopingAnim");
    engine::TypeRegistry::Register<ClockWiseAnimation>("ClockWiseAnimation");
    engine::TypeRegistry::Register<ColoringAnim>("ColoringAnim");
    engine::TypeRegistry::Register<YoYoAnimation>("YoYoAnimation");
    engine::TypeRegistry::Register<ComplexYoyoAnimation>("ComplexYoyoAnimation");
    engine::TypeRegistry::Register<LoadingTextAnim>("LoadingTextAnim");
    engine::TypeRegistry::Register<MaterialOffsetAnim>("MaterialOffsetAnim");
    engine::TypeRegistry::Register<ScaleAnim>("ScaleAnim");
    engine::TypeRegistry::Register<ShakingAnim>("ShakingAnim");
    engine::TypeRegistry::Register<SpinningAnim>("SpinningAnim");
    engine::TypeRegistry::Register<BGLoop>("BGLoop");
    engine::TypeRegistry::Register<Timer>("Timer");
    // GetPointBar and JumpIcon work as a pair: the bar spawns its template by asking the pool for
    // the JumpIcon component.
    engine::TypeRegistry::Register<GetPointBar>("GetPointBar");
    engine::TypeRegistry::Register<JumpIcon>("JumpIcon");
    engine::TypeRegistry::Register<ImageFillFollow>("ImageFillFollow");
    engine::TypeRegistry::Register<AutoMatchCanvas>("AutoMatchCanvas");
    engine::TypeRegistry::Register<AnimationEventTrigger>("AnimationEventTrigger");
}

}  // namespace KilnExtension
