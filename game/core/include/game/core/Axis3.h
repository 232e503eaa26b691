#pragma once

namespace Fizzwick {

enum class Axis3 { X = 0, Y = 1, Z = 2 };

}  // namespace Fizzwick
