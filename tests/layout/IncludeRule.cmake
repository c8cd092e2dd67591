# What a target may include is what it links. For every target of the map
# that cmake/TargetMap.cmake writes, every #include "..." of its files must
# name a header of the target itself or of a target it links, directly or
# through what those pass on; code in src/ names its headers
# "folder/File.h", never bare; and each sub-folder of src/engine/ holds the
# sources of one target only.
#
# A header belongs to the targets that list it among their sources; one
# that no target lists belongs to the targets with sources in its folder,
# and is checked as part of every target that includes it.
#
# Usage: cmake -DMAP=FILE -DROOT=SOURCE_ROOT -P IncludeRule.cmake
# Prints each breach, with the file and the reason, and fails when there is one.
cmake_minimum_required(VERSION 3.25)
include(${MAP})

# Lookups keyed by a path go through its hash: a variable name may not hold
# every character a path may.
function(qvx_key out path)
  string(MD5 key "${path}")
  set(${out} ${key} PARENT_SCOPE)
endfunction()

function(qvx_relative out path)
  cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${ROOT})
  set(${out} ${path} PARENT_SCOPE)
endfunction()

# Who owns each listed file, and who has sources in each folder.
foreach(target IN LISTS QVX_TARGETS)
  foreach(file IN LISTS QVX_TARGET_${target}_SOURCES)
    qvx_key(key "${file}")
    list(APPEND OWNERS_${key} ${target})
    cmake_path(GET file PARENT_PATH folder)
    qvx_key(key "${folder}")
    list(APPEND FOLDER_OWNERS_${key} ${target})
    list(REMOVE_DUPLICATES FOLDER_OWNERS_${key})
  endforeach()
endforeach()

# The targets whose headers `target` may include: itself, what it links,
# and what those pass on, except what they link only privately.
function(qvx_reachable out target)
  set(reached ${target})
  set(pending ${QVX_TARGET_${target}_LINKS} ${QVX_TARGET_${target}_USAGE})
  while(pending)
    list(POP_FRONT pending next)
    if(next MATCHES "^\\$<" OR next IN_LIST reached OR NOT next IN_LIST QVX_TARGETS)
      continue()
    endif()
    list(APPEND reached ${next})
    list(APPEND pending ${QVX_TARGET_${next}_USAGE})
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

set(breaches "")

foreach(target IN LISTS QVX_TARGETS)
  qvx_reachable(reachable ${target})
  set(pending ${QVX_TARGET_${target}_SOURCES})
  set(seen "")
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST seen OR NOT EXISTS "${file}")
      continue()
    endif()
    list(APPEND seen "${file}")
    qvx_relative(shown "${file}")
    cmake_path(GET file PARENT_PATH folder)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
      # Files the build makes: Qt's moc output.
      if(name MATCHES "\\.moc$|^moc_|^ui_")
        continue()
      endif()
      if(shown MATCHES "^src/" AND NOT name MATCHES "/")
        list(APPEND breaches "${shown} (${target}): #include \"${name}\" names no folder, write \"folder/${name}\"")
      endif()
      set(header "")
      foreach(base IN ITEMS "${folder}" "${ROOT}/src" "${ROOT}/tests")
        if(EXISTS "${base}/${name}" AND NOT IS_DIRECTORY "${base}/${name}")
          set(header "${base}/${name}")
          cmake_path(NORMAL_PATH header)
          break()
        endif()
      endforeach()
      if(NOT header)
        list(APPEND breaches "${shown} (${target}): #include \"${name}\" names no file of this repository")
        continue()
      endif()
      qvx_key(key "${header}")
      set(owners ${OWNERS_${key}})
      if(NOT owners)
        # A header no target lists: its folder's, compiled as part of this target.
        cmake_path(GET header PARENT_PATH headerFolder)
        qvx_key(key "${headerFolder}")
        set(owners ${FOLDER_OWNERS_${key}})
        list(APPEND pending "${header}")
      endif()
      if(NOT owners)
        list(APPEND breaches "${shown} (${target}): #include \"${name}\" is in a folder of no target")
        continue()
      endif()
      set(allowed FALSE)
      foreach(owner IN LISTS owners)
        if(owner IN_LIST reachable)
          set(allowed TRUE)
          break()
        endif()
      endforeach()
      if(NOT allowed)
        list(JOIN owners ", " ownerText)
        list(APPEND breaches
             "${shown} (${target}): #include \"${name}\" is a header of ${ownerText}, which ${target} does not link")
      endif()
    endforeach()
  endwhile()
endforeach()

# Each sub-folder of the engine belongs to one target.
file(GLOB engineFolders LIST_DIRECTORIES true "${ROOT}/src/engine/*")
foreach(folder IN LISTS engineFolders)
  if(NOT IS_DIRECTORY "${folder}")
    continue()
  endif()
  qvx_key(key "${folder}")
  list(LENGTH FOLDER_OWNERS_${key} count)
  if(count GREATER 1)
    qvx_relative(shown "${folder}")
    list(JOIN FOLDER_OWNERS_${key} " and " ownerText)
    list(APPEND breaches "${shown}: holds sources of ${ownerText}, but a sub-folder of the engine belongs to one target")
  endif()
endforeach()

if(breaches)
  foreach(breach IN LISTS breaches)
    message(NOTICE "${breach}")
  endforeach()
  list(LENGTH breaches count)
  message(FATAL_ERROR "${count} breach(es) of the rule that a target includes only what it links")
endif()
list(LENGTH QVX_TARGETS count)
message(STATUS "Every include of the ${count} targets names a header of what its target links.")
