# The browser build's page: the game compiled to lanesplitter.js/.wasm, its data in lanesplitter.data,
# and the files of web/ beside them, all in LS_WEB_SITE_DIR (build/web by default) as a server
# hands them out.
set(LS_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where make web puts the page")
set(LS_WEB_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)

set_target_properties(lanesplitter PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${LS_WEB_SITE_DIR}" SUFFIX ".js")
target_link_options(lanesplitter PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  # The main loop stays the desktop's loop: each frame hands control back to the browser, which
  # shows the drawn frame and delivers input before the next one (web/WebFrame).
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','ccall','cwrap','addRunDependency','removeRunDependency']"
  "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  # SDL's audio and timers call these from its JavaScript; its own port would ask for them.
  # (listed in a file: their names start with a dollar sign, which build tools take for their own)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@${LS_WEB_ASSETS_MOUNT}"
  "SHELL:--preload-file ${LS_WEB_FONT}@${LS_WEB_FONT}")

# The page around the game, copied as it is.
set(LS_WEB_PAGE_FILES index.html main.js style.css sw.js manifest.webmanifest)
set(LS_WEB_PAGE_OUT)
foreach(f ${LS_WEB_PAGE_FILES})
  add_custom_command(OUTPUT "${LS_WEB_SITE_DIR}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/${f}" "${LS_WEB_SITE_DIR}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}" VERBATIM)
  list(APPEND LS_WEB_PAGE_OUT "${LS_WEB_SITE_DIR}/${f}")
endforeach()
foreach(size 256 512)
  set(icon "${CMAKE_SOURCE_DIR}/dist/icons/${size}/org.lanesplitter.LaneSplitter.png")
  add_custom_command(OUTPUT "${LS_WEB_SITE_DIR}/icon-${size}.png"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${icon}" "${LS_WEB_SITE_DIR}/icon-${size}.png"
    DEPENDS "${icon}" VERBATIM)
  list(APPEND LS_WEB_PAGE_OUT "${LS_WEB_SITE_DIR}/icon-${size}.png")
endforeach()
add_custom_target(ls_web_page ALL DEPENDS ${LS_WEB_PAGE_OUT})
