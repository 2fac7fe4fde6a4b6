# The browser version's site: the program as shopfloor.js with its wasm and
# its files (the layout, and the HUD's font cut down to the glyphs the HUD
# draws), the page, its script, the web app manifest with icons drawn at
# build time, and the service worker that keeps it all for offline starts.
# Everything lands in <build>/site, which scripts/web serves.

find_program(SHOPFLOOR_PYFTSUBSET pyftsubset)
shopfloor_require(SHOPFLOOR_PYFTSUBSET "fonttools' pyftsubset" fonttools)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(SHOPFLOOR_HUD_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
shopfloor_require(SHOPFLOOR_HUD_FONT "the HUD's font" fonts-dejavu-core)

function(shopfloor_web_site target)
  set(page ${CMAKE_SOURCE_DIR}/src/platform/web/page)
  set(site ${CMAKE_BINARY_DIR}/site)
  set(font ${CMAKE_CURRENT_BINARY_DIR}/hud-font.ttf)
  # The HUD's atlas holds Basic Latin and Latin-1 (ImGui's default ranges)
  # and the ellipsis and replacement glyphs ImGui falls back on.
  add_custom_command(OUTPUT ${font}
    COMMAND ${SHOPFLOOR_PYFTSUBSET} ${SHOPFLOOR_HUD_FONT} --unicodes=U+0020-00FF,U+2026,U+FFFD
            --layout-features=* --output-file=${font}
    DEPENDS ${SHOPFLOOR_HUD_FONT}
    COMMENT "The HUD's font cut down to the glyphs it draws")
  add_custom_target(${target}_font DEPENDS ${font})
  add_dependencies(${target} ${target}_font)

  # SDL's audio resumes the page's audio context at the first touch or key
  # with these two of emscripten's library functions. Their names start
  # with a dollar sign, which the link command would keep doubled for make.
  set(functions ${CMAKE_CURRENT_BINARY_DIR}/library-functions.json)
  file(WRITE ${functions} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS ${font})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency,UTF8ToString
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${functions}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/shop.json@/assets/shop.json"
    "SHELL:--preload-file ${font}@${SHOPFLOOR_HUD_FONT}")

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${page}/make-site --program $<TARGET_FILE_DIR:${target}>
            --page ${page} --site ${site}
    COMMENT "The browser version's site in ${site}")
endfunction()
