# velmora_embed_shaders(TARGET <library> NAMESPACE <c++ namespace> SOURCES <glsl files...>
#                       [TARGET_ENV <vulkan1.2>])
#   Compiles each GLSL file to SPIR-V with glslangValidator, optimises it with spirv-opt, checks it
#   with spirv-val, and embeds the words in a static library. The header <library>.hpp declares,
#   for a file `name.stage`, `alignas(4) const unsigned char name_stage[]` and
#   `const size_t name_stageSize` in the given namespace.

find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
find_program(SPIRV_OPT spirv-opt REQUIRED)
find_program(SPIRV_VAL spirv-val REQUIRED)

set(VELMORA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedBinary.cmake)

function(velmora_embed_shaders)
  cmake_parse_arguments(E "" "TARGET;NAMESPACE;TARGET_ENV" "SOURCES" ${ARGN})
  if(NOT E_TARGET_ENV)
    set(E_TARGET_ENV vulkan1.2)
  endif()
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${E_TARGET})
  file(MAKE_DIRECTORY ${out_dir}/include)
  set(header ${out_dir}/include/${E_TARGET}.hpp)
  set(declarations "")
  set(sources "")
  foreach(src IN LISTS E_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(file ${src} NAME)
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" symbol ${file})
    set(spv ${out_dir}/${file}.spv)
    set(opt ${out_dir}/${file}.opt.spv)
    set(cpp ${out_dir}/${symbol}.cpp)
    add_custom_command(
      OUTPUT ${cpp}
      COMMAND ${GLSLANG_VALIDATOR} --quiet -V --target-env ${E_TARGET_ENV} -o ${spv} ${abs}
      COMMAND ${SPIRV_OPT} -O --target-env=${E_TARGET_ENV} ${spv} -o ${opt}
      COMMAND ${SPIRV_VAL} --target-env ${E_TARGET_ENV} ${opt}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${opt} -DOUTPUT=${cpp} -DSYMBOL=${symbol} -DNAMESPACE=${E_NAMESPACE}
              -DHEADER=${E_TARGET}.hpp -P ${VELMORA_EMBED_SCRIPT}
      DEPENDS ${abs} ${VELMORA_EMBED_SCRIPT}
      COMMENT "Compiling shader ${file}"
      VERBATIM)
    list(APPEND sources ${cpp})
    string(APPEND declarations "alignas(4) extern const unsigned char ${symbol}[];\nextern const size_t ${symbol}Size;\n")
  endforeach()
  file(CONFIGURE OUTPUT ${header} CONTENT
       "// Generated from GLSL at build time.\n#pragma once\n\n#include <cstddef>\n\nnamespace ${E_NAMESPACE} {\n\n${declarations}\n} // namespace ${E_NAMESPACE}\n")
  add_library(${E_TARGET} STATIC ${sources})
  target_include_directories(${E_TARGET} PUBLIC ${out_dir}/include)
endfunction()
