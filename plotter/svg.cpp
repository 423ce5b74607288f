#include "plotter/svg.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "graphics/framebuffer.h"
#include "plotter/hpgl.h"
#include "plotter/pen_interpreter.h"
#include "system/io_error.h"
#include "system/run_error.h"
#include "system/system_calls.h"

namespace rose {

namespace {

// A4, 297 x 210 mm, in plotter units.
constexpr PlotNumber kA4Long = 297 * kUnitsPerMm * kPlotOne;
constexpr PlotNumber kA4Short = 210 * kUnitsPerMm * kPlotOne;

// Appends v in the shortest decimal: "-" for negative values, no trailing
// zeros. A path's points are most of the SVG: they are appended in place,
// without a string of their own.
void AppendText(std::string& out, PlotNumber v) {
  if (v < 0) out += '-';
  const PlotNumber magnitude = v < 0 ? -v : v;
  char whole[24];
  out.append(whole, std::to_chars(std::begin(whole), std::end(whole), magnitude / kPlotOne).ptr);
  PlotNumber fraction = magnitude % kPlotOne;
  if (fraction == 0) return;
  static_assert(kPlotOne == 1'000'000, "six places after the point");
  char places[6];
  for (std::size_t i = std::size(places); i-- > 0; fraction /= 10) {
    places[i] = static_cast<char>('0' + fraction % 10);
  }
  std::size_t used = std::size(places);
  while (places[used - 1] == '0') --used;
  out += '.';
  out.append(places, used);
}

std::string Text(PlotNumber v) {
  std::string text;
  AppendText(text, v);
  return text;
}

// Appends the colour of pen n on the white page: the screen's colour n,
// white drawn black.
void AppendPenColour(std::string& out, PlotNumber pen) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Rgb rgb = kPalette[static_cast<std::size_t>(pen / kPlotOne % 16)];
  if (rgb == Rgb{255, 255, 255}) rgb = {0, 0, 0};
  out += '#';
  for (Byte part : {rgb.red, rgb.green, rgb.blue}) {
    out += kHex[part >> 4];
    out += kHex[part & 15];
  }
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

// What is made is written out once it reaches this size.
constexpr std::size_t kWriteSize = 64 * 1024;

}  // namespace

void SvgPlot::Add(std::string_view units) { interpreter_.Add(units); }

void SvgPlot::Line(const PenState& pen, PlotNumber x, PlotNumber y) {
  if (!run_.empty()) {
    // A stroke goes on from its end with the same pen and width, lifted
    // there or not; it is cut where a path is full.
    const bool goes_on = pen.x == end_x_ && pen.y == end_y_ && pen.pen == run_pen_.pen &&
                         pen.width == run_pen_.width;
    if (!goes_on) {
      EndRun();
    } else if (run_points_ >= kMaxPathPoints) {
      EndRun();
    }
  }
  lifted_ = false;
  if (run_.empty()) {
    StartPage(pen.rotated);
    run_pen_ = pen;
    run_ += 'M';
    AppendText(run_, pen.x);
    run_ += ' ';
    AppendText(run_, pen.y);
    run_points_ = 1;
  }
  run_ += 'L';
  AppendText(run_, x);
  run_ += ' ';
  AppendText(run_, y);
  ++run_points_;
  end_x_ = x;
  end_y_ = y;
}

// A lift keeps the stroke open: the next line may go on from where it was.
void SvgPlot::PenLifts(const PenState&) { lifted_ = true; }

void SvgPlot::RunEnds(const PenState&) { EndRun(); }

// The run's group and a label's are written once for all that follow with
// the same pen and width: the attributes are made anew for each (in place,
// as a plot's runs are many) and compared with the open group's.
void SvgPlot::EndRun() {
  lifted_ = false;
  if (run_.empty()) return;
  attributes_.assign("stroke=\"");
  AppendPenColour(attributes_, run_pen_.pen);
  attributes_ += "\" stroke-width=\"";
  AppendText(attributes_, run_pen_.width * kUnitsPerMm);
  attributes_ += '"';
  Layer& layer = EnterGroup(run_pen_);
  layer.body.append("<path d=\"").append(run_).append("\"/>\n");
  run_.clear();
  run_points_ = 0;
}

void SvgPlot::Label(const PenState& pen, std::string_view text, PlotNumber length) {
  EndRun();
  StartPage(pen.rotated);
  attributes_.assign("fill=\"");
  AppendPenColour(attributes_, pen.pen);
  attributes_ += "\" font-size=\"";
  AppendText(attributes_, pen.char_height * kUnitsPerCm * 14 / 10);
  attributes_ += '"';
  Layer& layer = EnterGroup(pen);
  layer.body += "<text transform=\"matrix(1 0 0 -1 " + Text(pen.x) + " " + Text(pen.y) +
                ")\" textLength=\"" + Text(length) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
                XmlText(text) + "</text>\n";
}

// The pen's layer, in the group of attributes_, opened unless it is open
// already.
SvgPlot::Layer& SvgPlot::EnterGroup(const PenState& pen) {
  auto layer = std::find_if(layers_.begin(), layers_.end(),
                            [&](const Layer& each) { return each.pen == pen.pen; });
  if (layer == layers_.end()) {
    layers_.push_back({pen.pen, {}, {}});
    layer = layers_.end() - 1;
  }
  if (attributes_ != layer->group) {
    if (!layer->group.empty()) layer->body += "</g>\n";
    layer->body.append("<g ").append(attributes_).append(">\n");
    layer->group = attributes_;
  }
  return *layer;
}

// The page's orientation, once the first thing is drawn on it: by then the
// set-up has turned the plot or not.
void SvgPlot::StartPage(bool rotated) {
  if (started_) return;
  started_ = true;
  landscape_ = rotated != long_side_x_;
}

void SvgPlot::Finish() {
  if (finished_) return;
  finished_ = true;
  EndRun();
  StartPage(interpreter_.State().rotated);
  Int16 plot_width = 0;
  Int16 plot_height = 0;
  PaperPlotArea(kA4, landscape_ ? kLandscape : kPortrait, plot_width, plot_height);
  const PlotNumber width = PlotNumber{plot_width} * kPlotOne;
  const PlotNumber height = PlotNumber{plot_height} * kPlotOne;
  const PlotNumber page_width = landscape_ ? kA4Long : kA4Short;
  const PlotNumber page_height = landscape_ ? kA4Short : kA4Long;
  made_ +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" "
      "width=\"" +
      Text(page_width / kUnitsPerMm) + "mm\" height=\"" + Text(page_height / kUnitsPerMm) +
      "mm\" viewBox=\"0 0 " + Text(page_width) + " " + Text(page_height) + "\">\n";
  // Each layer holds the plot area in the middle of the page; plotter y
  // grows upwards, the page's downwards.
  const std::string placed = "transform=\"matrix(1 0 0 -1 " + Text((page_width - width) / 2) + " " +
                             Text((page_height - height) / 2 + height) +
                             ")\" fill=\"none\" stroke-linecap=\"round\" "
                             "stroke-linejoin=\"round\" font-family=\"monospace\" "
                             "xml:space=\"preserve\"";
  for (Layer& layer : layers_) {
    const std::string pen = Text(layer.pen);
    made_ += "<g inkscape:groupmode=\"layer\" inkscape:label=\"Pen " + pen + "\" id=\"pen" + pen +
             "\" " + placed + ">\n";
    made_ += layer.body;
    if (!layer.group.empty()) made_ += "</g>\n";
    made_ += "</g>\n";
    std::string().swap(layer.body);
  }
  made_ += "</svg>\n";
}

std::string PlotSvg(std::string_view stream, bool long_side_x) {
  SvgPlot svg(long_side_x);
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
    RunError(IoErrorNumber(err), CannotWriteNote(name_, err));
  }
  made.clear();
}

}  // namespace rose
