# OpenCC's simplified/traditional dictionaries as text, where the data and its dictionary tool
# are installed: a large set of real pairs for conversion tests and benchmarks. Sets
# KV_OPENCC_TEXT_DIR and the target kv_opencc_text, or leaves both unset.
find_program(KV_OPENCC_DICT opencc_dict)
set(KV_OPENCC_DATA_DIR /usr/share/opencc)
if(KV_OPENCC_DICT AND EXISTS ${KV_OPENCC_DATA_DIR}/STCharacters.ocd2
   AND EXISTS ${KV_OPENCC_DATA_DIR}/STPhrases.ocd2)
  set(KV_OPENCC_TEXT_DIR ${PROJECT_BINARY_DIR}/opencc)
  if(NOT TARGET kv_opencc_text)
    set(outputs)
    foreach(name STCharacters STPhrases)
      add_custom_command(
        OUTPUT ${KV_OPENCC_TEXT_DIR}/${name}.txt
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KV_OPENCC_TEXT_DIR}
        COMMAND ${KV_OPENCC_DICT} -i ${KV_OPENCC_DATA_DIR}/${name}.ocd2
                -o ${KV_OPENCC_TEXT_DIR}/${name}.txt -f ocd2 -t text
        DEPENDS ${KV_OPENCC_DATA_DIR}/${name}.ocd2
        VERBATIM)
      list(APPEND outputs ${KV_OPENCC_TEXT_DIR}/${name}.txt)
    endforeach()
    add_custom_target(kv_opencc_text DEPENDS ${outputs})
  endif()
endif()
