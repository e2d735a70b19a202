# cmake -DFROM=<a build's resources> -DTO=<this build's resources> -P CopyResources.cmake
# Copies a finished resource folder without the build bookkeeping that shares
# it (CMake's files for the resources/ folder itself). Unchanged files are
# skipped, so a second copy costs next to nothing.
if(NOT IS_DIRECTORY "${FROM}/content")
  message(FATAL_ERROR "${FROM} is not a finished resource folder (no content/); build its resources first")
endif()
file(COPY "${FROM}/" DESTINATION "${TO}"
     PATTERN CMakeFiles EXCLUDE PATTERN Makefile EXCLUDE PATTERN "*.cmake" EXCLUDE
     PATTERN "CMakeLists.txt" EXCLUDE)
