#include "plotter/plotter_status.h"

#include <cstdio>
#include <string>

#include "plotter/line_pacing.h"
#include "plotter/line_system.h"
#include "plotter/plot_channel.h"
#include "system/io_error.h"
#include "system/run_end.h"

namespace rose {

namespace {

// An answer: the text up to its CR (or LF), leading line ends skipped.
// False when none came within kStatusAnswerWaitMs or the line failed.
bool ReadAnswer(int answers, std::string& text) {
  text.clear();
  const std::int64_t deadline = line_system::NowMs() + kStatusAnswerWaitMs;
  for (;;) {
    const std::int64_t left = deadline - line_system::NowMs();
    if (left <= 0) return false;
    char byte = 0;
    const long n = line_system::ReadSome(answers, &byte, 1, static_cast<int>(left));
    if (n < 0) return false;
    if (n == 0) continue;
    if (byte == '\r' || byte == '\n') {
      if (!text.empty()) return true;
    } else {
      text += byte;
    }
  }
}

bool SendQuestion(int fd, std::string_view text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    if (line_system::WaitToWrite(fd, kStatusAnswerWaitMs) <= 0) return false;
    const long n = line_system::WriteNow(fd, text.data() + sent, text.size() - sent);
    if (n < 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool AskStatus(int fd, int answers, std::string_view question, std::string& answer) {
  return SendQuestion(fd, question) && ReadAnswer(answers, answer);
}

long AnswerNumber(const std::string& text) {
  long number = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
      if (number < 1000000000) number = number * 10 + (c - '0');
    } else if (digits) {
      break;
    }
  }
  return digits ? number : -1;
}

[[noreturn]] void NotALine(const std::string& why) {
  EndWithMessage({}, 2, "roseplot: --ask-plotter: " + why + "\n");
}

int NoPlotter(const std::string& name, const std::string& why) {
  const std::string text = "roseplot: no plotter answered on " + name + ": " + why + "\n";
  std::fputs(text.c_str(), stderr);
  return 1;
}

}  // namespace

std::string StatusWords(long status) {
  static constexpr const char* kBits[] = {"pen down",
                                          "P1 or P2 changed",
                                          "a digitised point to read",
                                          "initialised",
                                          "paper lever up or view",
                                          "an error (see the error)",
                                          "service requested",
                                          "bit 7"};
  std::string words;
  for (int bit = 0; bit < 8; ++bit) {
    if ((status >> bit) & 1) {
      if (!words.empty()) words += ", ";
      words += kBits[bit];
    }
  }
  return words.empty() ? "ready" : words;
}

std::string ErrorWords(long error) {
  static constexpr const char* kErrors[] = {
      "none",
      "a command not recognised",
      "a wrong number of parameters",
      "a parameter out of range",
      "error 4",
      "an unknown character set",
      "a position overflow",
      "a buffer overflow",
  };
  if (error >= 0 && error < static_cast<long>(std::size(kErrors))) return kErrors[error];
  return "error " + std::to_string(error);
}

int AskPlotterStatus(std::string_view port, const LineRequest& request) {
  const std::string name(port);
  PlotChannel channel{};
  BindPlotChannel(channel, name);
  OpenBoundPlotChannel(channel);
  if (channel.fd < 0) return NoPlotter(name, "the port is not there");
  int err = 0;
  const std::string device = DeviceOfChannel(channel);
  const line_system::SetUp set_up = line_system::SetUpLine(
      channel.fd, device.empty() ? nullptr : device.c_str(),
      request.framing_given ? &request.framing : nullptr, Handshake::kNone, err);
  if (set_up == line_system::SetUp::kNotALine) {
    NotALine(QuotedText(name) + " is not a serial line (a terminal device such as /dev/ttyUSB0)");
  }
  if (set_up == line_system::SetUp::kRefused) {
    NotALine(QuotedText(name) + " does not take the settings" +
             (err != 0 ? std::string(": ") + IoErrorText(err) : std::string()));
  }
  const int answers = line_system::OpenAnswers(channel.fd);
  if (answers < 0) return NoPlotter(name, IoErrorText(-answers));
  const std::string check =
      " within " + std::to_string(kStatusAnswerWaitMs / 1000) +
      " s: check that it is switched on, its cable, and that its speed is the line's (--line)";
  std::string model;
  std::string status;
  std::string error;
  std::string buffer;
  int code = 0;
  if (!AskStatus(channel.fd, answers, "IN;OI;", model)) {
    code = NoPlotter(name, "nothing came back to OI" + check);
  } else if (!AskStatus(channel.fd, answers, "OS;", status) ||
             !AskStatus(channel.fd, answers, "OE;", error)) {
    code = NoPlotter(name, "it named itself " + model + ", then no status came back" + check);
  } else {
    const bool sized = AskStatus(channel.fd, answers, "\033.L", buffer);
    const long status_word = AnswerNumber(status);
    const long error_number = AnswerNumber(error);
    std::string text = "Plotter on " + name + ": " + model + "\n";
    text +=
        "Buffer: " + (sized ? std::to_string(AnswerNumber(buffer)) + " bytes" : "not told") + "\n";
    text += "Status: " + std::to_string(status_word) + " (" + StatusWords(status_word) + ")\n";
    text += "Error: " + std::to_string(error_number) + " (" + ErrorWords(error_number) + ")\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
  line_system::CloseAnswers(answers, channel.fd);
  ClosePlotChannel(channel);
  return code;
}

}  // namespace rose
