# qvx_write_target_map(FILE): writes every target of the build that has
# sources in this repository to FILE, as a CMake script of set() lines:
#
#   QVX_TARGETS                 the targets' names
#   QVX_TARGET_<name>_SOURCES   its C and C++ files, absolute paths
#   QVX_TARGET_<name>_LINKS     what it links itself (LINK_LIBRARIES)
#   QVX_TARGET_<name>_USAGE     what it passes on to those that link it
#                               (INTERFACE_LINK_LIBRARIES)
#
# Call it when every target is defined, at the end of the top directory
# (cmake_language(DEFER)). tests/layout/IncludeRule.cmake reads the file.

function(qvx_collect_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    qvx_collect_targets(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qvx_write_target_map file)
  qvx_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(names "")
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(directory ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${directory}/${source}")
      endif()
      cmake_path(NORMAL_PATH source)
      if(source MATCHES "\\.(h|hpp|c|cc|cpp)$" AND source MATCHES "^${PROJECT_SOURCE_DIR}/")
        list(APPEND files "${source}")
      endif()
    endforeach()
    if(NOT files)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
    if(NOT links)
      set(links "")
    endif()
    if(NOT usage)
      set(usage "")
    endif()
    list(APPEND names ${target})
    string(APPEND text
      "set(QVX_TARGET_${target}_SOURCES [==[${files}]==])\n"
      "set(QVX_TARGET_${target}_LINKS [==[${links}]==])\n"
      "set(QVX_TARGET_${target}_USAGE [==[${usage}]==])\n")
  endforeach()
  file(WRITE ${file} "set(QVX_TARGETS [==[${names}]==])\n${text}")
endfunction()
