# Builds the WebAssembly module in its own build folder: configured once
# with emcmake, then brought up to date by its own ninja on every build of
# the native tree (a no-op when nothing changed).
# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DEMCMAKE=... -P build_module.cmake
set(ENV{NODE_PATH} /usr/share/nodejs) # emcc's acorn, as Debian installs it
if(NOT EXISTS ${BINARY_DIR}/CMakeCache.txt)
  execute_process(COMMAND ${EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G Ninja
                          -DCMAKE_BUILD_TYPE=Release
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} -j2 COMMAND_ERROR_IS_FATAL ANY)
