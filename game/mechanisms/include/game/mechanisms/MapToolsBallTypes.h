#pragma once

// Everything MapTools' ball operations (FindBalls, RemoveBall, HoldBall, the
// bumper pairing) are compiled against: include this where they are called.
#include "game/level/MapTools.h"
#include "game/mechanisms/BallAmountModificator.h"
#include "game/mechanisms/BallObject.h"
#include "game/mechanisms/BigBall.h"
