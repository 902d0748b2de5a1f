# The Emscripten build (the web preset). Debian's emscripten runs its JavaScript tools with the
# system's node, which finds Debian's node modules (acorn) only through NODE_PATH: every compile
# and link gets it, whoever starts the build.
set(PCC_NODE_MODULES /usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PCC_NODE_MODULES})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PCC_NODE_MODULES})
# Exceptions carry a host's stop and the programs' end through the Asyncify sleeps.
add_compile_options(-fexceptions)
