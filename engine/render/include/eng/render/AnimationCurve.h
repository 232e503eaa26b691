#pragma once

// Renderers share the engine's one curve type (width curves, particle curves).
#include "eng/tween/AnimationCurve.h"
