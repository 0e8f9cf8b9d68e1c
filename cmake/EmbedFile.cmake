# velmora_embed_file(<target> <symbol> <file>)
#   Compiles the bytes of <file> into <target> as
#     extern const unsigned char <symbol>[]; extern const unsigned long <symbol>_size;
#   regenerated whenever the file changes.
set(VELMORA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFileScript.cmake)

function(velmora_embed_file target symbol file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol} -P ${VELMORA_EMBED_SCRIPT}
    DEPENDS ${file} ${VELMORA_EMBED_SCRIPT}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
