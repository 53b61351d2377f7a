// A handle to a sequence: tweens, intervals and callbacks laid out on one timeline and played,
// looped, paused and killed as one tween.
#pragma once

#include "engine/tween/TweenHandle.h"

namespace engine {

// Build a sequence before it starts (its first update): changes to a started sequence are refused
// with an error line. A tween added to a sequence belongs to it from then on (it is removed from
// the running tweens and dies with the sequence); its delay shifts its place on the timeline and
// endless loops count as one. A tween can be in one sequence only, and a sequence cannot hold
// itself. Nested tweens capture their start values when the sequence first reaches them, so a
// tween appended after a move starts where that move ended. A sequence's own ease remaps its whole
// timeline; it is Linear unless set, whatever the global default. Restart loops rewind every
// nested tween to its start; a yoyo plays the timeline backwards, running callbacks it passes.
class SequenceHandle : public BasicTweenHandle<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(detail::TweenCore* sequence) : BasicTweenHandle(sequence) {}

    // At the end of the timeline.
    SequenceHandle Append(const TweenHandle& tween) const;
    // At the start, moving everything else later by the tween's duration.
    SequenceHandle Prepend(const TweenHandle& tween) const;
    // At the same time as the last tween added by Append, Prepend, Insert or Join.
    SequenceHandle Join(const TweenHandle& tween) const;
    // At `atPosition` seconds; may extend the timeline.
    SequenceHandle Insert(float atPosition, const TweenHandle& tween) const;
    // Empty time [s] at the end / at the start.
    SequenceHandle AppendInterval(float interval) const;
    SequenceHandle PrependInterval(float interval) const;
    // Callbacks run when the timeline passes their time (either way, when playing backwards).
    SequenceHandle AppendCallback(TweenCallback callback) const;
    SequenceHandle PrependCallback(TweenCallback callback) const;
    SequenceHandle InsertCallback(float atPosition, TweenCallback callback) const;

    operator TweenHandle() const { return TweenHandle(Get()); }
    bool operator==(const SequenceHandle& other) const { return Get() == other.Get(); }
};

}  // namespace engine
