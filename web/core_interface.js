// The end of the core's own script (roseplot_core.js, emscripten's small
// run-time): what the worker calls. The core is given, in the object that
// createRosePlot takes, its compiled module (wasm) and where its output
// goes (print and printErr, a line at a time; onPlotUnit, onSvgUnits,
// onSvg and onProgress, page_main.cpp's); and it gives the worker:
//   draw(arguments)  rose_page_draw with the words of a command line one a
//                    line; a run-time error ends the run with an
//                    ExitStatus, {name: 'ExitStatus', status}
//   svg(pieces)      the SVG of the plot drawn, made from the pieces of its
//                    units that draw handed to onSvgUnits, given to onSvg
//   message(), legendNumbers()  the texts of rose_page_message and
//                    rose_page_legend_numbers
//   picture()        {width, height, picture, palette}, copies of the
//                    picture's colour numbers and of the 16 colours
// The functions below of the run-time's own names take the place of its
// own (the later of two functions of one name is the one called): the
// standard output and error go to print and printErr, and the place of a
// run-time error is read from the browser's stack, whose lines name it in
// the core as wasm-function[N]:0xOFFSET.

function out(text) {
  Module['print'](text);
}

function err(text) {
  Module['printErr'](text);
}

function convertFrameToPC(frame) {
  var match = /\bwasm-function\[\d+\]:(0x[0-9a-f]+)/.exec(frame);
  return match ? +match[1] : 0;
}

function _proc_exit(status) {
  throw {name: 'ExitStatus', status: status};
}

Module['draw'] = function(text) {
  var bytes = new TextEncoder().encode(text + '\0');
  var at = _malloc(bytes.length);
  HEAPU8.set(bytes, at);
  return _rose_page_draw(at);
};

Module['svg'] = function(pieces) {
  for (var i = 0; i < pieces.length; ++i) {
    var at = _malloc(pieces[i].length);
    HEAPU8.set(pieces[i], at);
    _rose_page_svg_add(at, pieces[i].length);
    _free(at);
  }
  _rose_page_svg_finish();
};

Module['message'] = function() {
  return UTF8ToString(_rose_page_message());
};

Module['legendNumbers'] = function() {
  return UTF8ToString(_rose_page_legend_numbers());
};

Module['picture'] = function() {
  var width = _rose_page_width();
  var height = _rose_page_height();
  var at = _rose_page_picture();
  var colours = _rose_page_palette();
  return {
    width: width,
    height: height,
    picture: HEAPU8.slice(at, at + width * height),
    palette: HEAPU8.slice(colours, colours + 16 * 3),
  };
};
