# cmake -DCOMPILER=... -DSTANDARD=... -DINCLUDE_DIR=... -DSOURCE=... -DDEFINE=... -DNAME=... -P ExpectCompileFailure.cmake
# Compiles SOURCE as a judgment (INCLUDE_DIR its one include folder of the
# kit) in the build's C++ standard STANDARD. With DEFINE empty the compiler
# must accept it; else, with -DDEFINE, it must refuse it, and its message
# must name NAME: the refusal is the reach that DEFINE adds, not some other
# fault of the file.
set(arguments -std=c++${STANDARD} -fsyntax-only -Werror=format -I${INCLUDE_DIR} ${SOURCE})
if(DEFINE)
  list(PREPEND arguments -D${DEFINE})
endif()
execute_process(COMMAND ${COMPILER} ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT DEFINE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the judgment that keeps to the header does not build:\n${out}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "${DEFINE}: a judgment that reaches ${NAME} builds")
elseif(NOT out MATCHES "error[^\n]*${NAME}")
  message(FATAL_ERROR "${DEFINE}: refused, but not for ${NAME}:\n${out}")
endif()
