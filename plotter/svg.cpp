#include "plotter/svg.h"

#include <algorithm>
#include <utility>

#include "graphics/framebuffer.h"
#include "plotter/hpgl.h"
#include "system/io_error.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

namespace {

// A number of the stream in millionths of its unit. HP-GL/2's numbers are
// decimals; as millionths they are taken and written again exactly, with
// no binary fraction between (digits beyond the sixth are dropped).
using Fixed = std::int64_t;
constexpr Fixed kOne = 1'000'000;
// Larger magnitudes than any plot has are held at this bound, so that no
// arithmetic below can overflow.
constexpr Fixed kLargest = Fixed{100'000'000} * kOne;
Fixed Bounded(Fixed v) { return std::clamp(v, -kLargest, kLargest); }

// Plotter units in a millimetre and in a centimetre.
constexpr Fixed kUnitsPerMm = 40;
constexpr Fixed kUnitsPerCm = 400;
// A4, 297 x 210 mm, in plotter units.
constexpr Fixed kA4Long = 297 * kUnitsPerMm * kOne;
constexpr Fixed kA4Short = 210 * kUnitsPerMm * kOne;

constexpr char kEscape = '\033';
constexpr char kLabelEnd = '\003';  // ETX, the label terminator

// v in the shortest decimal: "-" for negative values, no trailing zeros.
std::string Text(Fixed v) {
  std::string text = v < 0 ? "-" : "";
  const Fixed magnitude = v < 0 ? -v : v;
  text += std::to_string(magnitude / kOne);
  if (Fixed fraction = magnitude % kOne; fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 6 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

// The colour of pen n on the white page: the screen's colour n, white drawn
// black.
std::string PenColour(Fixed pen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Rgb rgb = kPalette[static_cast<std::size_t>(pen / kOne % 16)];
  if (rgb == Rgb{255, 255, 255}) rgb = {0, 0, 0};
  std::string colour = "#";
  for (Byte part : {rgb.red, rgb.green, rgb.blue}) {
    colour += kHex[part >> 4];
    colour += kHex[part & 15];
  }
  return colour;
}

// The label's text as XML character data: the markup characters escaped,
// bytes beyond ASCII taken as Latin-1, control characters (which XML does
// not allow) as the replacement character.
std::string XmlText(std::string_view text) {
  std::string xml;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      xml += "&amp;";
    } else if (c == '<') {
      xml += "&lt;";
    } else if (c == '>') {
      xml += "&gt;";
    } else if (byte < 0x20) {
      xml += "\xEF\xBF\xBD";
    } else if (byte >= 0x80) {
      xml += static_cast<char>(0xC0 | (byte >> 6));
      xml += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      xml += c;
    }
  }
  return xml;
}

// The stream read as the plotter reads it: two-letter commands with their
// parameters, a label's text up to its terminator, the printer's escape
// sequences.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return at_ >= bytes_.size(); }
  char Next() { return bytes_[at_++]; }
  char Peek() const { return AtEnd() ? '\0' : bytes_[at_]; }

