// roseplot's page: reads the form, has the worker (worker.js) run the
// program, shows the picture, its messages and its states, and offers the
// plot, its SVG, the PNG and the command line that draws the same. The
// address holds the settings: a link opens the same drawing, and Back the
// drawing asked for before. The page never waits for the program: a long
// drawing leaves it free, says about how long it takes, and Stop (or Esc)
// ends the worker.
'use strict';

(() => {
  const files = self.roseplotFiles;
  const byId = (id) => document.getElementById(id);
  const layout = document.querySelector('main');
  const stage = byId('stage');
  const canvas = byId('screen');
  const form = byId('settings');
  const messageBox = byId('message');
  const statusLine = byId('status');
  const drawButton = byId('draw');
  const stopButton = byId('stop');
  const saveButton = byId('save-png');
  const exactButton = byId('exact-pixels');
  const plotLink = byId('plot-download');
  const svgLink = byId('svg-download');
  const copyButton = byId('copy-command');
  const commandLine = byId('command');
  const curveName = byId('curve');
  const fields = form.elements;
  // The fields of the run's settings, made from the program's table of
  // settings: each is the option of its id, its first value the built-in.
  const textFields = [...form.querySelectorAll('input[data-setting]')].map((field) => field.id);
  const labelOf = (name) => document.querySelector(`label[for="${name}"]`).textContent.trim();
  const canvasName = canvas.getAttribute('aria-label');
  const pageTitle = document.title;
  const curveText = curveName.textContent;
  // What each field's description is without a message.
  const notesOf = Object.fromEntries(
      textFields.map((name) => [name, fields[name].getAttribute('aria-describedby')]));

  // What a run-time error means, in a line below the program's message;
  // name: the field of the setting it comes from, or null.
  const meaningOf = (status, settings, name) => {
    const these = name === null ? 'these settings' :
                                  `${labelOf(name)} ${settings.values[name]}`;
    switch (status) {
      case 200:
        return Number(settings.values['cm-per-unit']) === 0 ?
                   'Division by zero: centimetres per unit 0 makes the world window empty.' :
                   'Division by zero.';
      case 205:
        return name === null ?
                   'Floating-point overflow: a setting is too large for the picture.' :
                   `Floating-point overflow: ${these} is too large for the picture.`;
      case 207:
        return `Invalid floating-point operation: with ${these} a coordinate of the ` +
               'picture does not fit a 32-bit integer.';
      default:
        return 'The program ended with this run-time error.';
    }
  };

  let worker = null;  // null: none yet, or ended
  let workerHasModule = false;
  let core = null;  // the compiled core, a promise; null: not yet, or it failed
  let coreNotice = '';
  let current = null;  // the drawing asked for last: {id, settings, asked}
  let lastId = 0;
  let drawing = false;
  let svgFor = null;  // the id of the drawing shown whose SVG is still being made
  let drawnKey = null;  // the settings of the picture shown, while it is current
  let plotUrl = null;
  let svgUrl = null;
  let statusTimer = 0;
  let redrawTimer = 0;
  let addressNotice = '';  // said of the address the page was opened with
  // Typing: the field typed in last and when. A refusal or a run-time error
  // of a drawing that typing started is held (held: the reply) while the
  // field is typed in, until the typing pauses or the field is left, so
  // that nothing half-typed is reported.
  let typedField = null;
  let typedAt = 0;
  let held = null;
  let heldTimer = 0;
  const kTypingPause = 600;

  const setState = (state) => {
    document.body.dataset.state = state;
    saveButton.disabled = state !== 'drawn';
    copyButton.disabled = state !== 'drawn';
  };

  // The picture at the largest whole multiple of its size in the screen's
  // own pixels that leaves room for the Draw button in the window: beside
  // the settings or above them, whichever allows more. Each pixel of the
  // canvas is then a square of whole device pixels. A screen narrower than
  // the picture has it across its width, scaled by the browser without
  // smoothing: on a phone each pixel of the canvas then covers one or two
  // device pixels across. A window too low for the picture at one device
  // pixel a pixel (a small screen held sideways) has it as large as leaves
  // Draw in view, some of its lines lost. The size depends on the
  // window alone (the scrollbar's room is always kept), not on what is
  // drawn or shown. scale: device pixels for a pixel of the canvas.
  let fitted = '';
  const applyLayout = (scale, arrangement, room) => {
    const ratio = window.devicePixelRatio || 1;
    const shown = scale / ratio;  // CSS pixels for a pixel of the canvas
    // The picture's room, in the layout's 64ths of a pixel, no less than
    // the picture.
    const width = Math.ceil(canvas.width * shown * 64) / 64;
    const height = Math.ceil(canvas.height * shown * 64) / 64;
    layout.className = arrangement;
    // Exact pixels is offered where the picture is scaled by a fraction.
    exactButton.hidden = Number.isInteger(scale) && !exactPixels();
    // A third of a pixel or another fraction a millionth larger, not
    // rounded down: the last column of the picture painted whole.
    canvas.style.transform = `scale(${shown * (1 + 1e-6)})`;
    stage.style.width = `${width}px`;
    stage.style.height = `${height}px`;
    // Above the settings, the picture in the middle, from a whole pixel.
    stage.style.marginLeft =
        arrangement === 'stacked' ? `${Math.max(0, Math.floor((room.width - width) / 2))}px` : '0';
  };
  // The width of a scrollbar where scrollbars take room; 0 where they are
  // laid over the page.
  const scrollbarWidth = () => {
    const probe = document.createElement('div');
    probe.style.cssText = 'position:absolute;top:-999px;width:100px;height:100px;overflow:scroll';
    document.body.append(probe);
    const width = probe.offsetWidth - probe.clientWidth;
    probe.remove();
    return width;
  };
  const fitsWindow = (room) => {
    const view = document.documentElement;
    const picture = stage.getBoundingClientRect();
    const button = drawButton.getBoundingClientRect();
    const top = window.scrollY;
    const left = window.scrollX;
    return view.scrollWidth <= room.width && picture.right + left <= room.width + 0.01 &&
           picture.bottom + top <= room.height + 0.01 && button.right + left <= room.width &&
           button.bottom + top <= room.height;
  };
  const exactPixels = () => exactButton.getAttribute('aria-pressed') === 'true';
  const fitCanvas = () => {
    const ratio = window.devicePixelRatio || 1;
    // The scrollbar's room is kept whether the window shows one yet or not.
    const room = {
      width: Math.min(document.documentElement.clientWidth, window.innerWidth - scrollbarWidth()),
      height: window.innerHeight,
    };
    const key = `${room.width}x${room.height}@${ratio}${exactPixels() ? ' exact' : ''}`;
    if (key === fitted) return;
    fitted = key;
    // Asked for: a whole multiple of the device pixels, the largest that
    // fits the width, Draw where it falls.
    if (exactPixels()) {
      applyLayout(Math.max(1, Math.floor((room.width * ratio) / canvas.width)), 'stacked', room);
      return;
    }
    // Narrow, and held upright or with Draw in view: across the width.
    if (room.width < canvas.width) {
      applyLayout(Math.floor(room.width * ratio) / canvas.width, 'stacked', room);
      if (room.height >= room.width || fitsWindow(room)) return;
    }
    const largest = Math.max(1, Math.floor((room.width * ratio) / canvas.width));
    for (let scale = largest; scale >= 1; --scale) {
      for (const arrangement of ['side', 'stacked']) {
        applyLayout(scale, arrangement, room);
        if (fitsWindow(room)) return;
      }
    }
    // A low window: the picture smaller than its pixels, in steps of a
    // 64th, as large as leaves Draw in view.
    for (let width = 63; width >= 16; --width) {
      for (const arrangement of ['side', 'stacked']) {
        applyLayout(width / 64, arrangement, room);
        if (fitsWindow(room)) return;
      }
    }
    applyLayout(ratio / 4, 'stacked', room);
  };

  // The message: beside the field it is about (name), scrolled into view
  // with it, else over the picture.
  const showMessage = (text, name = null) => {
    if (name === null) {
      if (messageBox.parentElement !== stage) stage.append(messageBox);
    } else if (fields[name].nextElementSibling !== messageBox) {
      fields[name].after(messageBox);
    }
    messageBox.textContent = text;
    messageBox.hidden = text === '';
    if (text !== '' && name !== null) {
      fields[name].closest('.field').scrollIntoView({block: 'nearest', inline: 'nearest'});
    }
  };

  const showStatus = (text) => {
    clearTimeout(statusTimer);
    statusLine.textContent = text;
  };
  // The notices of the page that outlast a drawing: how the core was
  // loaded, and what was wrong with the address.
  const notices = () => [addressNotice, coreNotice].filter(Boolean).join(' ');

  const markInvalid = (name) => {
    for (const field of textFields) {
      if (field === name) {
        fields[field].setAttribute('aria-invalid', 'true');
        fields[field].setAttribute('aria-errormessage', 'message');
        fields[field].setAttribute('aria-describedby', `${notesOf[field]} message`);
      } else {
        fields[field].removeAttribute('aria-invalid');
        fields[field].removeAttribute('aria-errormessage');
        fields[field].setAttribute('aria-describedby', notesOf[field]);
      }
    }
  };

  const clearPlot = () => {
    for (const url of [plotUrl, svgUrl]) {
      if (url !== null) URL.revokeObjectURL(url);
    }
    plotUrl = svgUrl = null;
    for (const link of [plotLink, svgLink]) {
      link.hidden = true;
      link.removeAttribute('href');
    }
    commandLine.textContent = '';
  };

  // Moves the focus off a button that has just been disabled.
  const keepFocus = () => {
    if ([stopButton, saveButton, copyButton].includes(document.activeElement)) {
      drawButton.focus();
    }
  };

  // Once the first picture is painted: the service worker (sw.js), which
  // keeps the page's files for a visit without a network. Without it the
  // page works as before, online.
  const keepOffline = () => {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  };

  // The picture as the worker has coloured it.
  const context = canvas.getContext('2d');
  const paint = ({width, height, pixels, legend}, settings) => {
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    const [a, m, xMin, xMax, yMin, yMax, cmPerUnit] = legend;
    const curve = curveOf(settings, a, m);
    canvas.setAttribute('aria-label',
                        `${canvasName.replace('R = a cos(m t)', curve)}; world bounds: X from ${
                            xMin} to ${xMax}, Y from ${yMin} to ${yMax}; 1 unit is ${cmPerUnit} cm`);
    curveName.textContent = curveText.replace('R = a cos(m t)', curve);
    document.title = pageTitle.replace('R = a cos(m t)', curve);
    canvas.hidden = false;
    if (performance.getEntriesByName('roseplot-painted').length === 0) {
      performance.mark('roseplot-painted');
      keepOffline();
    }
  };

  // Nothing to show: the canvas emptied and hidden, the message in its
  // place or beside the field it is about (name).
  const showNoPicture = (text, state, name = null) => {
    context.clearRect(0, 0, canvas.width, canvas.height);
    canvas.hidden = true;
    drawnKey = null;
    clearPlot();
    showMessage(text, name);
    setState(state);
  };

  const endDrawing = () => {
    drawing = false;
    stopButton.disabled = true;
    clearInterval(estimateTimer);
    showStatus(notices());
    keepFocus();
  };

  // How long a drawing takes, said before and while it runs: its work is
  // the curve's segments (turns × 2π / step, rounded up) and the axes'
  // ticks (one a unit and one every fifth, from 0 outwards within the
  // world window), a tick a quarter of a segment's work (a segment's sine
  // and cosine are most of it), and the worker's speed is measured on
  // every drawing. The world window's size in centimetres, as the program
  // makes it.
  const kWindowCm = {x: (2 * 9.85 * 10860) / 7910, y: 2 * 9.85};
  const kTickWork = 0.25;
  const segmentsOf = ({values}) => {
    const turns = Number(values.turns);
    const step = Number(values.step);
    return turns > 0 && step > 0 ? Math.ceil((turns * 2 * Math.PI) / step) : 0;
  };
  const workOf = (settings) => {
    const {values} = settings;
    const cm = Number(values['cm-per-unit']);
    const along = (min, range) => Math.max(0, min + range) + Math.max(0, -min);
    const ticks = cm > 0 ? 1.2 * kTickWork * (along(Number(values.xmin) || 0, kWindowCm.x / cm) +
                                  along(Number(values.ymin) || 0, kWindowCm.y / cm)) :
                           0;
    const work = segmentsOf(settings) + ticks;
    return Number.isFinite(work) ? work : Infinity;
  };
  // Segments a millisecond: until a drawing long enough is measured (a
  // short one's time is mostly the frame and the legend), a guess for a
  // phone of a few years ago (a desktop of 2024 draws 280); then the
  // fastest seen.
  let drawRate = 100;
  let measured = false;
  const kMeasurable = 200;  // ms a drawing runs for its speed to be measured
  const measure = (work, ms) => {
    if (!(work > 0 && ms > 0 && Number.isFinite(work))) return;
    const rate = work / ms;
    drawRate = measured ? Math.max(drawRate, rate) : rate;
    measured = true;
  };
  // A time as people say it, rounded: "40 s", "12 min", "3 h", "5 days".
  const duration = (ms) => {
    const s = ms / 1000;
    if (s < 90) return `${Math.max(1, Math.round(s))} s`;
    if (s < 90 * 60) return `${Math.round(s / 60)} min`;
    if (s < 48 * 3600) return `${Math.round(s / 3600)} h`;
    if (s < 730 * 86400) return `${Math.round(s / 86400)} days`;
    const years = s / (365.25 * 86400);
    return years < 1e6 ? `${Math.round(years)} years` : `${years.toPrecision(2)} years`;
  };
  // Said once a drawing is expected to take this long, and its time left
  // said again every second.
  const kLongDrawing = 2000;
  let estimateTimer = 0;
  let progressText = '';  // the core's last report of the drawing under way
  let progressLeft = null;  // the time left that report gives, and when
  const estimateText = () => {
    const {started, work} = current;
    const elapsed = performance.now() - started;
    const part = progressText === '' ? '' : ` ${progressText},`;
    if (progressLeft !== null) {
      const left = progressLeft.left - (performance.now() - progressLeft.at);
      return `Drawing…${part} about ${duration(Math.max(left, 1000))} left`;
    }
    const total = work / drawRate;
    if (!Number.isFinite(total)) return `Drawing…${part} longer than anyone can wait`;
    if (total < kLongDrawing) {
      return part !== '' ? `Drawing…${part.slice(0, -1)}` : elapsed < 250 ? '' : 'Drawing…';
    }
    const left = total - elapsed;
    return left > 1000 ? `Drawing…${part} about ${duration(left)} left` :
                         `Drawing…${part} longer than the ${duration(total)} estimated`;
  };
  const showEstimate = () => {
    if (drawing) statusLine.textContent = estimateText() || 'Drawing…';
  };
  // The core's report of how far the drawing is: "the curve, 61 %".
  const showProgress = (text) => {
    if (!drawing) return;
    const percent = Number((text.match(/(\d+) %$/) || [])[1]);
    progressText = text;
    progressLeft = null;
    if (text !== '' && percent > 0) {
      const elapsed = performance.now() - current.started;
      progressLeft = {left: (elapsed * (100 - percent)) / percent, at: performance.now()};
      measure((segmentsOf(current.settings) * percent) / 100, elapsed);
    }
    statusLine.textContent = estimateText() || 'Drawing…';
  };

  const endWorker = () => {
    if (worker !== null) worker.terminate();
    worker = null;
    workerHasModule = false;
  };

  // The page cannot go on with this drawing: the worker is ended, and the
  // next drawing starts everything anew.
  const fail = (text) => {
    endWorker();
    endDrawing();
    showNoPicture(text, 'failed');
  };

  const stillTyping = () =>
      typedField !== null && document.activeElement === fields[typedField] &&
      performance.now() - typedAt < kTypingPause;

  // The field a run-time error comes from: centimetres per unit 0 for a
  // division by zero; else the only setting that is not the built-in one,
  // or of several the one changed last. Null when none can be named.
  const causeOf = (status, settings) => {
    if (status === 200) {
      return Number(settings.values['cm-per-unit']) === 0 ? 'cm-per-unit' : null;
    }
    const {values} = changed(settings);
    if (values.length === 1) return values[0];
    return values.includes(typedField) ? typedField : null;
  };

  const showHeld = () => {
    clearTimeout(heldTimer);
    if (held === null) return;
    const reply = held;
    held = null;
    finished(reply);
  };

  const finished = (reply) => {
    const {settings, asked, origin, work} = current;
    if (reply.type !== 'picture' && !asked && stillTyping()) {
      // Half-typed: said once the typing pauses or the field is left; the
      // picture before stays, not current.
      endDrawing();
      held = reply;
      setState('typing');
      clearTimeout(heldTimer);
      heldTimer = setTimeout(function again() {
        if (stillTyping()) {
          heldTimer = setTimeout(again, kTypingPause - (performance.now() - typedAt));
        } else {
          showHeld();
        }
      }, kTypingPause - (performance.now() - typedAt));
      return;
    }
    endDrawing();
    if (reply.type === 'picture') {
      if (reply.runMs > kMeasurable) measure(work, reply.runMs);
      paint(reply, settings);
      drawnKey = JSON.stringify(settings);
      markInvalid(null);
      showMessage('');
      if (reply.plot !== null) {
        plotUrl = URL.createObjectURL(new Blob(reply.plot, {type: 'application/octet-stream'}));
        plotLink.href = plotUrl;
        plotLink.hidden = false;
      }
      commandLine.textContent = commandOf(settings);
      remember(settings, origin);
      // How long the program ran, for the page's benchmark.
      document.body.dataset.runMs = reply.runMs.toFixed(1);
      // The SVG's link once the worker has made it, next.
      svgFor = current.id;
      setState('drawn');
    } else if (reply.type === 'refused') {
      // The command line's words, with the field's label for the option.
      const [, option, rest] = reply.message.match(/^--([a-z-]+): (.*)$/s) || [];
      const name = textFields.includes(option) ? option : null;
      drawnKey = null;
      clearPlot();
      markInvalid(name);
      setState('refused');
      if (asked && name !== null) fields[name].focus();
      showMessage(shownEscaped(name === null ? reply.message : `${labelOf(name)}: ${rest}`), name);
    } else {
      // A run-time error: the program's message and what it means.
      const name = causeOf(reply.status, settings);
      markInvalid(name);
      if (asked && name !== null) fields[name].focus();
      showNoPicture(`${reply.message}\n${meaningOf(reply.status, settings, name)}`, 'error', name);
    }
  };

  // The plot's SVG, made after its picture.
  const showSvg = ({id, svg}) => {
    if (svgFor !== id) return;
    svgFor = null;
    svgUrl = URL.createObjectURL(new Blob(svg, {type: 'image/svg+xml'}));
    svgLink.href = svgUrl;
    svgLink.hidden = false;
  };

  // The compiled core: compiled as it arrives, or, from a server that
  // does not name it application/wasm, from its bytes. A failure is said
  // on the page, and the next drawing fetches it again.
  const loadCore = async () => {
    const name = 'roseplot_core.wasm';
    coreNotice = '';
    let response;
    let compiled = null;  // the page's first script compiles it as it comes
    try {
      const early = files.wasmResponse;
      files.wasmResponse = null;
      if (early) ({response, compiled = null} = await early);
      else response = await fetch(files.wasm, {cache: 'reload'});
    } catch (e) {
      throw new Error(`The program (${name}) could not be loaded: ${e.message}. ` +
                      'Is the server still running? Draw tries again.');
    }
    if (!response.ok) {
      throw new Error(`The program (${name}) could not be loaded: the server answered ${
          response.status} ${response.statusText}. Draw tries again.`);
    }
    const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
    try {
      if (compiled) return await compiled;
      if (type === 'application/wasm') return await WebAssembly.compileStreaming(response);
      const module = await WebAssembly.compile(await response.arrayBuffer());
      coreNotice = `The server sent ${name} as ${type || 'no type'}, not application/wasm: ` +
                   'the page compiled it from its bytes.';
      return module;
    } catch (e) {
      throw new Error(`The program (${name}) could not be compiled (the server sent it as ${
          type || 'no type'}): ${e.message}. Draw tries again.`);
    }
  };
  const compiledCore = () => {
    if (core === null) {
      core = loadCore();
      core.catch(() => {
        core = null;
      });
    }
    return core;
  };

  // The worker, the one the page's first script has started if it is
  // there, with what it has said so far.
  const startWorker = () => {
    const started = files.started;
    files.started = null;
    worker = started ? started.worker : new Worker(files.worker);
    workerHasModule = false;
    const own = worker;
    worker.onmessage = ({data}) => {
      if (worker !== own) return;
      if (data.type === 'failed') {
        if (data.id === 0 || (current !== null && data.id === current.id)) fail(data.message);
        return;
      }
      if (current === null || data.id !== current.id) return;
      if (data.type === 'svg') {
        showSvg(data);
        return;
      }
      if (data.type === 'progress') {
        showProgress(data.text);
        return;
      }
      finished(data);
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (worker !== own) return;
      fail(`The page's worker (worker.js) could not run${
          event.message ? `: ${event.message}` : ''}. Draw tries again.`);
    };
    if (started) {
      // Said before a drawing was asked for: only a failure.
      queueMicrotask(() => {
        for (const event of started.said) {
          if (event.type === 'error') own.onerror(event);
          else own.onmessage(event);
        }
      });
    }
  };

  const readSettings = () => ({
    values: Object.fromEntries(textFields.map((name) => [name, fields[name].value.trim()])),
    plot: fields.plot.checked,
    portrait: fields.orientation.value === 'portrait',
  });

  // A control character cannot reach the program in a word of its command
  // line (a NUL would end the word, a line feed start another): each goes
  // as a character of the private use area, which no setting takes, and is
  // shown escaped in the program's message as the command line shows it,
  // \x00.
  const passable = (value) => value.replace(
      /[\u0000-\u001f\u007f]/g, (c) => String.fromCharCode(0xe000 + c.charCodeAt(0)));
  const shownEscaped = (text) => text.replace(
      /[\ue000-\ue01f\ue07f]/g,
      (c) => `\\x${(c.charCodeAt(0) - 0xe000).toString(16).toUpperCase().padStart(2, '0')}`);

  // The words of the command line that draws the picture of the settings,
  // as the core takes them; the plot goes to the page.
  const argumentsOf = (settings) => [
    ...textFields.flatMap((name) => [`--${name}`, passable(settings.values[name])]),
    ...(settings.portrait ? ['--portrait'] : []),
    ...(settings.plot ? ['--plot', 'CON'] : []),
  ];

  // The curve drawn, named with the values as typed.
  // The curve's name: a and m as the legend shows them (the core's, once it
  // has drawn), else as typed; the phase where it is not 0.
  const curveOf = ({values}, a = values.amplitude, m = values.frequency) => {
    const phase = values.phase !== fields.phase.defaultValue ? ` + ${values.phase}` : '';
    let name = `R = ${a} cos(${m} t${phase})`;
    if (values.turns !== fields.turns.defaultValue) name += `, ${values.turns} turns`;
    if (values.step !== fields.step.defaultValue) name += `, step ${values.step}`;
    return name;
  };

  // The settings that are not the built-in ones: the address's query and
  // the command line.
  const changed = (settings) => ({
    values: textFields.filter((name) => settings.values[name] !== fields[name].defaultValue),
    plot: settings.plot !== fields.plot.defaultChecked,
    portrait: settings.portrait,
  });

  // A word as the shell takes it: quoted unless it is plain.
  const shellWord = (word) =>
      /^[A-Za-z0-9_.,:+=@%/-]+$/.test(word) ? word : `'${word.replace(/'/g, "'\\''")}'`;

  // The command line that draws the same picture, and the plot with it.
  const commandOf = (settings) => {
    const {values, plot, portrait} = changed(settings);
    const words = ['roseplot', ...values.flatMap((name) => [`--${name}`, settings.values[name]])];
    if (portrait) words.push('--portrait');
    if (plot && settings.plot) words.push('--plot', 'roseplot.hgl');
    return words.map(shellWord).join(' ');
  };

  // The address of the settings: ?amplitude=2.5&... with those that are not
  // the built-in ones.
  const queryOf = (settings) => {
    const {values, plot, portrait} = changed(settings);
    const query = new URLSearchParams(values.map((name) => [name, settings.values[name]]));
    if (plot) query.set('plot', settings.plot ? 'on' : 'off');
    if (portrait) query.set('orientation', 'portrait');
    const text = query.toString();
    return text === '' ? location.pathname : `?${text}`;
  };

  // The form as the address says, the built-in values where it says
  // nothing. An address far longer than any settings need (a link cut and
  // pasted twice, say) is not read: the built-in rose is drawn, and said.
  const kLongestQuery = 8192;
  const applyAddress = () => {
    addressNotice = '';
    let query = new URLSearchParams(location.search);
    if (location.search.length > kLongestQuery) {
      addressNotice = `The address's settings are too long to be read (${
          location.search.length} characters, at most ${kLongestQuery}): the built-in rose ` +
                      'is drawn.';
      query = new URLSearchParams();
    }
    for (const name of textFields) {
      fields[name].value = query.has(name) ? query.get(name) : fields[name].defaultValue;
    }
    fields.plot.checked =
        query.has('plot') ? query.get('plot') === 'on' : fields.plot.defaultChecked;
    fields.orientation.value = query.get('orientation') === 'portrait' ? 'portrait' : 'landscape';
  };

  // The history holds the drawings asked for, one entry each: a drawing of
  // Draw or Enter (origin 'asked') is a new entry, unless the entry is one
  // that typing made, which it then takes over; the drawings while typing
  // (origin 'typed') make one entry, the first a new one and each next
  // replacing it; a drawing of the address (a link opened, Back, Forward:
  // origin 'address') makes none, its address written as the page writes
  // it.
  const remember = (settings, origin) => {
    const address = queryOf(settings);
    const now = location.search === '' ? location.pathname : location.search;
    const typed = origin === 'typed';
    const entryTyped = Boolean(history.state && history.state.typed);
    if (origin === 'address') {
      if (address !== now) history.replaceState(history.state, '', address);
    } else if (address === now) {
      if (entryTyped && !typed) history.replaceState({typed: false}, '', address);
    } else if (entryTyped) {
      history.replaceState({typed}, '', address);
    } else {
      history.pushState({typed}, '', address);
    }
  };

  // Draws with the form's settings; origin: 'asked' by Draw (or Enter),
  // 'typed' by a change of a field, 'address' by the address.
  const draw = (origin) => {
    const asked = origin === 'asked';
    clearTimeout(redrawTimer);
    redrawTimer = 0;
    const settings = readSettings();
    const shown = document.body.dataset.state === 'drawn' && drawnKey === JSON.stringify(settings);
    if (!asked && shown) return;
    // The drawing before is given up, or the SVG still being made of it.
    if (drawing || svgFor !== null) endWorker();
    svgFor = null;
    if (location.protocol === 'file:') {
      showNoPicture('This page cannot run from a file: browsers start no worker for it and ' +
                    'load no WebAssembly from it. Serve its folder instead: ./run.sh --web in ' +
                    "the project's folder builds the page and serves it on " +
                    'http://localhost:8000/ (any web server of the folder will do).',
                    'failed');
      return;
    }
    try {
      if (worker === null) startWorker();
    } catch (e) {
      worker = null;
      showNoPicture(`The page could not start its worker: ${e.message}`, 'failed');
      return;
    }
    clearPlot();
    // The last drawing's message and mark go with it.
    held = null;
    clearTimeout(heldTimer);
    showMessage('');
    markInvalid(null);
    if (origin !== 'address') addressNotice = '';
    current = {id: ++lastId, settings, asked, origin, work: workOf(settings),
               started: performance.now()};
    drawing = true;
    stopButton.disabled = false;
    setState('drawing');
    // "Drawing…" after a moment, so that a short run does not flicker, or
    // at once with its time when it is long; the time left then every
    // second.
    clearTimeout(statusTimer);
    progressText = '';
    progressLeft = null;
    statusLine.textContent = estimateText() || notices();
    statusTimer = setTimeout(showEstimate, 250);
    clearInterval(estimateTimer);
    estimateTimer = setInterval(showEstimate, 1000);
    worker.postMessage({type: 'draw', id: current.id,
                        settings: {arguments: argumentsOf(settings), plot: settings.plot}});
    if (!workerHasModule) {
      const id = current.id;
      const target = worker;
      compiledCore().then(
          (module) => {
            if (worker !== target || workerHasModule) return;
            workerHasModule = true;
            target.postMessage({type: 'module', module});
          },
          (e) => {
            if (current.id === id) fail(e.message);
          });
    }
  };

  // Ends a drawing that is still going on, as Ctrl+C does on the terminal,
  // and with it the drawing that a keystroke just before would start. The
  // focus stays where it is (Stop, disabled now, hands it to Draw).
  const stop = () => {
    if (!drawing) return;
    clearTimeout(redrawTimer);
    redrawTimer = 0;
    held = null;
    clearTimeout(heldTimer);
    endWorker();
    endDrawing();
    showNoPicture('Interrupted: the drawing was stopped before it was complete.', 'interrupted');
  };

  const savePng = () => {
    if (document.body.dataset.state !== 'drawn') return;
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
    draw('asked');
  });
  // A changed setting draws again once the typing pauses.
  form.addEventListener('input', (event) => {
    if (textFields.includes(event.target.id)) {
      typedField = event.target.id;
      typedAt = performance.now();
    }
    clearTimeout(redrawTimer);
    redrawTimer = setTimeout(() => draw('typed'), 150);
  });
  // A field left: what it holds is drawn and said at once.
  form.addEventListener('focusout', (event) => {
    if (event.target.id !== typedField) return;
    typedField = null;
    if (held !== null) {
      showHeld();
    } else if (redrawTimer !== 0) {
      draw('typed');
    }
  });
  stopButton.addEventListener('click', stop);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && drawing) {
      event.preventDefault();
      stop();
    }
  });
  saveButton.addEventListener('click', savePng);
  copyButton.addEventListener('click', async () => {
    try {
      await navigator.clipboard.writeText(commandLine.textContent);
      showStatus('Copied the command line.');
    } catch (e) {
      showStatus(`The command line could not be copied: ${e.message}`);
    }
  });
  // Back and Forward: the form as the address says, and its picture.
  window.addEventListener('popstate', () => {
    applyAddress();
    draw('address');
  });
  window.addEventListener('resize', fitCanvas);
  exactButton.addEventListener('click', () => {
    exactButton.setAttribute('aria-pressed', String(!exactPixels()));
    fitCanvas();
  });
  if (location.protocol !== 'file:') applyAddress();
  draw('address');
  fitCanvas();
})();
