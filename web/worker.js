// roseplot's worker: runs the program (roseplot_core.wasm) for the page,
// every drawing in an instance of its own, so that a run-time error, which
// ends the instance, ends that drawing only. A long drawing keeps the
// worker busy, never the page; the page ends it by ending the worker. The
// build puts the core's own script (roseplot_core.js, which defines
// createRosePlot; its interface is web/core_interface.js) in front of this
// one, so that the worker is one file.
//
// Messages, each an object with a type:
//   from the page  {type: 'module', module}   the compiled core
//                  {type: 'draw', id, settings}
//                    settings: {arguments, plot}, the words of the command
//                    line that draws the picture, and whether the plot is
//                    wanted
//   to the page    {type: 'picture', id, width, height, pixels, legend,
//                   plot, runMs}
//                    pixels: the picture as an ImageData takes it, red,
//                    green, blue and alpha bytes, row by row from the top;
//                    runMs: how long the program ran and its picture took
//                    to be coloured
//                  {type: 'svg', id, svg}   then the plot's SVG, in pieces
//                  {type: 'progress', id, text}       how far a long drawing is
//                  {type: 'refused', id, message}     a setting is bad
//                  {type: 'error', id, status, message}  a run-time error
//                  {type: 'failed', id, message}      the program could not run
// In a function of its own: strict, and its names apart from the core's.
(() => {
  'use strict';

  let compiled = null;
  let waiting = [];  // drawings asked for before the module came

  // Draws with the settings, and tells the page: the picture first, then
  // the plot's SVG, made once the picture is on its way.
  async function run(id, settings) {
    const lines = [];
    const units = [];
    const svgUnits = [];
    const svg = [];
    const core = await createRosePlot({
      wasm: compiled,
      print: (line) => lines.push(line),
      printErr: (line) => lines.push(line),
      onPlotUnit: (unit) => units.push(unit),
      onSvgUnits: (piece) => svgUnits.push(piece),
      onSvg: (piece) => svg.push(piece),
      onProgress: (text) => self.postMessage({type: 'progress', id, text}),
    });
    const started = performance.now();
    let status;
    try {
      status = core.draw(settings.arguments.join('\n'));
    } catch (e) {
      if (!e || e.name !== 'ExitStatus') throw e;
      // The program has ended the run: a run-time error, its message on the
      // standard error.
      const message = lines.map((line) => line.replace(/\r$/, '')).join('\n');
      self.postMessage({type: 'error', id, status: e.status, message});
      return;
    }
    if (status !== 0) {
      self.postMessage({type: 'refused', id, message: core.message()});
      return;
    }
    const {width, height, picture, palette} = core.picture();
    const pixels = coloured(picture, palette);
    const legend = core.legendNumbers().split('\n').slice(0, 7);
    const runMs = performance.now() - started;
    self.postMessage({type: 'picture', id, width, height, pixels, legend,
                      plot: settings.plot ? units : null, runMs},
                     [pixels.buffer]);
    core.svg(svgUnits);
    self.postMessage({type: 'svg', id, svg});
  }

  // The picture's colour numbers as red, green, blue and alpha bytes, here
  // rather than on the page, whose own thread paints them at once.
  function coloured(picture, palette) {
    const rgba = new Uint8ClampedArray(picture.length * 4);
    const pixels = new Uint32Array(rgba.buffer);
    const colours = new Uint32Array(16);
    const bytes = new Uint8Array(colours.buffer);
    for (let i = 0; i < 16; ++i) {
      bytes.set(palette.subarray(i * 3, i * 3 + 3), i * 4);
      bytes[i * 4 + 3] = 255;
    }
    // Most of the picture is the background: four pixels of colour 0 at a
    // time are left as the fill has made them.
    pixels.fill(colours[0]);
    const quads = new Uint32Array(picture.buffer, picture.byteOffset, picture.length >> 2);
    for (let q = 0; q < quads.length; ++q) {
      if (quads[q] === 0) continue;
      const i = q << 2;
      pixels[i] = colours[picture[i]];
      pixels[i + 1] = colours[picture[i + 1]];
      pixels[i + 2] = colours[picture[i + 2]];
      pixels[i + 3] = colours[picture[i + 3]];
    }
    return rgba;
  }

  // While the core is still on its way, the colouring runs once through a
  // made-up picture: the browser then has it compiled for the first
  // drawing, whose colouring would otherwise take four times as long.
  const warmUp = new Uint8Array(640 * 480);
  for (let i = 0; i < warmUp.length; i += 61) warmUp[i] = 7;
  coloured(warmUp, new Uint8Array(16 * 3));

  async function draw(id, settings) {
    try {
      await run(id, settings);
    } catch (e) {
      self.postMessage({type: 'failed', id,
                        message: `The program could not run: ${e && e.message || e}`});
    }
  }

  self.onmessage = ({data}) => {
    switch (data.type) {
      case 'module':
        compiled = data.module;
        for (const [id, settings] of waiting) draw(id, settings);
        waiting = [];
        break;
      case 'draw':
        if (compiled === null) {
          waiting.push([data.id, data.settings]);
        } else {
          draw(data.id, data.settings);
        }
        break;
    }
  };
})();
