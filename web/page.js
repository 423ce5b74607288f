// roseplot's page. The same script runs twice: on the page, where it
// reads the form, shows the picture and offers the plot and the PNG, and
// as the page's worker, which runs the program (roseplot_core.wasm), every
// drawing in an instance of its own. The page itself never waits for the
// program: a long drawing leaves it free, and Stop ends the worker.
'use strict';

if (typeof document === 'undefined') {
  // The worker.
  importScripts('roseplot_core.js');
  // The compiled module comes from the page, which starts compiling it
  // while the worker starts.
  let moduleArrived;
  const compiled = new Promise((resolve) => {
    moduleArrived = resolve;
  });

  // Draws with the settings and says how it ended.
  const run = async (settings) => {
    const module = await compiled;
    const lines = [];
    const units = [];
    const core = await createRosePlot({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
        return {};
      },
      print: (line) => lines.push(line),
      printErr: (line) => lines.push(line),
      onPlotUnit: (unit) => units.push(unit),
    });
    let status;
    const started = performance.now();
    try {
      status = core.ccall('rose_page_draw', 'number',
                          ['string', 'string', 'string', 'number', 'number'],
                          [settings.cmPerUnit, settings.xmin, settings.ymin,
                           settings.plot ? 1 : 0, settings.portrait ? 1 : 0]);
    } catch (e) {
      if (!e || e.name !== 'ExitStatus') throw e;
      // The program has ended the run: a run-time error, its message on the
      // standard error.
      const message = lines.map((line) => line.replace(/\r$/, '')).join('\n');
      return [{kind: 'error', status: e.status, message}];
    }
    if (status !== 0) {
      return [{kind: 'refused', message: core.UTF8ToString(core._rose_page_message())}];
    }
    const width = core._rose_page_width();
    const height = core._rose_page_height();
    const picture = core.HEAPU8.slice(core._rose_page_picture(),
                                      core._rose_page_picture() + width * height);
    const palette = core.HEAPU8.slice(core._rose_page_palette(),
                                      core._rose_page_palette() + 16 * 3);
    const runMs = performance.now() - started;
    return [{kind: 'picture', width, height, picture, palette, plot: settings.plot ? units : null,
             runMs},
            [picture.buffer]];
  };

  self.onmessage = async ({data: settings}) => {
    if (settings instanceof WebAssembly.Module) {
      moduleArrived(settings);
      return;
    }
    let reply;
    try {
      reply = await run(settings);
    } catch (e) {
      reply = [{kind: 'failed', message: `The program could not run: ${e && e.message || e}`}];
    }
    self.postMessage(...reply);
  };
} else {
  // The page.
  const script = document.currentScript.src;
  const core = WebAssembly.compileStreaming(fetch(new URL('roseplot_core.wasm', script)));
  const canvas = document.getElementById('screen');
  const form = document.getElementById('settings');
  const messageBox = document.getElementById('message');
  const stopButton = document.getElementById('stop');
  const plotLink = document.getElementById('plot-download');
  let worker = null;
  let drawing = false;
  let plotUrl = null;

  const setState = (state) => {
    document.body.dataset.state = state;
  };

  // The largest whole multiple of the picture's size, in the screen's own
  // pixels, that fits the window's width; never less than the picture.
  const fitCanvas = () => {
    const ratio = window.devicePixelRatio || 1;
    const room = document.documentElement.clientWidth * ratio;
    const scale = Math.max(1, Math.floor(room / canvas.width));
    canvas.style.width = `${(canvas.width * scale) / ratio}px`;
    canvas.style.height = `${(canvas.height * scale) / ratio}px`;
  };

  const showMessage = (text) => {
    messageBox.textContent = text;
    messageBox.hidden = text === '';
  };

  const clearPlot = () => {
    if (plotUrl !== null) URL.revokeObjectURL(plotUrl);
    plotUrl = null;
    plotLink.hidden = true;
    plotLink.removeAttribute('href');
  };

  // Nothing drawn: the canvas is emptied and hidden behind the message.
  const showNoPicture = (text, state) => {
    canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
    canvas.hidden = true;
    showMessage(text);
    setState(state);
  };

  const paint = ({width, height, picture, palette}) => {
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    const image = context.createImageData(width, height);
    const rgba = image.data;
    for (let i = 0; i < picture.length; ++i) {
      const colour = picture[i] * 3;
      rgba[i * 4] = palette[colour];
      rgba[i * 4 + 1] = palette[colour + 1];
      rgba[i * 4 + 2] = palette[colour + 2];
      rgba[i * 4 + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    canvas.hidden = false;
    fitCanvas();
    if (performance.getEntriesByName('roseplot-painted').length === 0) {
      performance.mark('roseplot-painted');
    }
  };

  const finished = (reply) => {
    drawing = false;
    stopButton.disabled = true;
    if (reply.kind === 'picture') {
      paint(reply);
      showMessage('');
      if (reply.plot !== null) {
        plotUrl = URL.createObjectURL(new Blob(reply.plot, {type: 'application/octet-stream'}));
        plotLink.href = plotUrl;
        plotLink.hidden = false;
      }
      // How long the program ran, for the page's benchmark.
      document.body.dataset.runMs = reply.runMs.toFixed(1);
      setState('drawn');
    } else {
      showNoPicture(reply.message, reply.kind);
    }
  };

  const startWorker = () => {
    worker = new Worker(script);
    worker.onmessage = ({data}) => finished(data);
    const starting = worker;
    core.then((module) => starting.postMessage(module),
              (e) => finished({kind: 'failed', message: `The program could not load: ${e.message}`}));
    worker.onerror = (event) => {
      event.preventDefault();
      drawing = false;
      stopButton.disabled = true;
      showNoPicture(`The program could not run: ${event.message}`, 'failed');
      worker.terminate();
      worker = null;
    };
  };

  // Ends a drawing that is still going on, as Ctrl+C does on the terminal.
  const stop = () => {
    if (!drawing) return;
    worker.terminate();
    worker = null;
    drawing = false;
    stopButton.disabled = true;
    showNoPicture('Interrupted: the drawing was stopped before it was complete.', 'interrupted');
  };

  const draw = () => {
    if (drawing) stop();
    if (worker === null) startWorker();
    clearPlot();
    const fields = form.elements;
    drawing = true;
    stopButton.disabled = false;
    setState('drawing');
    worker.postMessage({
      cmPerUnit: fields['cm-per-unit'].value.trim(),
      xmin: fields.xmin.value.trim(),
      ymin: fields.ymin.value.trim(),
      plot: fields.plot.checked,
      portrait: fields.orientation.value === 'portrait',
    });
  };

  const savePng = () => {
    if (canvas.hidden) return;
    canvas.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'roseplot.png';
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }, 'image/png');
  };

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    draw();
  });
  stopButton.addEventListener('click', stop);
  document.getElementById('save-png').addEventListener('click', savePng);
  window.addEventListener('resize', fitCanvas);
  fitCanvas();
  draw();
}
