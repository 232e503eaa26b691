# Warnings are errors for all of our own targets. Third-party headers come in
# as SYSTEM includes (imported targets do that), so their warnings stay silent.
add_library(pinbloom_warnings INTERFACE)
target_compile_options(pinbloom_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror
  # Simulation must give the same bits on every build: no fused multiply-add contraction.
  -ffp-contract=off)
