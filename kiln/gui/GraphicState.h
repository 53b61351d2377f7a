// The two looks a screen part switches between when its screen opens or closes.
#pragma once

namespace KilnExtension::Animation {

// Stored as its integer in templates.
enum class GraphicState { Visible = 0, Hidden = 1 };

}  // namespace KilnExtension::Animation
