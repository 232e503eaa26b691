#pragma once

namespace eng {

// Which clock advances a tween. The frame loop calls TweenManager::Update once
// per kind: Scaled with Time::deltaTime and Unscaled with
// Time::unscaledDeltaTime every frame, Fixed with Time::fixedDeltaTime after
// every physics step.
enum class UpdateKind { Scaled, Unscaled, Fixed };

// How a looping tween starts its next loop. Restart jumps back to the start;
// Yoyo plays the loop backwards (the ease reversed in time); Incremental
// starts each loop where the previous one ended, moving on by the same change
// (a sequence plays Incremental loops as Restart).
enum class LoopType { Restart, Yoyo, Incremental };

}  // namespace eng
