# The browser build: compiled with emcmake against the WebAssembly libraries that
# scripts/web-deps.sh builds (found through PKG_CONFIG_LIBDIR and CMAKE_PREFIX_PATH),
# linked into an HTML page of our own, quellbright.js, quellbright.wasm and quellbright.data,
# the package of the content a native build generated (QB_WEB_CONTENT, a native build
# folder), whose program also draws the page's poster.jpg; and hlsl_to_essl.js, which the
# tests run under node to check the effect compilers.
set(QB_WEB_CONTENT "" CACHE PATH "Native build folder whose generated content the page carries")
if(NOT EXISTS "${QB_WEB_CONTENT}/Data/music.mp3")
  message(FATAL_ERROR "QB_WEB_CONTENT=${QB_WEB_CONTENT} holds no generated content; build natively first")
endif()

# Our code throws and catches across library boundaries (switch parsing, file readers).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The effect compilers (glslang's HLSL front end, SPIRV-Cross's GLSL back end) are found
# with the other libraries, in CMakeLists.txt.
# A node program that compiles one HLSL shader to GLSL ES 3.00 with them (the tests run it).
add_executable(hlsl_to_essl ${CMAKE_SOURCE_DIR}/web/hlsl_to_essl.cpp)
target_link_libraries(hlsl_to_essl PRIVATE ${hlsl_compiler})
# It reads the files it is given from the host (NODERAWFS) and compiles its WebAssembly at
# once: this emscripten's asynchronous start fetches the .wasm, which node's fetch refuses
# for a file path.
set_target_properties(hlsl_to_essl PROPERTIES SUFFIX ".js")
target_link_options(hlsl_to_essl PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0
                    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

# Font files carried in the package stand in for fontconfig's look-up by family name.
set(QB_WEB_FONTS Regular Bold Italic BoldItalic)

# The poster behind the start panel and in the page's preview (web/make_poster.mjs).
set(QB_WEB_POSTER_SECOND 90 CACHE STRING "Second of the show the page's poster shows")
function(qb_web_poster)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/poster.jpg
    COMMAND node ${CMAKE_SOURCE_DIR}/web/make_poster.mjs ${QB_WEB_CONTENT} ${QB_WEB_POSTER_SECOND}
            ${CMAKE_BINARY_DIR}/poster.jpg
    DEPENDS ${CMAKE_SOURCE_DIR}/web/make_poster.mjs ${QB_WEB_CONTENT}/quellbright ${QB_WEB_CONTENT}/content.stamp
    COMMENT "Drawing the page's poster, the show at ${QB_WEB_POSTER_SECOND} s"
    VERBATIM)
  add_custom_target(web_poster ALL DEPENDS ${CMAKE_BINARY_DIR}/poster.jpg)
endfunction()

function(qb_web_page target)
  set(font_files)
  foreach(style ${QB_WEB_FONTS})
    list(APPEND font_files "SHELL:--preload-file /usr/share/fonts/truetype/liberation/LiberationSans-${style}.ttf@/fonts/LiberationSans-${style}.ttf")
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  configure_file(${CMAKE_SOURCE_DIR}/web/library_functions.json ${CMAKE_BINARY_DIR}/library_functions.json COPYONLY)
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456
    # The framework's main loop stays as it is; Asyncify lets it hand the browser a turn
    # after every presented frame, until the browser's next display frame.
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072 -sASYNCIFY_IMPORTS=WaitForBrowserFrame
    # The effect compilers never wait for a frame: Asyncify's instrumentation of them would
    # only grow the download (docs/web.md).
    "-sASYNCIFY_REMOVE=[\"*glslang::*\",\"*spv::*\",\"*spirv_cross::*\",\"spvc_*\"]"
    # Each run of the show is an instance of its own (createQuellbright), so the page can
    # watch again after the program has exited; the page asks CheckPageSwitches first.
    -sMODULARIZE=1 -sEXPORT_NAME=createQuellbright
    -sEXIT_RUNTIME=1 -sINVOKE_RUN=0
    -sEXPORTED_RUNTIME_METHODS=FS,callMain,ccall -sEXPORTED_FUNCTIONS=_main,_CheckPageSwitches
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_functions.json
    "SHELL:--preload-file ${QB_WEB_CONTENT}/Data@/Data"
    "SHELL:--preload-file ${QB_WEB_CONTENT}/Textures@/Textures"
    "SHELL:--preload-file ${QB_WEB_CONTENT}/UI@/UI"
    ${font_files})
  # The page, filled in once the downloads it counts exist (web/make_page.mjs says with what).
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/page.js ${CMAKE_BINARY_DIR}/page.css
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/page.css ${CMAKE_BINARY_DIR}
    COMMAND node ${CMAKE_SOURCE_DIR}/web/make_page.mjs ${CMAKE_SOURCE_DIR}/web/index.html
            ${CMAKE_BINARY_DIR}/index.html ${CMAKE_SOURCE_DIR} ${QB_WEB_CONTENT} ${CMAKE_BINARY_DIR}
            ${QB_WEB_POSTER_SECOND}
    DEPENDS ${target} ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/page.css
            ${CMAKE_SOURCE_DIR}/web/make_page.mjs
            ${QB_WEB_CONTENT}/quellbright ${QB_WEB_CONTENT}/content.stamp ${CMAKE_SOURCE_DIR}/frame/dispatch.h
            ${CMAKE_SOURCE_DIR}/packaging/description.txt ${CMAKE_SOURCE_DIR}/docs/flashes.md
    COMMENT "Filling in the page"
    VERBATIM)
  add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)
  # The page's files as gzip and brotli too, for hosts that serve them so (docs/web.md).
  set(served index.html page.js page.css quellbright.js quellbright.wasm quellbright.data)
  list(TRANSFORM served PREPEND ${CMAKE_BINARY_DIR}/)
  set(brotli ${served})
  list(TRANSFORM brotli APPEND .br)
  set(compressed ${served})
  list(TRANSFORM compressed APPEND .gz)
  list(APPEND compressed ${brotli})
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND bash ${CMAKE_SOURCE_DIR}/web/precompress.sh ${served}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/precompress.sh ${CMAKE_BINARY_DIR}/index.html ${target}
    COMMENT "Compressing the page's files (gzip and brotli)"
    VERBATIM)
  add_custom_target(web_compressed ALL DEPENDS ${compressed})
  qb_web_poster()
endfunction()
