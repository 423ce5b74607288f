// The files that a run without a window writes (--png, --svg), as one list.
// Every file is opened before anything is drawn, so that a name that
// cannot be written stops the run before the plot is sent; each output then
// takes its part of the drawing; once the drawing is complete each writes
// what it has left, and only then does any take its file's place, so that
// a failed run leaves every file as it was.
//
// An output is a kind (its option, whether it is binary, how it is made)
// in the list of RunOutputKinds, and a RunOutput that does its work: a new
// kind of file is one more of each.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/drivers/capture_driver.h"
#include "program/command_line.h"
#include "program/rose_program.h"

namespace rose {

// What one kind of output makes of a run.
class RunOutput {
 public:
  virtual ~RunOutput() = default;
  // Before the drawing, its file open as fd: it takes its part of the
  // drawing, as the run's settings make it.
  virtual void Begin(int fd, const RoseSettings& settings) = 0;
  // Whether it is drawn from the plot's units, which the run then makes
  // even without plotter output (and sends none of them to the channel).
  virtual bool DrawnFromThePlot() const { return false; }
  // Once the drawing is complete (in capture): the rest of its content to
  // fd, or the run-time error stop.
  virtual void Finish(int fd, const CaptureDriver& capture) = 0;
};

struct RunOutputKind {
  std::string_view option;  // the command line's name of its file
  bool binary;              // never written to a terminal
  std::unique_ptr<RunOutput> (*make)(const CommandLine& line);
};

// Every kind, in the order their files are opened and written.
std::span<const RunOutputKind> RunOutputKinds();
// The kinds of the program (program/png_output.cpp, program/svg_output.cpp).
std::unique_ptr<RunOutput> MakePngOutput(const CommandLine& line);
std::unique_ptr<RunOutput> MakeSvgOutput(const CommandLine& line);

// Whether a file's name is the standard output: "-", or a name of it
// (/dev/stdout, /dev/fd/1).
bool ToStandardOutput(std::string_view name);

// Whether the command line asks for any output of the list.
bool AnyRunOutput(const CommandLine& line);
// Whether one of them goes to the standard output, which it then has to
// itself.
bool AnyRunOutputToStandardOutput(const CommandLine& line);
// The message for two outputs of the command line that write to one file
// (NameSameFile): two of --png, --svg and --plot to the same file, or both
// to the standard output. Empty when no two do. The one look at the file system
// while the command line is read; nothing is opened or created.
std::string SharedOutputMessage(const CommandLine& line);
// Ends the program as a bad command line does when two outputs write to one
// file (SharedOutputMessage).
void RefuseSharedOutputs(const CommandLine& line);
// Ends the program as a bad command line does when a binary output would go
// to a terminal, where it would only garble the screen.
void RefuseBinaryOnTerminal(const CommandLine& line);

// The outputs that the command line asks for, each with its file.
class RunOutputs {
 public:
  // Opens every output's file, or ends the run with the error of the one
  // that cannot be opened; then each takes its part of the drawing.
  RunOutputs(const CommandLine& line, const RoseSettings& settings);
  // Whether any of them is drawn from the plot's units.
  bool DrawnFromThePlot() const;
  // Each writes the rest of its content, then each takes its file's place.
  void Finish(const CaptureDriver& capture);

 private:
  struct Opened {
    std::unique_ptr<RunOutput> output;
    std::string name;  // the file's, as given
    int fd;
    bool replacing;  // a file replaced whole once its content is written
  };
  std::vector<Opened> opened_;
};

}  // namespace rose
