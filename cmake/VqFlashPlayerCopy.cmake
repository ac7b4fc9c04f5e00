# Copies the Flash player's files (PLAYER) beside the program in the build folder (COPY),
# without the debuggers' maps and type files; run at each build, so that a build folder
# configured before the setup fetched the player, or fetched a newer one, gets it too.
# A copy of another version is replaced whole: the player's files are named by their
# digests, and the older ones would stay beside the new.
# Usage: cmake -DPLAYER=DIR -DCOPY=DIR -P VqFlashPlayerCopy.cmake
if(NOT EXISTS "${PLAYER}/ruffle.js")
  message(STATUS "No Flash player in ${PLAYER}: the build folder's reader and an installation "
                 "would play no movie (scripts/setup.sh fetches it)")
  return()
endif()
file(READ "${PLAYER}/package.json" wanted)
set(held "")
if(EXISTS "${COPY}/package.json")
  file(READ "${COPY}/package.json" held)
endif()
if(NOT held STREQUAL wanted)
  file(REMOVE_RECURSE "${COPY}")
endif()
# Files already there with the same time stamp are not copied again.
file(COPY "${PLAYER}/" DESTINATION "${COPY}" PATTERN "*.map" EXCLUDE PATTERN "*.d.ts" EXCLUDE)