  // The parameters that follow a command: numbers apart by commas or
  // spaces, up to the first byte that is none (";", the next command).
  std::vector<Fixed> Parameters() {
    std::vector<Fixed> parameters;
    for (;;) {
      std::size_t at = at_;
      while (at < bytes_.size() && (bytes_[at] == ',' || bytes_[at] == ' ')) ++at;
      Fixed value = 0;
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
  std::size_t NumberAt(const std::size_t from, Fixed& value) const {
    std::size_t at = from;
    bool negative = false;
    if (at < bytes_.size() && (bytes_[at] == '-' || bytes_[at] == '+')) {
      negative = bytes_[at++] == '-';
    }
    std::size_t digits = 0;
    Fixed whole = 0;
    for (; at < bytes_.size() && IsDigit(bytes_[at]); ++at, ++digits) {
      if (whole < kLargest / kOne) whole = whole * 10 + (bytes_[at] - '0');
    }
    Fixed fraction = 0;
    if (at < bytes_.size() && bytes_[at] == '.') {
      Fixed place = kOne;
      for (++at; at < bytes_.size() && IsDigit(bytes_[at]); ++at, ++digits) {
        place /= 10;
        fraction += (bytes_[at] - '0') * place;
      }
    }
    if (digits == 0) return from;
    value = Bounded(negative ? -(whole * kOne + fraction) : whole * kOne + fraction);
    return at;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return Upper(c) >= 'A' && Upper(c) <= 'Z'; }

// What is made is written out once it reaches this size.
constexpr std::size_t kWriteSize = 64 * 1024;

}  // namespace

void SvgPlot::Add(std::string_view units) {
  Reader reader(units);
  while (!reader.AtEnd()) {
    const char c = reader.Next();
    if (c == kEscape) {
      if (reader.EscapeSequence() == 'E') Reset();  // the printer's reset
      continue;
    }
    if (!IsLetter(c) || !IsLetter(reader.Peek())) continue;
    const char command[] = {Upper(c), Upper(reader.Next())};
    const std::string_view mnemonic(command, 2);
    if (mnemonic == "LB") {
      Label(reader.Label());
    } else {
      Command(mnemonic, reader.Parameters());
    }
  }
}

void SvgPlot::Command(std::string_view mnemonic, const std::vector<Fixed>& parameters) {
  if (mnemonic == "IN") {
    Reset();
  } else if (mnemonic == "PU") {
    EndRun();
    down_ = false;
    MoveThrough(parameters);
  } else if (mnemonic == "PD") {
    down_ = true;
    MoveThrough(parameters);
  } else if (mnemonic == "PA" || mnemonic == "PR") {
    relative_ = mnemonic == "PR";
    MoveThrough(parameters);
  } else if (mnemonic == "SP") {
    const Fixed pen = parameters.empty() || parameters[0] < 0 ? 0 : parameters[0] / kOne * kOne;
    if (pen != pen_) EndRun();
    pen_ = pen;
  } else if (mnemonic == "PW") {
    // The pen parameter is not looked at: every pen takes the width.
    const Fixed width = parameters.empty() ? kDefaultPenWidth : parameters[0];
    if (width != width_) EndRun();
    width_ = width;
  } else if (mnemonic == "SI") {
    const bool given = parameters.size() >= 2;
    char_width_ = given ? parameters[0] : kDefaultCharWidth;
    char_height_ = given ? parameters[1] : kDefaultCharHeight;
  } else if (mnemonic == "RO") {
    const Fixed angle = parameters.empty() ? 0 : parameters[0] / kOne;
    rotated_ = angle == 90 || angle == 270;
  }
}

// IN, and the printer's reset.
void SvgPlot::Reset() {
  EndRun();
  down_ = false;
  relative_ = false;
  rotated_ = false;
  x_ = y_ = 0;
  width_ = kDefaultPenWidth;
  char_width_ = kDefaultCharWidth;
  char_height_ = kDefaultCharHeight;
}

void SvgPlot::MoveThrough(const std::vector<Fixed>& points) {
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    const Fixed x = relative_ ? Bounded(x_ + points[i]) : points[i];
    const Fixed y = relative_ ? Bounded(y_ + points[i + 1]) : points[i + 1];
    if (down_ && pen_ != 0) {
      if (run_.empty()) run_ = "M" + Text(x_) + " " + Text(y_);
      run_ += "L" + Text(x) + " " + Text(y);
    }
    x_ = x;
    y_ = y;
  }
}

// The label at the pen's point, which then stands at its end.
void SvgPlot::Label(std::string_view text) {
  EndRun();
  const Fixed cell = char_width_ * kUnitsPerCm * 3 / 2;
  const Fixed length = cell * static_cast<Fixed>(text.size());
  if (pen_ != 0) {
    EnterGroup("fill=\"" + PenColour(pen_) + "\" font-size=\"" +
               Text(char_height_ * kUnitsPerCm * 14 / 10) + "\"");
    made_ += "<text transform=\"matrix(1 0 0 -1 " + Text(x_) + " " + Text(y_) +
             ")\" textLength=\"" + Text(length) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
             XmlText(text) + "</text>\n";
  }
  x_ = Bounded(x_ + length);
}

void SvgPlot::EndRun() {
  if (run_.empty()) return;
  EnterGroup("stroke=\"" + PenColour(pen_) + "\" stroke-width=\"" + Text(width_ * kUnitsPerMm) +
             "\"");
  made_ += "<path d=\"" + run_ + "\"/>\n";
  run_.clear();
}

void SvgPlot::EnterGroup(const std::string& attributes) {
  StartPage();
  if (attributes == group_) return;
  if (!group_.empty()) made_ += "</g>\n";
  made_ += "<g " + attributes + ">\n";
  group_ = attributes;
}

// The page, once the first thing is drawn on it: by then the set-up has
// turned the plot or not.
void SvgPlot::StartPage() {
  if (started_) return;
  started_ = true;
  Int16 plot_width = 0;
  Int16 plot_height = 0;
  PaperPlotArea(kA4, rotated_ ? kLandscape : kPortrait, plot_width, plot_height);
  const Fixed width = Fixed{plot_width} * kOne;
  const Fixed height = Fixed{plot_height} * kOne;
  const Fixed page_width = rotated_ ? kA4Long : kA4Short;
  const Fixed page_height = rotated_ ? kA4Short : kA4Long;
  made_ +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      Text(page_width / kUnitsPerMm) + "mm\" height=\"" + Text(page_height / kUnitsPerMm) +
      "mm\" viewBox=\"0 0 " + Text(page_width) + " " + Text(page_height) + "\">\n";
  // The plot area in the middle of the page; plotter y grows upwards, the
  // page's downwards.
  made_ += "<g transform=\"matrix(1 0 0 -1 " + Text((page_width - width) / 2) + " " +
           Text((page_height - height) / 2 + height) +
           ")\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
           "font-family=\"monospace\" xml:space=\"preserve\">\n";
}

void SvgPlot::Finish() {
  if (finished_) return;
  finished_ = true;
  EndRun();
  StartPage();
  if (!group_.empty()) made_ += "</g>\n";
  group_.clear();
  made_ += "</g>\n</svg>\n";
}

std::string PlotSvg(std::string_view stream) {
  SvgPlot svg;
  svg.Add(stream);
  svg.Finish();
  return std::move(svg.Made());
}

void SvgPlotFile::Copy(std::string_view unit) {
  svg_.Add(unit);
  if (svg_.Made().size() >= kWriteSize) WriteOut();
}

void SvgPlotFile::Finish() {
  svg_.Finish();
  WriteOut();
}

void SvgPlotFile::WriteOut() {
  std::string& made = svg_.Made();
  if (int err = sys::WriteAll(fd_, made.data(), made.size()); err != 0) {
    RunError(IoErrorNumber(err));
  }
  made.clear();
}

}  // namespace rose
