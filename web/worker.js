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
//   to the page    {type: 'picture', id, width, height, picture, palette,
//                   legend, plot, svg, runMs}
//                  {type: 'progress', id, text}       how far a long drawing is
//                  {type: 'refused', id, message}     a setting is bad
//                  {type: 'error', id, status, message}  a run-time error
//                  {type: 'failed', id, message}      the program could not run
// In a function of its own: strict, and its names apart from the core's.
(() => {
  'use strict';

  let compiled = null;
  let waiting = [];  // drawings asked for before the module came

  // Draws with the settings: the reply to the page, and what to transfer.
  async function run(id, settings) {
    const lines = [];
    const units = [];
    const svg = [];
    const core = await createRosePlot({
      wasm: compiled,
      print: (line) => lines.push(line),
      printErr: (line) => lines.push(line),
      onPlotUnit: (unit) => units.push(unit),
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
      return [{type: 'error', id, status: e.status, message}];
    }
    if (status !== 0) return [{type: 'refused', id, message: core.message()}];
    const {width, height, picture, palette} = core.picture();
    const legend = core.legendNumbers().split('\n').slice(0, 7);
    const runMs = performance.now() - started;
    return [{type: 'picture', id, width, height, picture, palette, legend,
             plot: settings.plot ? units : null, svg, runMs},
            [picture.buffer]];
  }

  async function draw(id, settings) {
    let reply;
    try {
      reply = await run(id, settings);
    } catch (e) {
      reply = [{type: 'failed', id, message: `The program could not run: ${e && e.message || e}`}];
    }
    self.postMessage(...reply);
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
