# Shader files built into the engine as text. Included from a list, ls_embed_shaders(<target>
# <dir> <files…>) adds a build step that writes ShaderSources.h/.cpp under the build folder's
# generated/platform/render/ (mesh.vert becomes shaders::kMeshVert) and gives the target those
# sources; run as a script (cmake -P) it is that step.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DSHADER_DIR=… -DOUTPUT_DIR=… -DSHADERS=a.vert,b.frag
  string(REPLACE "," ";" SHADERS "${SHADERS}")
  set(header "// Written by cmake/EmbedShaders.cmake from src/platform/render/shaders/: do not edit.\n#pragma once\n\nnamespace ls::shaders {\n\n")
  set(source "// Written by cmake/EmbedShaders.cmake from src/platform/render/shaders/: do not edit.\n#include \"platform/render/ShaderSources.h\"\n\nnamespace ls::shaders {\n\n")
  foreach(file ${SHADERS})
    string(REGEX REPLACE "[.]" ";" parts "${file}")
    list(GET parts 0 stem)
    list(GET parts 1 stage)
    set(name "")
    foreach(word ${stem} ${stage})
      string(SUBSTRING "${word}" 0 1 first)
      string(SUBSTRING "${word}" 1 -1 rest)
      string(TOUPPER "${first}" first)
      string(APPEND name "${first}${rest}")
    endforeach()
    file(READ "${SHADER_DIR}/${file}" text)
    if(text MATCHES "[)]glsl\"")
      message(FATAL_ERROR "${file} holds the embedding's end marker )glsl\"")
    endif()
    string(APPEND header "/// ${file}\nextern const char* const k${name};\n")
    string(APPEND source "const char* const k${name} = R\"glsl(${text})glsl\";\n\n")
  endforeach()
  string(APPEND header "\n}  // namespace ls::shaders\n")
  string(APPEND source "}  // namespace ls::shaders\n")
  # Written only when changed, so an unchanged shader set rebuilds nothing.
  foreach(kind h cpp)
    if(kind STREQUAL "h")
      file(WRITE "${OUTPUT_DIR}/ShaderSources.${kind}.new" "${header}")
    else()
      file(WRITE "${OUTPUT_DIR}/ShaderSources.${kind}.new" "${source}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different
      "${OUTPUT_DIR}/ShaderSources.${kind}.new" "${OUTPUT_DIR}/ShaderSources.${kind}")
    file(REMOVE "${OUTPUT_DIR}/ShaderSources.${kind}.new")
  endforeach()
  return()
endif()

function(ls_embed_shaders target dir)
  set(out ${CMAKE_BINARY_DIR}/generated/platform/render)
  set(inputs "")
  foreach(file ${ARGN})
    list(APPEND inputs ${dir}/${file})
  endforeach()
  string(REPLACE ";" "," shader_list "${ARGN}")
  add_custom_command(
    OUTPUT ${out}/ShaderSources.h ${out}/ShaderSources.cpp
    COMMAND ${CMAKE_COMMAND} -DSHADER_DIR=${dir} -DOUTPUT_DIR=${out} "-DSHADERS=${shader_list}"
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedShaders.cmake
    DEPENDS ${inputs} ${CMAKE_SOURCE_DIR}/cmake/EmbedShaders.cmake
    COMMENT "Embedding the shaders" VERBATIM)
  target_sources(${target} PRIVATE ${out}/ShaderSources.cpp ${out}/ShaderSources.h)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
