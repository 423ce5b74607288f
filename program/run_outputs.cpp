#include "program/run_outputs.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plotter/plot_channel.h"
#include "program/settings_table.h"
#include "system/io_error.h"
#include "system/output_files.h"
#include "system/run_error.h"

namespace rose {

namespace {

constexpr RunOutputKind kKinds[] = {
    {"png", true, MakePngOutput},
    {"svg", false, MakeSvgOutput},
};

// "-" is the standard output. A file, or a name with no file yet, is
// replaced whole: the content is written beside it and takes its place
// once complete, so that a failing or interrupted run leaves it as it was.
// (Where a symbolic link leads, the link stays.) Anything else (a FIFO, a
// device, a pipe reached as /dev/stdout) is written as it is, opened as
// the plot channel opens: without waiting, so that a FIFO without a reader
// is run-time error 152.
int OpenOutputFile(const std::string& name, bool& replacing) {
  replacing = false;
  if (name == "-") return STDOUT_FILENO;
  int err = 0;
  const std::string path = FinalName(name, err);
  if (err != 0) RunError(IoErrorNumber(err), CannotWriteNote(name, kRefusedLinkWords));
  const OutputName there = OutputNameKind(path.c_str());
  if (there == OutputName::kOther) {
    const int fd = OpenOutput(path.c_str(), true);
    if (fd < 0) RunError(IoErrorNumber(-fd), CannotWriteNote(name, -fd));
    return fd;
  }
  // A file that may not be written is not replaced either.
  if (there == OutputName::kFile && (err = FileWriteError(path.c_str())) != 0) {
    RunError(IoErrorNumber(err), CannotWriteNote(name, err));
  }
  const int fd = OpenReplacement(path.c_str());
  if (fd < 0) RunError(IoErrorNumber(-fd), CannotWriteNote(name, -fd));
  replacing = true;
  return fd;
}

}  // namespace

std::span<const RunOutputKind> RunOutputKinds() { return kKinds; }

bool ToStandardOutput(std::string_view name) {
  return name == "-" || NameSameFile(std::string(name).c_str(), nullptr);
}

bool AnyRunOutput(const CommandLine& line) {
  for (const RunOutputKind& kind : kKinds) {
    if (line.Name(kind.option)) return true;
  }
  return false;
}

bool AnyRunOutputToStandardOutput(const CommandLine& line) {
  for (const RunOutputKind& kind : kKinds) {
    if (const auto name = line.Name(kind.option); name && ToStandardOutput(*name)) return true;
  }
  return false;
}

std::string SharedOutputMessage(const CommandLine& line) {
  // Each output as the file it writes: nullptr is the standard output.
  struct Output {
    const char* option;  // without "--"
    const std::string& name;
    const char* file;
  };
  std::vector<Output> outputs;
  for (const RunOutputKind& kind : kKinds) {
    const SettingValue& file = line[kind.option];
    if (file.given) {
      outputs.push_back(
          {kind.option.data(), file.text, file.text == "-" ? nullptr : file.text.c_str()});
    }
  }
  if (const SettingValue& name = line["plot"]; name.given) {
    const ChannelTarget plot = ChannelTargetOf(name.text);
    switch (plot.kind) {
      case ChannelKind::kStandardOutput:
        outputs.push_back({"plot", name.text, nullptr});
        break;
      case ChannelKind::kFile:
        outputs.push_back({"plot", name.text, name.text.c_str()});
        break;
      case ChannelKind::kDevice:
        outputs.push_back({"plot", name.text, plot.devices[0]});
        break;
      case ChannelKind::kPort:
        // A port with no device is no file.
        if (const char* device = PortDevice(plot)) {
          outputs.push_back({"plot", name.text, device});
        }
        break;
    }
  }
  auto shown = [](const Output& output) {
    return output.file == nullptr ? std::string("- (the standard output)") : Quoted(output.name);
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const Output& a = outputs[i];
      const Output& b = outputs[j];
      if (a.file == nullptr && b.file == nullptr) {
        return std::string("--") + a.option + " and --" + b.option +
               " both write to the standard output";
      }
      if (NameSameFile(a.file, b.file)) {
        return std::string("--") + a.option + " " + shown(a) + " and --" + b.option + " " +
               shown(b) + " are the same file";
      }
    }
  }
  return {};
}

void RefuseSharedOutputs(const CommandLine& line) {
  if (std::string message = SharedOutputMessage(line); !message.empty()) {
    std::fprintf(stderr, "roseplot: %s\nTry 'roseplot --help'.\n", message.c_str());
    std::exit(kBadArgumentsExit);
  }
}

void RefuseBinaryOnTerminal(const CommandLine& line) {
  if (!::isatty(STDOUT_FILENO)) return;
  for (const RunOutputKind& kind : kKinds) {
    const auto name = line.Name(kind.option);
    if (!kind.binary || !name || !ToStandardOutput(*name)) continue;
    std::string upper(kind.option);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::fprintf(stderr,
                 "roseplot: the %s is not written to a terminal; redirect the standard output "
                 "(roseplot --%s - > rose.%s)\n",
                 upper.c_str(), std::string(kind.option).c_str(), std::string(kind.option).c_str());
    std::exit(kBadArgumentsExit);
  }
}

RunOutputs::RunOutputs(const CommandLine& line, const RoseSettings& settings) {
  for (const RunOutputKind& kind : kKinds) {
    const auto name = line.Name(kind.option);
    if (!name) continue;
    bool replacing = false;
    const int fd = OpenOutputFile(*name, replacing);
    opened_.push_back({kind.make(line), *name, fd, replacing});
  }
  for (Opened& each : opened_) each.output->Begin(each.fd, settings);
}

bool RunOutputs::DrawnFromThePlot() const {
  return std::any_of(opened_.begin(), opened_.end(),
                     [](const Opened& each) { return each.output->DrawnFromThePlot(); });
}

void RunOutputs::Finish(const CaptureDriver& capture) {
  for (Opened& each : opened_) each.output->Finish(each.fd, capture);
  // Every file is written before any takes its name's place.
  for (const Opened& each : opened_) {
    if (each.replacing) {
      if (int err = CommitReplacement(each.fd); err != 0) {
        RunError(IoErrorNumber(err), CannotWriteNote(each.name, err));
      }
    } else if (each.fd != STDOUT_FILENO) {
      if (int err = CloseOutput(each.fd); err != 0) {
        RunError(IoErrorNumber(err), CannotWriteNote(each.name, err));
      }
    }
  }
}

}  // namespace rose
