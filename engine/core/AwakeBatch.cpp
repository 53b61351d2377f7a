/*
 * The constructor raises a depth counter in the shared World, the destructor calls EndAwakeBatch,
 * and IsOpen tests the counter.
 */
#include "engine/core/AwakeBatch.h"

#include "engine/core/detail/World.h"

namespace engine {

AwakeBatch::AwakeBatch() {
    ++detail::World::Get().awakeBatchDepth;
}

AwakeBatch::~AwakeBatch() {
    detail::World::Get().EndAwakeBatch();
}

bool AwakeBatch::IsOpen() {
    return detail::World::Get().awakeBatchDepth > 0;
}

}  // namespace engine
