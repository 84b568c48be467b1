# One interface target carries the project's warnings; every target links it.
# Under CI (CI=true in the environment) warnings are errors.
add_library(quillon_warnings INTERFACE)
target_compile_options(quillon_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wnon-virtual-dtor
  -Woverloaded-virtual -Wcast-qual -Wformat=2
  # Designated initializers leave the other members at their defaults on purpose.
  -Wno-missing-field-initializers)
# Text and bytes never meet silently: every QString from a literal or a byte
# array names its encoding.
target_compile_definitions(quillon_warnings INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
if("$ENV{CI}" STREQUAL "true")
  target_compile_options(quillon_warnings INTERFACE -Werror)
endif()
