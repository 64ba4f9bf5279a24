# Fails when a source file includes a header of a layer above its own. Layers, bottom to top:
# platform stand-ins, host interfaces, dictionary and gesture, core, script, bridge.
# Run as: cmake -DKV_SOURCE_DIR=<tree> -P check_includes.cmake
set(kv_allowed_platform platform)
set(kv_allowed_interfaces platform interfaces)
set(kv_allowed_dictionary platform interfaces dictionary)
set(kv_allowed_gesture platform interfaces dictionary gesture)
set(kv_allowed_core platform interfaces dictionary gesture core)
set(kv_allowed_script platform interfaces dictionary gesture core script)
set(kv_known platform interfaces dictionary gesture core script bridge)

set(kv_faults "")
foreach(layer platform interfaces dictionary gesture core script)
  file(GLOB_RECURSE kv_files RELATIVE ${KV_SOURCE_DIR}
       ${KV_SOURCE_DIR}/${layer}/*.h ${KV_SOURCE_DIR}/${layer}/*.cpp ${KV_SOURCE_DIR}/${layer}/*.inc)
  foreach(f ${kv_files})
    file(STRINGS ${KV_SOURCE_DIR}/${f} kv_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line ${kv_lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" kv_target "${line}")
      list(FIND kv_known ${kv_target} kv_is_layer)
      list(FIND kv_allowed_${layer} ${kv_target} kv_is_allowed)
      if(NOT kv_is_layer EQUAL -1 AND kv_is_allowed EQUAL -1)
        list(APPEND kv_faults "${f}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(kv_faults)
  list(JOIN kv_faults "\n  " kv_text)
  message(FATAL_ERROR "includes from a layer above:\n  ${kv_text}")
endif()
message(STATUS "layers: no include from a layer above")
