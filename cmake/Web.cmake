# The browser build (emscripten). SDL2, SDL2_ttf with FreeType, SDL2_mixer and SDL2_image are built
# from Debian's source packages into QV_WEB_PREFIX by scripts/build-web.sh and linked by path:
# emscripten's own SDL ports would be downloaded at build time.
set(QV_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Where the web build's SDL libraries are installed")
set(QV_WEB_STAGE "" CACHE PATH "The data, assets and fonts packaged with the page (made by scripts/build-web.sh)")

foreach(lib SDL2_ttf freetype SDL2_mixer SDL2_image SDL2)
  if(NOT EXISTS "${QV_WEB_PREFIX}/lib/lib${lib}.a")
    message(FATAL_ERROR "${QV_WEB_PREFIX}/lib/lib${lib}.a is missing: run scripts/build-web.sh, which builds it")
  endif()
endforeach()

# The JSON library is header-only: Debian's copy, seen through a folder of its own so that no other
# header of the host system reaches the browser build.
find_path(QV_HOST_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/host-include")
file(CREATE_LINK "${QV_HOST_NLOHMANN_DIR}/nlohmann" "${CMAKE_BINARY_DIR}/host-include/nlohmann" SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/host-include")
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# The toolchain's library lacks a few C++20 pieces; small headers of ours stand in for them.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
# Bad data is reported by exceptions: the browser build must catch them as the native one does.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

add_library(qv_sdl_libs INTERFACE)
target_include_directories(qv_sdl_libs SYSTEM INTERFACE "${QV_WEB_PREFIX}/include" "${QV_WEB_PREFIX}/include/SDL2")
# Static libraries in dependency order.
target_link_libraries(qv_sdl_libs INTERFACE
  "${QV_WEB_PREFIX}/lib/libSDL2_ttf.a" "${QV_WEB_PREFIX}/lib/libfreetype.a"
  "${QV_WEB_PREFIX}/lib/libSDL2_mixer.a" "${QV_WEB_PREFIX}/lib/libSDL2_image.a"
  "${QV_WEB_PREFIX}/lib/libSDL2.a")

set(QV_WEB_LINK_COMMON
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  # SDL's audio needs two runtime functions this toolchain leaves out; their names hold "$", which
  # no build tool passes through unharmed, so they come from a response file.
  "@${CMAKE_SOURCE_DIR}/web/link.rsp")

# quorvid.html (+ .js, .wasm, .data): the page players open. quorvid-node.js: the same program
# for node with the real file system, so bot runs and replays can be compared with the native build.
function(qv_web_program target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  if(NOT QV_WEB_STAGE)
    message(FATAL_ERROR "QV_WEB_STAGE is not set: build the page with scripts/build-web.sh")
  endif()
  target_link_options(${target} PRIVATE ${QV_WEB_LINK_COMMON}
    -sMINIFY_HTML=0 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=[\"_main\",\"_qv_web_status\",\"_qv_web_locate\",\"_qv_web_set_away\",\"_qv_web_stop\",\"_qv_web_click\",\"_qv_web_layout\",\"_qv_web_command\",\"_qv_web_wants_text\",\"_qv_web_type\",\"_qv_web_composing\",\"_qv_http_answer\",\"_malloc\",\"_free\"]"
    "-sEXPORTED_RUNTIME_METHODS=[\"ccall\",\"cwrap\",\"FS\",\"IDBFS\",\"ENV\",\"UTF8ToString\"]"
    --shell-file "${CMAKE_SOURCE_DIR}/web/shell.html"
    "SHELL:--preload-file ${QV_WEB_STAGE}/data@/data"
    "SHELL:--preload-file ${QV_WEB_STAGE}/assets@/assets"
    "SHELL:--preload-file ${QV_WEB_STAGE}/fonts@/fonts")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html")

  add_executable(${target}-node src/app/main.cpp)
  target_link_libraries(${target}-node PRIVATE qv_window)
  set_target_properties(${target}-node PROPERTIES SUFFIX ".js")
  target_link_options(${target}-node PRIVATE ${QV_WEB_LINK_COMMON} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
    # This toolchain would fetch() the module in node 18 and later, which cannot read a file path.
    -sWASM_ASYNC_COMPILATION=0)

  # The number texts of both builds side by side (tools/number_table.cpp).
  add_executable(number_table-node tools/number_table.cpp)
  target_link_libraries(number_table-node PRIVATE qv_app)
  set_target_properties(number_table-node PROPERTIES SUFFIX ".js")
  target_link_options(number_table-node PRIVATE ${QV_WEB_LINK_COMMON} -sNODERAWFS=1 -sENVIRONMENT=node
    -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
endfunction()
