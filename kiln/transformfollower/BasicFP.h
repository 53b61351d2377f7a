// The follow point of the plain follower.
#pragma once

#include "kiln/transformfollower/TransformFollowerUI.h"
#include "kiln/transformfollower/UIFollowPoint.h"

namespace KilnExtension {

class BasicFP : public UIFollowPoint<TransformFollowerUI> {};

}  // namespace KilnExtension
