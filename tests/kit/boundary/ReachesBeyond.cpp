// A judgment that keeps to checker/Judgment.h, and, with one of the macros
// below defined, reaches past it to a part of the kit the header does not
// name, or gives a message format arguments it does not take. Compiled as
// add_task_checker compiles a judgment (the judgment's headers its only
// include folder of the kit), with format faults as errors: the plain file
// must build and each reach must not.
#include "checker/Judgment.h"

#ifdef INCLUDES_FRAMEWORK
#include "framework/Framework.h"
#endif
#ifdef INCLUDES_TEXT_LAYER
#include "textfiles/TextFiles.h"
#endif

void CheckTest() {
    int32_t n = ReadInt(InpFile, 1, 100);
    Record(1, n == ReadInt(OutFile) ? Accept() : Reject(MessageWrong));
#ifdef OPENS_A_FILE
    OpenWrite(OutFile, TextOf("x"));
#endif
#ifdef ENDS_THE_RUN
    EndRun(0);
#endif
#ifdef STOPS_THE_RUN
    RunError(201);
#endif
#ifdef WRITES_THE_CONSOLE
    WriteText(StdOut, "x");
#endif
#ifdef READS_THE_RUN_STATE
    (void)Task.Rows;
#endif
#ifdef WRITES_THE_GRADE_FILE
    Finish();
#endif
#ifdef MISFORMATS_A_MESSAGE
    SetMessage(1, "HIBA: %s", n);
#endif
}
