// A pen plotter of the tests' own on a pseudo-terminal: it holds the master
// side, the program under test opens the slave side by name (--plot).
//
// It takes what comes over its line at a set rate into a buffer of a set
// size and draws it away at another, slower rate, as a plotter does. What
// arrives while the buffer is full is thrown away, as a real plotter's
// overrun is. It answers the escape queries at once, as they come off the
// line (ESC.B its free space, ESC.L its buffer's size, ESC.A, ESC.O, ESC.E),
// and the HP-GL queries OI;, OS;, OE; with its model, status and error.
// The escape sequences are the line's, not the plot's: only the other bytes
// are kept.
//
// With XON/XOFF configured it sends XOFF once its free space falls below
// one threshold and XON once it is above another. Whether the line obeys is
// the program's line setting: the master runs in packet mode, where the
// system says when the slave's output is stopped and started (IXON), and
// the plotter's line carries nothing while it is stopped.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rose {

struct FakePlotterConfig {
  std::size_t buffer = 1024;     // bytes it holds
  double line_rate = 40000;      // bytes per second its line carries
  double draw_rate = 20000;      // bytes per second it draws away
  bool answers = true;           // it answers queries at all
  bool xon_xoff = false;         // it sends XOFF and XON
  std::size_t xoff_below = 512;  // XOFF once fewer bytes are free
  std::size_t xon_above = 768;   // XON once more are free
  std::string model = "7475A";   // OI's answer
};

class FakePlotter {
 public:
  explicit FakePlotter(const FakePlotterConfig& config);
  // Stops it and closes the master, if still open.
  ~FakePlotter();
  FakePlotter(const FakePlotter&) = delete;
  FakePlotter& operator=(const FakePlotter&) = delete;

  // False when no pseudo-terminal could be had.
  bool Ready() const { return master_ >= 0; }
  // The slave side's name, for --plot.
  const std::string& Port() const { return port_; }
  // The master side, for a look at the slave's settings (tcgetattr on it
  // gives them).
  int Master() const { return master_; }

  // The plot's bytes it kept, and the count it threw away.
  std::string Kept();
  std::size_t Dropped();
  // The queries it answered.
  std::size_t Answered();
  // True once its buffer is empty and nothing has come for quiet_ms.
  bool Idle(int quiet_ms);
  // The plotter switched off: the master closed, its line gone.
  void SwitchOff();

 private:
  void Run();
  void Take(char byte);
  void Answer(const std::string& text);

  FakePlotterConfig config_;
  int master_ = -1;
  int own_slave_ = -1;  // held open, so that the line stays up between openings
  std::string port_;
  std::thread thread_;
  std::atomic<bool> running_{false};

  std::mutex mutex_;
  std::string kept_;
  std::size_t dropped_ = 0;
  std::size_t answered_ = 0;
  double level_ = 0;  // bytes in its buffer
  long long last_arrival_ms_ = 0;
  // The parser of what comes off the line.
  enum class Parse { kPlot, kEscape, kEscapeDot, kEscapeParameters } parse_ = Parse::kPlot;
  std::string recent_;  // the last plot bytes, for the HP-GL queries
  bool sent_xoff_ = false;
  bool stopped_ = false;  // the slave's output is stopped (packet mode)
};

// Where each unit of a plot stream ends, as the program writes its units
// (ESC E, ESC %0B, "IN;IP;IW;VS20;SP1", "RO90", "PW0.1", "PW", "PU;PA..;",
// "SP..;", "PD;PA..;", "PU", "SI,0.09,0.2", "LB..ETX;").
std::vector<std::size_t> PlotUnitEnds(const std::string& plot);

}  // namespace rose
