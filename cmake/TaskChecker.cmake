# add_task_checker(NAME SOURCE): the checker program NAME of one task, from
# the judgment in SOURCE (one file that includes checker/Judgment.h and
# defines CheckTest) and the shared entry. The program is built in the top
# build directory (build/NAME, or NAME.exe in the Windows cross build), and
# linked statically where the host allows it, as `checker` is.
#
#   add_task_checker(checker-mytask mytask/MyTask.cpp)
#
# Deploy it as any checker: in the task's test directory under the task's
# name, for task ABC as ABC.exe. Needs the targets of this project's
# CMakeLists.txt (checker_entry and the layers under it).
set(TASK_CHECKER_MAIN "${CMAKE_CURRENT_LIST_DIR}/../checker/Main.cpp")

function(add_task_checker NAME SOURCE)
  add_executable(${NAME} ${TASK_CHECKER_MAIN} ${SOURCE})
  # The host comes last: every layer above it calls into it.
  target_link_libraries(${NAME} PRIVATE checker_entry framework textfiles platform)
  set_target_properties(${NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  if(CHECKER_STATIC_LINK)
    target_link_options(${NAME} PRIVATE -static)
  endif()
endfunction()
