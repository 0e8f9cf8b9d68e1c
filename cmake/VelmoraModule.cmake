# Shared helpers for the project's targets.
#
# velmora_module(NAME <target> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [TRANSLATED]
#                [SRC_DIR <dir>] [EXCLUDE_DIRS <dirs...>])
#   One library per folder: public headers in include/, sources found under src/ (or SRC_DIR),
#   leaving out the EXCLUDE_DIRS below it.
# velmora_test(NAME <target> [DEPS <targets...>])
#   One GoogleTest program per folder of tests/, from every .cpp below that folder.
# velmora_bench(NAME <target> [DEPS <targets...>])
#   One Google Benchmark program; every one prints its ratios with bench_support's reporter.

function(velmora_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off -fno-fast-math)
  if(VELMORA_WERROR)
    # A new warning fails the build instead of scrolling past in a long log.
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # The decoder's tables are built at compile time; clang's default step limit is a thirtieth
  # of GCC's and gives up on them.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:Clang>:-fconstexpr-steps=33554432>)
  set(sanitize "")
  if(VELMORA_TSAN)
    set(sanitize -fsanitize=thread)
  elseif(VELMORA_ASAN)
    # Any finding ends the process, so a test cannot pass over one.
    set(sanitize -fsanitize=address,undefined -fno-sanitize-recover=all)
    target_compile_options(${target} PRIVATE -fno-omit-frame-pointer)
  endif()
  if(sanitize)
    target_compile_options(${target} PRIVATE ${sanitize})
    # GCC's manual warns that sanitizer instrumentation yields false -Wmaybe-uninitialized
    # reports (here inside the standard library's regex engine); the plain build keeps the check,
    # as an error under VELMORA_WERROR, so the sanitizer builds leave it to that build.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    target_link_options(${target} PRIVATE ${sanitize})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      # Every program carries its sanitizer options and suppressions, so it behaves the same
      # whether ctest, a test or a developer starts it.
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
    endif()
  endif()
endfunction()

function(velmora_module)
  cmake_parse_arguments(M "TRANSLATED" "NAME;SRC_DIR" "DEPS;PRIVATE_DEPS;EXCLUDE_DIRS" ${ARGN})
  if(NOT M_SRC_DIR)
    set(M_SRC_DIR src)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${M_SRC_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${M_SRC_DIR}/*.c)
  foreach(ex IN LISTS M_EXCLUDE_DIRS)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                         PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    velmora_defaults(${M_NAME})
    if(M_TRANSLATED)
      # Mods patch native functions at their entry: keep every function distinct and aligned.
      # Routines have internal linkage, so one left out of its file's table is an error. clang
      # folds no identical functions before the link, so only GCC needs telling.
      target_compile_options(${M_NAME} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-ipa-icf> -falign-functions=16
                             -Werror=unused-function)
    endif()
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
endfunction()

function(velmora_test)
  cmake_parse_arguments(T "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A subfolder with its own CMakeLists.txt is a test program of its own.
  file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(n IN LISTS nested)
    get_filename_component(ndir ${n} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ndir}/")
  endforeach()
  add_executable(${T_NAME} ${srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${T_NAME} PRIVATE
    VELMORA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  velmora_defaults(${T_NAME})
  # Tests named *ChildOnly* run only inside a child process their parent test starts with its own
  # environment; ctest does not list them. Parameterised tests are listed by their names alone,
  # never by values that differ from build to build.
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 120 TEST_FILTER "-*ChildOnly*" NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 300)
endfunction()

function(velmora_bench)
  cmake_parse_arguments(B "" "NAME" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${B_NAME} ${srcs})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} velmora_bench_support benchmark::benchmark)
  velmora_defaults(${B_NAME})
  # Most programs link the whole translated game; their debug info would cost some 150 MB each.
  # The symbol table stays, so a profiler still names every routine.
  target_link_options(${B_NAME} PRIVATE -Wl,--strip-debug)
endfunction()
