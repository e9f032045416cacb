# add_task_checker(NAME SOURCE): the checker program NAME of one task, from
# the judgment in SOURCE (one file that includes checker/Judgment.h and
# defines CheckTest) and the shared entry. The program is built in the top
# build directory (build/NAME, or NAME.exe in the Windows cross build), and
# linked statically where the host allows it, as `checker` is.
#
#   add_task_checker(checker-mytask mytask/MyTask.cpp)
#
# Deploy it as any checker: in the task's test directory under the task's
# name, for task ABC as ABC.exe. The judgment is compiled with the
# judgment's headers as its only include folder of the kit, so that it can
# call nothing else. Set by the includer: this project's CMakeLists.txt, or
# the installed package's ContestCheckerConfig.cmake:
#   TASK_CHECKER_INCLUDE_DIR   the folder holding checker/Judgment.h
#   TASK_CHECKER_LIBRARIES     the entry and the layers under it, in link order
#   TASK_CHECKER_STATIC_LINK   ON: link with -static
function(add_task_checker NAME SOURCE)
  add_executable(${NAME} ${SOURCE})
  target_include_directories(${NAME} PRIVATE ${TASK_CHECKER_INCLUDE_DIR})
  # The host comes last: every layer above it calls into it.
  target_link_libraries(${NAME} PRIVATE ${TASK_CHECKER_LIBRARIES})
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  if(TASK_CHECKER_STATIC_LINK)
    target_link_options(${NAME} PRIVATE -static)
  endif()
endfunction()
