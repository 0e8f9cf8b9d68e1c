# velmora_embed_shaders(TARGET <library> NAMESPACE <c++ namespace> SOURCES <glsl files...>
#                       [TARGET_ENV <vulkan1.2>] [OPT_FLAGS <spirv-opt flags...>])
#   Compiles each GLSL file to SPIR-V with glslangValidator, optimises it with spirv-opt, checks it
#   with spirv-val, and embeds the words in a static library. The header <library>.hpp declares,
#   for a file `name.stage`, `const unsigned char* name_stage` and `name_stageSize` (bytes) in the
#   given namespace. OPT_FLAGS replaces spirv-opt's default -O, for modules whose specialization
#   constants must stay out of constant operations.

# spirv-opt passes for modules the renderer specializes itself: locals go to SSA form (phis), but
# expressions on specialization constants stay in the function body instead of becoming constant
# operations, which the renderer's specializer does not take.
set(VELMORA_SPECIALIZABLE_OPT_FLAGS
    --inline-entry-points-exhaustive --eliminate-local-single-block --eliminate-local-single-store
    --eliminate-local-multi-store --eliminate-dead-code-aggressive)

find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
find_program(SPIRV_OPT spirv-opt REQUIRED)
find_program(SPIRV_VAL spirv-val REQUIRED)

function(velmora_embed_shaders)
  cmake_parse_arguments(E "" "TARGET;NAMESPACE;TARGET_ENV" "SOURCES;OPT_FLAGS" ${ARGN})
  if(NOT E_OPT_FLAGS)
    set(E_OPT_FLAGS -O)
  endif()
  if(NOT E_TARGET_ENV)
    set(E_TARGET_ENV vulkan1.2)
  endif()
  set(embed_script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedFileScript.cmake)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${E_TARGET})
  file(MAKE_DIRECTORY ${out_dir}/include)
  set(declarations "")
  set(aliases "")
  set(sources "")
  foreach(src IN LISTS E_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(file ${src} NAME)
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" name ${file})
    # The embedded arrays are global; the namespace keeps two libraries' names apart.
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" symbol "${E_NAMESPACE}_${name}")
    set(spv ${out_dir}/${file}.spv)
    set(opt ${out_dir}/${file}.opt.spv)
    set(cpp ${out_dir}/${name}.cpp)
    add_custom_command(
      OUTPUT ${cpp}
      COMMAND ${GLSLANG_VALIDATOR} --quiet -V --target-env ${E_TARGET_ENV} -o ${spv} ${abs}
      COMMAND ${SPIRV_OPT} ${E_OPT_FLAGS} --target-env=${E_TARGET_ENV} ${spv} -o ${opt}
      COMMAND ${SPIRV_VAL} --target-env ${E_TARGET_ENV} ${opt}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${opt} -DOUTPUT=${cpp} -DSYMBOL=${symbol} -P ${embed_script}
      DEPENDS ${abs} ${embed_script}
      COMMENT "Compiling shader ${file}"
      VERBATIM)
    list(APPEND sources ${cpp})
    string(APPEND declarations "extern const unsigned char ${symbol}[];\nextern const unsigned long ${symbol}_size;\n")
    string(APPEND aliases "inline const unsigned char* const ${name} = ::${symbol};\n"
                          "inline const unsigned long& ${name}Size = ::${symbol}_size;\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out_dir}/include/${E_TARGET}.hpp CONTENT
       "// Generated from GLSL at build time.\n#pragma once\n\n${declarations}\nnamespace ${E_NAMESPACE} {\n\n${aliases}\n} // namespace ${E_NAMESPACE}\n")
  add_library(${E_TARGET} STATIC ${sources})
  target_include_directories(${E_TARGET} PUBLIC ${out_dir}/include)
endfunction()
