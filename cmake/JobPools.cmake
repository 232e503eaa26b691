# Linking a whole-game test binary with debug info needs about 3 GB of memory
# (the sanitizer build's largest, 800 MB on disk, peaks there), and Ninja starts
# as many jobs as there are cores. Left alone, the end of a build links a dozen
# of them at once and the kernel kills the linker. Links share a pool sized by
# the machine's memory; compiles keep every core.
cmake_host_system_information(RESULT _pinbloom_mem_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR _pinbloom_links "${_pinbloom_mem_mb} / 6144")
if(_pinbloom_links LESS 1)
  set(_pinbloom_links 1)
endif()
set(PINBLOOM_LINK_JOBS "${_pinbloom_links}" CACHE STRING
    "How many links may run at once (default: one per 6 GB of memory)")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS "pinbloom_link=${PINBLOOM_LINK_JOBS}")
set(CMAKE_JOB_POOL_LINK pinbloom_link)
