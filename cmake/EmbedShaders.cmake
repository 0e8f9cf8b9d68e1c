# velmora_embed_shaders(TARGET <library> NAMESPACE <c++ namespace> SOURCES <glsl files...>
#                       [TARGET_ENV <vulkan1.2>] [OPT_FLAGS <spirv-opt flags...>] [NAMED_ENTRY_POINTS])
#   Compiles each GLSL file to SPIR-V with glslangValidator, optimises it with spirv-opt, checks it
#   with spirv-val, and embeds the words in a static library. The header <library>.hpp declares,
#   for a file `name.stage`, `const unsigned char* name_stage` and `name_stageSize` (bytes) in the
#   given namespace. A SOURCES entry may also read "file|name|DEFINE=value DEFINE2": one source
#   built several times, each build embedded under its own name with its own defines.
#   NAMED_ENTRY_POINTS renames the GLSL main to VSMain, PSMain or CSMain by the file's stage
#   (.vert, .frag, .comp), the entry points the renderer's pipelines ask for. DEPENDS lists files
#   the sources include. OPT_FLAGS replaces spirv-opt's default -O, for modules whose specialization
#   constants must stay out of constant operations.

# spirv-opt passes for modules the renderer specializes itself: locals go to SSA form (phis), but
# expressions on specialization constants stay in the function body instead of becoming constant
# operations, which the renderer's specializer does not take. Functions that return early get one
# return at their end first, so that every call can be inlined.
set(VELMORA_SPECIALIZABLE_OPT_FLAGS
    --merge-return --inline-entry-points-exhaustive --eliminate-local-single-block --eliminate-local-single-store
    --eliminate-local-multi-store --eliminate-dead-code-aggressive)

find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)
find_program(SPIRV_OPT spirv-opt REQUIRED)
find_program(SPIRV_VAL spirv-val REQUIRED)

function(velmora_embed_shaders)
  cmake_parse_arguments(E "NAMED_ENTRY_POINTS" "TARGET;NAMESPACE;TARGET_ENV" "SOURCES;OPT_FLAGS;DEPENDS" ${ARGN})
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
  foreach(entry IN LISTS E_SOURCES)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 src)
    get_filename_component(abs ${src} ABSOLUTE)
    get_filename_component(file ${src} NAME)
    get_filename_component(stage ${src} LAST_EXT)
    set(defines "")
    list(LENGTH parts part_count)
    if(part_count GREATER 1)
      list(GET parts 1 variant)
      set(file "${variant}${stage}")
      if(part_count GREATER 2)
        list(GET parts 2 define_text)
        separate_arguments(define_list UNIX_COMMAND "${define_text}")
        foreach(d IN LISTS define_list)
          list(APPEND defines "-D${d}")
        endforeach()
      endif()
    endif()
    set(entry_flags "")
    if(E_NAMED_ENTRY_POINTS)
      if(stage STREQUAL ".vert")
        set(entry_flags -e VSMain --source-entrypoint main)
      elseif(stage STREQUAL ".frag")
        set(entry_flags -e PSMain --source-entrypoint main)
      elseif(stage STREQUAL ".comp")
        set(entry_flags -e CSMain --source-entrypoint main)
      endif()
    endif()
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" name ${file})
    # The embedded arrays are global; the namespace keeps two libraries' names apart.
    string(REGEX REPLACE "[^A-Za-z0-9]" "_" symbol "${E_NAMESPACE}_${name}")
    set(spv ${out_dir}/${file}.spv)
    set(opt ${out_dir}/${file}.opt.spv)
    set(cpp ${out_dir}/${name}.cpp)
    add_custom_command(
      OUTPUT ${cpp}
      COMMAND ${GLSLANG_VALIDATOR} --quiet -V --target-env ${E_TARGET_ENV} ${entry_flags} ${defines} -o ${spv} ${abs}
      COMMAND ${SPIRV_OPT} ${E_OPT_FLAGS} --target-env=${E_TARGET_ENV} ${spv} -o ${opt}
      COMMAND ${SPIRV_VAL} --target-env ${E_TARGET_ENV} ${opt}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${opt} -DOUTPUT=${cpp} -DSYMBOL=${symbol} -P ${embed_script}
      DEPENDS ${abs} ${embed_script} ${E_DEPENDS}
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
