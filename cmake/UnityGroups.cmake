# Unity batches by what their sources include.
#
# In batches taken in file-name order nearly every batch holds some source that includes a widely
# included header (engine/core/Log.h is in almost half the sources), so touching such a header
# rebuilds almost everything. Here a target's sources are first split by which of
# ERA_UNITY_SPLIT_HEADERS they include, directly or through other project headers, and only then
# cut into batches of ERA_UNITY_GROUP_SIZE in file-name order: touching a split header rebuilds
# only batches whose every source needs it.
#
# The include scan runs at configure time and reads the project's quoted includes only. A source
# that gains or loses one of the split headers keeps its batch until CMake next runs (a new or
# removed file, or an edit of a CMake file); the build stays correct, only less selective.

set(ERA_UNITY_SPLIT_HEADERS engine/core/Log.h engine/scene/World.h CACHE STRING
  "Widely included headers whose includers are batched apart from the other sources")
set(ERA_UNITY_GROUP_SIZE 16 CACHE STRING
  "Sources in one unity batch (a part up to a quarter larger stays one batch)")
# Sources that define a name in an anonymous namespace that another source of their target
# defines too: each compiles in a batch of its own until one of them is renamed.
# (None today: rename rather than list.)
set(ERA_UNITY_APART)

# The project files (paths from the source root) that FILE includes with quotes. An include is
# looked up beside the file, then from the source root, then from tests/, as the compiler does.
function(era_quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(dir ${file} DIRECTORY)
  set(found)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    foreach(base ${dir} ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
      if(EXISTS ${base}/${name})
        cmake_path(ABSOLUTE_PATH name BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE path)
        file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${path})
        list(APPEND found ${path})
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# For each split header, the list of project headers that bring it in (itself included), in
# ERA_UNITY_CARRIERS_<index>. Read once per configure.
function(era_unity_scan_headers)
  file(GLOB_RECURSE headers RELATIVE ${CMAKE_SOURCE_DIR}
    ${CMAKE_SOURCE_DIR}/engine/*.h ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/app/*.h
    ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/bench/*.h)
  foreach(h IN LISTS headers)
    era_quoted_includes(${CMAKE_SOURCE_DIR}/${h} "includes_${h}")
  endforeach()
  set(index 0)
  foreach(split IN LISTS ERA_UNITY_SPLIT_HEADERS)
    # Grow the set until no header outside it includes one inside it.
    set(carriers ${split})
    set(grew TRUE)
    while(grew)
      set(grew FALSE)
      foreach(h IN LISTS headers)
        if(NOT h IN_LIST carriers)
          foreach(inc IN LISTS "includes_${h}")
            if(inc IN_LIST carriers)
              list(APPEND carriers ${h})
              set(grew TRUE)
              break()
            endif()
          endforeach()
        endif()
      endforeach()
    endwhile()
    set(ERA_UNITY_CARRIERS_${index} ${carriers} PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# Gives the sources of TARGET their unity groups. A source belongs to one target only: the
# group is a property of the source.
function(era_unity_groups target)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  list(LENGTH ERA_UNITY_SPLIT_HEADERS splits)
  get_target_property(sources ${target} SOURCES)
  set(keyed)
  foreach(src IN LISTS sources)
    era_quoted_includes(${src} direct)
    set(signature "")
    set(index 0)
    while(index LESS splits)
      set(bit 0)
      foreach(inc IN LISTS direct)
        if(inc IN_LIST ERA_UNITY_CARRIERS_${index})
          set(bit 1)
          break()
        endif()
      endforeach()
      string(APPEND signature ${bit})
      math(EXPR index "${index} + 1")
    endwhile()
    list(APPEND keyed "${signature}|${src}")
  endforeach()
  list(SORT keyed)
  set(signatures)
  foreach(entry IN LISTS keyed)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 signature)
    list(GET parts 1 src)
    if(src IN_LIST ERA_UNITY_APART)
      get_filename_component(name ${src} NAME_WE)
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${target}_apart_${name})
    else()
      list(APPEND signatures ${signature})
      list(APPEND "members_${signature}" ${src})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES signatures)
  # Even batches; a group up to a quarter over the size stays one batch rather than leave a
  # batch of a few sources behind.
  math(EXPR limit "${ERA_UNITY_GROUP_SIZE} + ${ERA_UNITY_GROUP_SIZE} / 4")
  foreach(signature IN LISTS signatures)
    list(LENGTH "members_${signature}" count)
    math(EXPR batches "(${count} + ${limit} - 1) / ${limit}")
    set(i 0)
    foreach(src IN LISTS "members_${signature}")
      math(EXPR batch "${i} * ${batches} / ${count}")
      set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${target}_${signature}_${batch})
      math(EXPR i "${i} + 1")
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

if(CMAKE_UNITY_BUILD)
  era_unity_scan_headers()
endif()
