#include "plotter/pen_interpreter.h"

#include <algorithm>
#include <string>

namespace rose {

namespace {

// Larger magnitudes than any plot has are held at this bound, so that no
// arithmetic with them can overflow.
constexpr PlotNumber kLargest = PlotNumber{100'000'000} * kPlotOne;
PlotNumber Bounded(PlotNumber v) { return std::clamp(v, -kLargest, kLargest); }

constexpr char kEscape = '\033';
constexpr char kLabelEnd = '\003';  // ETX, the label terminator

// The stream read as the plotter reads it: two-letter commands with their
// parameters, a label's text up to its terminator, the printer's escape
// sequences.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return at_ >= bytes_.size(); }
  std::size_t At() const { return at_; }
  char Next() { return bytes_[at_++]; }
  char Peek() const { return AtEnd() ? '\0' : bytes_[at_]; }

  // The parameters that follow a command: numbers apart by commas or
  // spaces, up to the first byte that is none (";", the next command).
  std::vector<PlotNumber> Parameters() {
    std::vector<PlotNumber> parameters;
    for (;;) {
      std::size_t at = at_;
      while (at < bytes_.size() && (bytes_[at] == ',' || bytes_[at] == ' ')) ++at;
      PlotNumber value = 0;
      const std::size_t end = NumberAt(at, value);
      if (end == at) return parameters;
      parameters.push_back(value);
      at_ = end;
    }
  }

  // The text of a label, its terminator read and dropped.
  std::string_view Label() {
    const std::size_t end = std::min(bytes_.find(kLabelEnd, at_), bytes_.size());
    const std::string_view text = bytes_.substr(at_, end - at_);
    at_ = std::min(end + 1, bytes_.size());
    return text;
  }

  // An escape sequence, Esc read: Esc and one character, or Esc, a
  // parameter character, an optional group character and values up to an
  // upper-case terminator. Gives the character after Esc.
  char EscapeSequence() {
    if (AtEnd()) return '\0';
    const char first = Next();
    if (first < '!' || first > '/') return first;
    if (Peek() >= '`' && Peek() <= '~') Next();
    while (!AtEnd()) {
      const char c = Next();
      if (c >= '@' && c <= '^') break;
    }
    return first;
  }

 private:
  // The number at from: an optional sign, digits, an optional point and
  // digits; at least one digit. Gives its end, from itself when there is
  // none.
  std::size_t NumberAt(const std::size_t from, PlotNumber& value) const {
    std::size_t at = from;
    bool negative = false;
    if (at < bytes_.size() && (bytes_[at] == '-' || bytes_[at] == '+')) {
      negative = bytes_[at++] == '-';
    }
    std::size_t digits = 0;
    PlotNumber whole = 0;
    for (; at < bytes_.size() && IsDigit(bytes_[at]); ++at, ++digits) {
      if (whole < kLargest / kPlotOne) whole = whole * 10 + (bytes_[at] - '0');
    }
    PlotNumber fraction = 0;
    if (at < bytes_.size() && bytes_[at] == '.') {
      PlotNumber place = kPlotOne;
      for (++at; at < bytes_.size() && IsDigit(bytes_[at]); ++at, ++digits) {
        place /= 10;
        fraction += (bytes_[at] - '0') * place;
      }
    }
    if (digits == 0) return from;
    value = Bounded(negative ? -(whole * kPlotOne + fraction) : whole * kPlotOne + fraction);
    return at;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return Upper(c) >= 'A' && Upper(c) <= 'Z'; }

}  // namespace

void PenInterpreter::Add(std::string_view units) {
  Reader reader(units);
  while (!reader.AtEnd()) {
    const char c = reader.Next();
    if (c == kEscape) {
      const std::size_t from = reader.At();
      const char first = reader.EscapeSequence();
      drawing_.Read("Esc-" + std::string(units.substr(from, reader.At() - from)));
      if (first == 'E') Reset();  // the printer's reset
      continue;
    }
    if (!IsLetter(c) || !IsLetter(reader.Peek())) continue;
    const char command[] = {Upper(c), Upper(reader.Next())};
    const std::string_view mnemonic(command, 2);
    drawing_.Read(mnemonic);
    if (mnemonic == "LB") {
      Label(reader.Label());
    } else {
      Command(mnemonic, reader.Parameters());
    }
  }
}

void PenInterpreter::Command(std::string_view mnemonic, const std::vector<PlotNumber>& parameters) {
  PenState& s = state_;
  if (mnemonic == "IN") {
    Reset();
  } else if (mnemonic == "PU") {
    if (s.down && s.pen != 0) {
      drawing_.PenLifts(s);
    } else {
      drawing_.RunEnds(s);
    }
    s.down = false;
    MoveThrough(parameters);
  } else if (mnemonic == "PD") {
    s.down = true;
    MoveThrough(parameters);
  } else if (mnemonic == "PA" || mnemonic == "PR") {
    s.relative = mnemonic == "PR";
    MoveThrough(parameters);
  } else if (mnemonic == "SP") {
    const PlotNumber pen =
        parameters.empty() || parameters[0] < 0 ? 0 : parameters[0] / kPlotOne * kPlotOne;
    if (pen != s.pen) drawing_.RunEnds(s);
    s.pen = pen;
  } else if (mnemonic == "PW") {
    // The pen parameter is not looked at: every pen takes the width.
    const PlotNumber width = parameters.empty() ? PenState::kDefaultWidth : parameters[0];
    if (width != s.width) drawing_.RunEnds(s);
    s.width = width;
  } else if (mnemonic == "SI") {
    const bool given = parameters.size() >= 2;
    s.char_width = given ? parameters[0] : PenState::kDefaultCharWidth;
    s.char_height = given ? parameters[1] : PenState::kDefaultCharHeight;
  } else if (mnemonic == "RO") {
    const PlotNumber angle = parameters.empty() ? 0 : parameters[0] / kPlotOne;
    s.rotated = angle == 90 || angle == 270;
  }
}

// IN, and the printer's reset: everything afresh but the pen in hand.
void PenInterpreter::Reset() {
  drawing_.RunEnds(state_);
  PenState fresh;
  fresh.pen = state_.pen;
  state_ = fresh;
}

void PenInterpreter::MoveThrough(const std::vector<PlotNumber>& points) {
  PenState& s = state_;
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    const PlotNumber x = s.relative ? Bounded(s.x + points[i]) : points[i];
    const PlotNumber y = s.relative ? Bounded(s.y + points[i + 1]) : points[i + 1];
    if (s.down && s.pen != 0) {
      drawing_.Line(s, x, y);
    } else {
      drawing_.Move(s, x, y);
    }
    s.x = x;
    s.y = y;
  }
}

// The label at the pen's point, which then stands at its end.
void PenInterpreter::Label(std::string_view text) {
  drawing_.RunEnds(state_);
  const PlotNumber cell = state_.char_width * kUnitsPerCm * 3 / 2;
  const PlotNumber length = cell * static_cast<PlotNumber>(text.size());
  if (state_.pen != 0) drawing_.Label(state_, text, length);
  state_.x = Bounded(state_.x + length);
}

}  // namespace rose
