// How a bot throws itself off the course at a suicide point.
#pragma once

namespace NPBot {

// Fall: walks off the edge and drops; Crash: keeps walking straight ahead a short way, then dies.
enum class SuicideType { Fall = 0, Crash = 1 };

}  // namespace NPBot
