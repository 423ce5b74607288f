// A program of the system layer alone: started, then ended by the error stop.
#include "system/run_error.h"
#include "system/start.h"

int main(int argc, char**) {
  rose::StartSystem();
  if (argc > 1) rose::RunError(rose::kGeneralFailure);
  return 0;
}
