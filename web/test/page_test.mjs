// The page in a real browser: headless Chromium or Firefox loads it from
// localhost, lays it out in the windows people use (a screenshot against
// the canvas, device pixel for device pixel), clicks, types and presses
// keys in it, breaks its files and opens it from a file; the pictures, the
// plots and the messages it shows are compared with the reviewed files and
// with the native program's own. The page's own server (web/serve.py) is
// checked too. Installs nothing.
//
//   node page_test.mjs PAGE_DIR NATIVE_ROSEPLOT SOURCE_DIR [chromium|firefox]
//
// Chromium is driven over its DevTools protocol, Firefox over WebDriver
// BiDi; a check that needs what puppeteer does over the DevTools protocol
// alone (an accessibility snapshot, the installability report, the
// clipboard read) says so in Firefox and is skipped there, or runs there
// without that part; the colour scheme, emulated in Chromium, is set in a
// Firefox of its own.
// Exit code 0 when every check passes, 1 when one fails, 77 when there is
// no such browser to run it in.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {findChromium, findFirefox, runNative, servePage, startChromium, startFirefox,
        startPageServer} from './browser.mjs';

const kSkip = 77;
const [pageDir, nativeBinary, sourceDir] = process.argv.slice(2, 5).map((p) => resolve(p));
const engine = process.argv[5] || 'chromium';
const firefox = engine === 'firefox';
const executable = firefox ? findFirefox() : findChromium();
if (!executable) {
  console.log(firefox ?
                  'SKIPPED: no Firefox (set ROSEPLOT_FIREFOX, or install firefox-esr)' :
                  'SKIPPED: no Chromium (set ROSEPLOT_CHROMIUM, or put chromium on the PATH)');
  process.exit(kSkip);
}
console.log(`The page in ${engine} (${executable})`);
const readme = join(sourceDir, 'docs/roseplot.png');

const scratch = mkdtempSync(join(tmpdir(), 'roseplot-page-test-'));
const firefoxDownloads = join(scratch, 'downloads');
const server = await servePage(pageDir);
const {browser, close} = firefox ? await startFirefox(executable, {downloads: firefoxDownloads}) :
                                   await startChromium(executable);
// The tab of the checks (a check of Firefox's colour scheme has another).
let page = await browser.newPage();
await page.setViewport({width: 1280, height: 800});
const session = firefox ? null : await page.createCDPSession();

// A check, or a part of one, that this engine cannot do: said, and skipped.
class Unsupported extends Error {}
const chromiumOnly = (why) => {
  if (firefox) throw new Unsupported(why);
};

// Every console error and script error of the page and its worker, but for
// those a check expects (a file its fault makes missing).
// Without a network: the files fetched, each then taken from the kept ones,
// and the README's icon, which no one keeps, as Chromium and Firefox say so.
const kOffline = [/ERR_CONNECTION_REFUSED|Failed to load resource|net::ERR_FAILED/,
                  /Failed to load ‘.*’\. A ServiceWorker /];
const errors = [];
let expectedErrors = [];
const noteError = (text) => {
  if (!expectedErrors.some((pattern) => pattern.test(text))) errors.push(`${text} [${checking}]`);
};
page.on('pageerror', (e) => noteError(`script error: ${e.message || e}`));
page.on('console', (message) => {
  if (message.type() === 'error') {
    noteError(`console: ${message.text()} (${message.location()?.url || ''})`);
  }
});

let failures = 0;
let checking = '';
async function check(name, body) {
  checking = name;
  try {
    await body();
    console.log(`ok    ${name}`);
  } catch (e) {
    if (e instanceof Unsupported) {
      console.log(`skip  ${name}\n      not in ${engine}: ${e.message}`);
      return;
    }
    ++failures;
    console.log(`FAIL  ${name}\n      ${String(e.message || e).replace(/\n/g, '\n      ')}`);
  }
}

// Empties a field as a person does: clicked into, all of it selected, and
// Backspace.
async function emptyField(id) {
  await page.click(`#${id}`);
  await page.$eval(`#${id}`, (field) => field.select());
  await page.keyboard.press('Backspace');
}

// Waits until the page is done with a drawing: drawn, refused, ended by an
// error, interrupted, failed.
async function settled() {
  await page.waitForFunction(
      () => !['loading', 'drawing'].includes(document.body.dataset.state), {timeout: 30000});
  return page.evaluate(() => document.body.dataset.state);
}

async function load(url = server.url) {
  await page.goto(url);
  return settled();
}

// Sets the form as a script would, then clicks Draw: the fields of values
// (by their ids) and the three of the world window as given, every other
// field its built-in value.
async function drawWith({cmPerUnit = '2.0', xmin = '-7.0', ymin = '-5.0', plot = false,
                         orientation = 'landscape', values = {}} = {}) {
  await page.evaluate((s) => {
    const f = document.getElementById('settings').elements;
    for (const field of document.querySelectorAll('input[data-setting]')) {
      field.value = field.defaultValue;
    }
    f['cm-per-unit'].value = s.cmPerUnit;
    f.xmin.value = s.xmin;
    f.ymin.value = s.ymin;
    for (const [id, value] of Object.entries(s.values)) f[id].value = value;
    f.plot.checked = s.plot;
    f.orientation.value = s.orientation;
  }, {cmPerUnit, xmin, ymin, plot, orientation, values});
  await page.click('#draw');
  return settled();
}

// The differences between the canvas and a PNG file, pixel by pixel, as
// the browser decodes the PNG: null when there are none.
async function differencesFromPng(file) {
  const png = readFileSync(file).toString('base64');
  return page.evaluate(async (png) => {
    const blob = await (await fetch(`data:image/png;base64,${png}`)).blob();
    const bitmap = await createImageBitmap(blob, {colorSpaceConversion: 'none'});
    const canvas = document.getElementById('screen');
    if (bitmap.width !== canvas.width || bitmap.height !== canvas.height) {
      return `the canvas is ${canvas.width} x ${canvas.height}, the PNG ${bitmap.width} x ${
          bitmap.height}`;
    }
    const reference = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    reference.drawImage(bitmap, 0, 0);
    const want = reference.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    let first = '';
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2] ||
          want[i + 3] !== got[i + 3]) {
        if (count++ === 0) {
          const at = i / 4;
          first = ` first at (${at % canvas.width}, ${Math.floor(at / canvas.width)}): ` +
                  `${got.slice(i, i + 3).join(',')} instead of ${want.slice(i, i + 3).join(',')}`;
        }
      }
    }
    return count === 0 ? null : `${count} pixels differ;${first}`;
  }, png);
}

// What is seen of the picture, the message and the controls, as the
// browser renders them.
const seen = () => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const message = document.getElementById('message');
  const field = document.querySelector('[aria-invalid="true"]');
  return {
    state: document.body.dataset.state,
    canvasVisible: canvas.checkVisibility({checkOpacity: true, checkVisibilityCSS: true}),
    canvasOpacity: Number(getComputedStyle(canvas).opacity),
    message: message.checkVisibility() ? message.textContent : '',
    status: document.getElementById('status').textContent,
    invalid: field ? field.id : null,
    focus: document.activeElement ? document.activeElement.id : null,
    saveEnabled: !document.getElementById('save-png').disabled,
    plotOffered: document.getElementById('plot-download').checkVisibility(),
  };
});

// Waits until the page's service worker is active, at most 10 s.
async function serviceWorkerReady() {
  const ready = await page.evaluate(() => Promise.race([
    navigator.serviceWorker.ready.then(() => true),
    new Promise((resolve) => setTimeout(() => resolve(false), 10000)),
  ]));
  assert.ok(ready, 'no service worker is active after 10 s');
}

// A file the browser downloads when selector is clicked, from a folder of
// its own.
let downloads = 0;
async function download(selector) {
  // Firefox saves into the one folder it was started with, emptied here.
  const dir = firefox ? firefoxDownloads : join(scratch, `download-${++downloads}`);
  if (firefox) {
    rmSync(dir, {recursive: true, force: true});
  } else {
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
  }
  await page.click(selector);
  for (let waited = 0; waited < 10000; waited += 50) {
    let names = [];
    try {
      names = readdirSync(dir).filter((n) => !n.endsWith('.crdownload') && !n.endsWith('.part'));
      // Firefox makes the file empty first, then writes it whole.
      if (firefox && names.length > 0 &&
          (readFileSync(join(dir, names[0])).length === 0 ||
           readdirSync(dir).some((n) => n.endsWith('.part')))) {
        names = [];
      }
    } catch {
      // not there yet
    }
    if (names.length > 0) return {name: names[0], bytes: readFileSync(join(dir, names[0]))};
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`nothing was downloaded by clicking ${selector}`);
}

// The canvas as laid out: its size in device pixels, the whole multiple,
// whether it and the Draw button are inside the window, and whether
// anything overflows sideways.
const layout = () => page.evaluate(() => {
  const ratio = devicePixelRatio;
  const view = document.documentElement;
  const canvas = document.getElementById('screen').getBoundingClientRect();
  const draw = document.getElementById('draw').getBoundingClientRect();
  const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= view.clientWidth + 0.01 &&
                        r.bottom <= innerHeight + 0.01;
  const width = canvas.width * ratio;
  const height = canvas.height * ratio;
  return {
    size: `${width.toFixed(2)} x ${height.toFixed(2)} device pixels`,
    scale: Math.round(width / 640),
    // Of the window's width, on a screen narrower than the picture.
    fills: view.clientWidth < 640 ? canvas.width / view.clientWidth : null,
    deviceScale: Math.round(width) / 640,
    // Within the layout's 64ths of a CSS pixel: a third of a pixel cannot
    // be laid out exactly, and is painted as a whole device pixel.
    whole: Math.abs(width - 640 * Math.round(width / 640)) < ratio / 64 &&
               Math.abs(height - 480 * Math.round(width / 640)) < ratio / 64,
    pictureInside: inside(canvas),
    drawInside: inside(draw),
    overflow: view.scrollWidth > view.clientWidth ? `${view.scrollWidth} > ${view.clientWidth}` :
                                                    '',
    arrangement: document.querySelector('main').className,
  };
});

// The device pixels of a screenshot of the window against the canvas's
// own pixels, each of which should cover a square of scale x scale of
// them (scale, device pixels for a canvas pixel, a whole number or not;
// each device pixel shows the canvas pixel under its middle, the browser's
// nearest neighbour): null when all are equal.
async function screenshotDifferences(scale) {
  // A phone's scrollbars lie over the page, take no room, and show for a
  // while after each scroll (a Draw scrolled into view): hidden for the
  // shot, they cannot cover the picture's last columns.
  const overlay = Boolean(page.viewport()?.isMobile);
  if (overlay) {
    await page.evaluate(() => new Promise((r) => {
      document.documentElement.style.scrollbarWidth = 'none';
      requestAnimationFrame(() => requestAnimationFrame(r));
    }));
  }
  const shot = await page.screenshot({encoding: 'base64'});
  if (overlay) await page.evaluate(() => { document.documentElement.style.scrollbarWidth = ''; });
  return page.evaluate(async (shot, scale, lenient) => {
    const blob = await (await fetch(`data:image/png;base64,${shot}`)).blob();
    const bitmap = await createImageBitmap(blob, {colorSpaceConversion: 'none'});
    const screen = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    screen.drawImage(bitmap, 0, 0);
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const left = Math.round(box.left * devicePixelRatio);
    const top = Math.round(box.top * devicePixelRatio);
    const width = Math.round(canvas.width * scale);
    const height = Math.round(canvas.height * scale);
    if (left + width > bitmap.width || top + height > bitmap.height) {
      return `the canvas (${width} x ${height} at ${left}, ${top}) is not all in the ${
          bitmap.width} x ${bitmap.height} screenshot`;
    }
    const shown = screen.getImageData(left, top, width, height).data;
    // A device pixel's middle on the border of two canvas pixels shows the
    // one before.
    const under = (at) => Math.ceil((at + 0.5) / scale) - 1;
    // Firefox's nearest neighbour at a scale that is not whole takes the
    // other of the two pixels a device pixel straddles now and then: there
    // a device pixel may show either, never a blend of them.
    const either = lenient && !Number.isInteger(scale) ?
                       (at) => [Math.floor(at / scale), Math.floor((at + 1) / scale - 1e-9)] :
                       (at) => [under(at)];
    const same = (s, x, y) => either(y).some((cy) => either(x).some((cx) => {
      const d = (cy * canvas.width + cx) * 4;
      return shown[s] === drawn[d] && shown[s + 1] === drawn[d + 1] &&
             shown[s + 2] === drawn[d + 2];
    }));
    const drawn = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    let first = '';
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const s = (y * width + x) * 4;
        const d = (under(y) * canvas.width + under(x)) * 4;
        if (!same(s, x, y)) {
          if (count++ === 0) {
            first = ` first at device pixel (${x}, ${y}): ${shown.slice(s, s + 3)} instead of ${
                drawn.slice(d, d + 3)}`;
          }
        }
      }
    }
    return count === 0 ? null : `${count} of ${width * height} device pixels differ;${first}`;
  }, shot, scale, firefox);
}

try {
  await check('after loading, the canvas is the README picture, pixel for pixel', async () => {
    assert.equal(await load(), 'drawn');
    assert.equal(await differencesFromPng(readme), null);
    const shown = await seen();
    assert.ok(shown.canvasVisible && shown.canvasOpacity === 1, 'the picture is not shown');
    assert.ok(shown.saveEnabled, 'Save PNG is disabled');
    assert.match(await page.$eval('#screen', (c) => getComputedStyle(c).imageRendering),
                 /pixelated|crisp-edges/);
  });


  // The history holds the drawings asked for: typing makes one entry,
  // Draw takes it over, a link opened makes none. Early, while the tab's
  // history is short (browsers keep 50 entries).
  await check('Back returns to the drawing asked for before: one entry for typing with ' +
              'pauses, one for four fields and Draw, none for a link opened', async () => {
    const entries = () => page.evaluate(() => history.length);
    const typeWithPauses = async (id, text) => {
      await emptyField(id);
      for (const key of text) {
        await page.keyboard.type(key);
        // Long enough for the drawing that typing starts.
        await new Promise((r) => setTimeout(r, 400));
      }
      await page.waitForFunction(() => document.body.dataset.state === 'drawn', {timeout: 5000});
    };
    const back = async () => {
      await page.goBack();
      return settled();
    };
    assert.equal(await load(), 'drawn');
    let before = await entries();
    await typeWithPauses('amplitude', '12.5');
    assert.equal(await entries(), before + 1, 'typing 12.5 with pauses');
    assert.equal(new URL(page.url()).search, '?amplitude=12.5');
    assert.equal(await back(), 'drawn');
    assert.equal(new URL(page.url()).search, '');
    assert.equal(await page.$eval('#amplitude', (i) => i.value), '3.5');
    assert.equal(await differencesFromPng(readme), null);

    // Another address: the entry Back left ahead is dropped.
    assert.equal(await load(`${server.url}?ymin=-4`), 'drawn');
    before = await entries();
    for (const [id, value] of [['amplitude', '2'], ['frequency', '3'], ['turns', '2'],
                               ['xmin', '-6']]) {
      await typeWithPauses(id, value);
    }
    await page.click('#draw');
    assert.equal(await settled(), 'drawn');
    assert.equal(await entries(), before + 1, 'four fields and Draw');
    await page.click('#draw');
    assert.equal(await settled(), 'drawn');
    assert.equal(await entries(), before + 1, 'Draw again');
    assert.equal(await back(), 'drawn');
    assert.equal(new URL(page.url()).search, '?ymin=-4');
    assert.deepEqual(await page.evaluate(() => ['amplitude', 'frequency', 'turns', 'xmin'].filter(
                         (id) => document.getElementById(id).value !==
                                 document.getElementById(id).defaultValue)),
                     [], 'fields not built-in after Back');

    // Another address again, and then the link.
    assert.equal(await load(`${server.url}?ymin=-3`), 'drawn');
    before = await entries();
    assert.equal(await load(`${server.url}?amplitude=3.5`), 'drawn');
    assert.equal(await entries(), before + 1, 'a link to the built-in rose opened');
    assert.equal(new URL(page.url()).search, '');
  });

  // Windows people use. scale: the whole multiple expected, the largest
  // that leaves the Draw button in the window; fills: a phone's screen
  // narrower than the picture, which it fills the width of; portrait: the
  // form may follow below the picture.
  const windows = [
    {width: 1280, height: 800, ratio: 1, scale: 1},
    {width: 1920, height: 1080, ratio: 1, scale: 2},
    {width: 1920, height: 960, ratio: 1, scale: 2},
    {width: 1366, height: 768, ratio: 1, scale: 1},
    {width: 1285, height: 1100, ratio: 1, scale: 1},
    {width: 1280, height: 800, ratio: 2, scale: 3},
    {width: 390, height: 844, ratio: 3, fills: true, phone: true, portrait: true},
    {width: 360, height: 640, ratio: 3, fills: true, phone: true, portrait: true},
    {width: 844, height: 390, ratio: 3, scale: 2, phone: true},
    {width: 640, height: 360, ratio: 3, scale: 1, phone: true},
  ];
  for (const w of windows) {
    await check(`at ${w.width} x ${w.height}, ratio ${w.ratio}: the picture ${
                    w.fills ? 'across the width' : `${w.scale} times, whole`} and in view, after ` +
                'loading, after three Draws and turned and back',
                async () => {
      await page.setViewport({width: w.width, height: w.height, deviceScaleFactor: w.ratio,
                              isMobile: Boolean(w.phone), hasTouch: Boolean(w.phone)});
      assert.equal(await load(), 'drawn');
      let first = null;
      for (let round = 0; round <= 3; ++round) {
        if (round > 0) {
          await page.click('#draw');
          assert.equal(await settled(), 'drawn');
        }
        const now = await layout();
        const when = round === 0 ? 'after loading' : `after Draw ${round}`;
        if (w.fills) {
          assert.ok(now.fills >= 0.9, `${when}: ${now.size}, ${now.fills} of the width`);
        } else {
          assert.ok(now.whole, `${when}: ${now.size}, not a whole multiple of 640 x 480`);
          assert.equal(now.scale, w.scale, `${when}: ${now.size}`);
        }
        if (first === null) first = now;
        assert.deepEqual(now, first, `${when}: the layout changed`);
        assert.equal(now.overflow, '', `${when}: it overflows sideways`);
        assert.ok(now.pictureInside, `${when}: the picture is not all in the window`);
        if (!w.portrait) assert.ok(now.drawInside, `${when}: Draw is not in the window`);
      }
      assert.equal(await screenshotDifferences(w.fills ? first.deviceScale : w.scale), null);
      // Turned (a phone) or resized, and back: laid out again each time.
      const options = {deviceScaleFactor: w.ratio, isMobile: Boolean(w.phone),
                       hasTouch: Boolean(w.phone)};
      // A frame: its rendering steps are where the browser tells of a resize.
      const frame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
      await page.setViewport({width: w.height, height: w.width, ...options});
      await frame();
      const turned = await layout();
      assert.ok((turned.whole || turned.fills >= 0.9) && turned.overflow === '' &&
                    turned.pictureInside,
                `turned: ${JSON.stringify(turned)}`);
      await page.setViewport({width: w.width, height: w.height, ...options});
      await frame();
      assert.deepEqual(await layout(), first, 'turned back, the layout is not the same');
      if (w.phone) {
        const small = await page.evaluate(() => {
          const targets = [...document.querySelectorAll('#settings input, #settings select, ' +
                                                        '#settings button')];
          return targets.filter((t) => t.checkVisibility()).map((t) => {
            const box = (t.type === 'checkbox' ? t.parentElement : t).getBoundingClientRect();
            return box.height < 44 || box.width < 44 ? `${t.id} ${box.width} x ${box.height}` : '';
          }).filter(Boolean);
        });
        assert.deepEqual(small, [], 'touch targets under 44 CSS pixels');
        assert.equal(await page.$eval('#cm-per-unit', (i) => i.inputMode), 'decimal');
      }
    });
  }
  await check('on a phone, Exact pixels shows each pixel as a whole device pixel, and back',
              async () => {
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                            hasTouch: true});
    assert.equal(await load(), 'drawn');
    const across = await layout();
    await page.click('#exact-pixels');
    const exact = await layout();
    assert.ok(exact.whole && exact.scale === 1 && exact.pictureInside,
              `pressed: ${JSON.stringify(exact)}`);
    assert.equal(await page.$eval('#exact-pixels', (b) => b.getAttribute('aria-pressed')), 'true');
    assert.equal(await screenshotDifferences(1), null);
    await page.click('#exact-pixels');
    assert.deepEqual(await layout(), across);
  });

  await check('on a larger screen no Exact pixels is offered', async () => {
    await page.setViewport({width: 1280, height: 800});
    assert.equal(await load(), 'drawn');
    assert.ok(!(await page.$eval('#exact-pixels', (b) => b.checkVisibility())));
  });

  await check('Save PNG downloads the canvas as drawn', async () => {
    const saved = await download('#save-png');
    assert.equal(saved.name, 'roseplot.png');
    const file = join(scratch, 'saved.png');
    writeFileSync(file, saved.bytes);
    assert.equal(await differencesFromPng(file), null);
  });

  await check('other settings draw what the native program draws with them', async () => {
    const settings = {cmPerUnit: '1.5', xmin: '-7.25', ymin: '-5.125'};
    const png = join(scratch, 'native-settings.png');
    const native = runNative(nativeBinary, ['--cm-per-unit', settings.cmPerUnit, '--xmin',
                                            settings.xmin, '--ymin', settings.ymin, '--png', png]);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(await drawWith(settings), 'drawn');
    assert.equal(await differencesFromPng(png), null);
    assert.match(await page.$eval('#screen', (c) => c.getAttribute('aria-label')),
                 /world bounds: X from -7\.3 to .*, Y from -5\.1 to .*; 1 unit is 1\.5 cm$/);
  });

  const plots = [
    {orientation: 'landscape', golden: 'tests/data/rose_plot.hgl'},
    {orientation: 'portrait', golden: 'tests/data/rose_plot_portrait.hgl'},
  ];
  for (const {orientation, golden} of plots) {
    await check(`the ${orientation} plot is downloaded byte for byte as ${golden}`, async () => {
      assert.equal(await drawWith({plot: true, orientation}), 'drawn');
      const plot = await download('#plot-download');
      assert.equal(plot.name, 'roseplot.hgl');
      assert.ok(plot.bytes.equals(readFileSync(join(sourceDir, golden))),
                `${plot.bytes.length} bytes downloaded differ from the ${
                    readFileSync(join(sourceDir, golden)).length} of ${golden}`);
    });
  }

  await check('with plotter output off no plot is offered', async () => {
    assert.equal(await drawWith({plot: false}), 'drawn');
    assert.ok(!(await seen()).plotOffered);
  });

  // Each bad setting against the native command line's message for it,
  // the option's name replaced by the field's label.
  const badSettings = [
    {field: 'cmPerUnit', id: 'cm-per-unit', label: 'Centimetres per unit', value: '-1'},
    {field: 'cmPerUnit', id: 'cm-per-unit', label: 'Centimetres per unit', value: 'zwei'},
    {field: 'xmin', id: 'xmin', label: 'XMin', value: '1,5'},
    {field: 'xmin', id: 'xmin', label: 'XMin', value: ''},
    {field: 'ymin', id: 'ymin', label: 'YMin', value: '1e99999'},
    {field: 'ymin', id: 'ymin', label: 'YMin', value: '-.5'},
    {id: 'amplitude', label: 'Amplitude a', value: 'x'},
    {id: 'frequency', label: 'Frequency m', value: '1e5000'},
    {id: 'turns', label: 'Turns', value: '1001'},
    {id: 'turns', label: 'Turns', value: '1.5'},
    {id: 'step', label: 'Step of t', value: '0'},
    // Ticks or segments that could never all be drawn.
    {field: 'cmPerUnit', id: 'cm-per-unit', label: 'Centimetres per unit', value: '1e-25'},
    {field: 'xmin', id: 'xmin', label: 'XMin', value: '1e12'},
    {field: 'ymin', id: 'ymin', label: 'YMin', value: '1e30'},
    {id: 'step', label: 'Step of t', value: '5e-19'},
  ];
  for (const {field, id, label, value} of badSettings) {
    await check(`${label} '${value}': the command line's message for the field, the last ` +
                'picture dimmed', async () => {
      assert.equal(await drawWith(), 'drawn');
      const native = runNative(nativeBinary, [`--${id}`, value, '--png', join(scratch, 'bad.png')]);
      assert.equal(native.status, 2);
      const words = native.stderr.split('\n')[0].replace(/^roseplot: --[a-z-]+: /, '');
      const bad = field ? {[field]: value} : {values: {[id]: value}};
      assert.equal(await drawWith({...bad, plot: true}), 'refused');
      const shown = await seen();
      assert.equal(shown.message, `${label}: ${words}`);
      assert.equal(shown.invalid, id);
      assert.equal(shown.focus, id);
      assert.ok(shown.canvasOpacity < 0.5, `the picture's opacity is ${shown.canvasOpacity}`);
      assert.ok(!shown.saveEnabled && !shown.plotOffered, 'a picture or plot is offered');
      assert.equal(await differencesFromPng(readme), null, 'the last picture is not kept');
    });
  }

  await check('centimetres per unit 0: the run-time error 200 and what it means, no picture',
              async () => {
    assert.equal(await drawWith({cmPerUnit: '0', plot: true}), 'error');
    const shown = await seen();
    assert.match(shown.message, /^Runtime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\.\nDivision by zero: centimetres per unit 0 makes the world window empty\.$/);
    assert.ok(!shown.canvasVisible, 'the canvas is visible');
    assert.equal(shown.invalid, 'cm-per-unit');
    assert.equal(shown.focus, 'cm-per-unit');
    assert.ok(!shown.saveEnabled && !shown.plotOffered, 'a picture or plot is offered');
  });

  await check('after the run-time error the next drawing is whole again', async () => {
    assert.equal(await drawWith(), 'drawn');
    const shown = await seen();
    assert.equal(shown.message, '');
    assert.equal(shown.invalid, null);
    assert.ok(shown.canvasVisible);
    assert.equal(await differencesFromPng(readme), null);
  });

  // An endless drawing, ended by each way a person has.
  const endings = [
    {by: 'Stop', end: () => page.click('#stop')},
    {by: 'Esc', end: () => page.keyboard.press('Escape')},
  ];
  for (const {by, end} of endings) {
    await check(`an endless drawing says so, leaves the page free, and ${by} ends it`,
                async () => {
      await page.evaluate(() => {
        document.getElementById('settings').elements.step.value = '1e-9';
      });
      await page.click('#draw');
      await new Promise((r) => setTimeout(r, 700));
      const started = Date.now();
      const during = await seen();
      assert.ok(Date.now() - started < 500, 'the page did not answer at once');
      assert.equal(during.state, 'drawing');
      assert.match(during.status, /^Drawing… about \d+ (s|min|h|days|years) left$/);
      assert.ok(during.canvasOpacity < 0.5, `the old picture's opacity is ${during.canvasOpacity}`);
      assert.ok(!during.saveEnabled, 'Save PNG is enabled');
      await end();
      assert.equal(await settled(), 'interrupted');
      const after = await seen();
      assert.match(after.message, /^Interrupted/);
      assert.ok(!after.canvasVisible, 'the canvas is visible');
      assert.equal(after.focus, 'draw');
      assert.equal(after.status, '');
      assert.equal(await drawWith(), 'drawn');
      assert.equal(await differencesFromPng(readme), null);
    });
  }

  await check('a long curve shows beside "Drawing…" how much of it is done; Stop ends it',
              async () => {
    await page.evaluate(() => {
      const f = document.getElementById('settings').elements;
      f.turns.value = '1000';
      f.step.value = '1e-9';
    });
    await page.click('#draw');
    await page.waitForFunction(
        () => /^Drawing… the curve, \d+ %, about \d+ (s|min|h|days|years) left$/.test(
            document.getElementById('status').textContent),
        {timeout: 10000});
    await page.click('#stop');
    assert.equal(await settled(), 'interrupted');
    assert.equal((await seen()).status, '');
    assert.equal(await drawWith(), 'drawn');
  });

  await check('the picture follows a typed setting without a click, an invalid one dims it',
              async () => {
    const png = join(scratch, 'typed.png');
    const native = runNative(nativeBinary, ['--xmin', '-6.5', '--png', png]);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(await drawWith(), 'drawn');
    const typeInto = async (id, text) => {
      await emptyField(id);
      await page.keyboard.type(text, {delay: 30});
      await page.waitForFunction(() => document.body.dataset.state !== 'drawn', {timeout: 5000})
          .catch(() => {});
      return settled();
    };
    // Said once the typing pauses.
    assert.equal(await typeInto('xmin', '-6.5x'), 'typing');
    await page.waitForFunction(() => document.body.dataset.state === 'refused', {timeout: 5000});
    let shown = await seen();
    assert.equal(shown.message, "XMin: '-6.5x' is not a decimal number");
    assert.equal(shown.focus, 'xmin');
    assert.ok(shown.canvasOpacity < 0.5);
    await page.keyboard.press('Backspace');
    await page.waitForFunction(() => document.body.dataset.state === 'drawn', {timeout: 5000});
    shown = await seen();
    assert.equal(shown.message, '');
    assert.equal(shown.invalid, null);
    assert.equal(shown.focus, 'xmin');
    assert.equal(await differencesFromPng(png), null);
  });

  // Typing at a person's pace, a key every 150 ms, into a field chosen by a
  // click; what is seen meanwhile is recorded by the page on every change.
  const typeSlowly = async (id, text) => {
    await page.evaluate(() => {
      const record = [];
      const note = () => {
        const message = document.getElementById('message');
        const canvas = document.getElementById('screen');
        record.push({state: document.body.dataset.state,
                     message: message.checkVisibility() ? message.textContent : '',
                     canvasVisible: canvas.checkVisibility(),
                     focus: document.activeElement && document.activeElement.id});
      };
      self.roseplotSeen = {record, observer: new MutationObserver(note)};
      self.roseplotSeen.observer.observe(document.body, {attributes: true, childList: true,
                                                         subtree: true, characterData: true});
    });
    await emptyField(id);
    await page.keyboard.type(text, {delay: 150});
    await page.waitForFunction(() => !['drawing', 'typing'].includes(document.body.dataset.state),
                               {timeout: 10000});
    return page.evaluate(() => {
      self.roseplotSeen.observer.disconnect();
      return self.roseplotSeen.record;
    });
  };

  await check("typing '0.5' at a key every 150 ms shows no error at any moment, then its " +
              'picture', async () => {
    const png = join(scratch, 'half.png');
    const native = runNative(nativeBinary, ['--cm-per-unit', '0.5', '--png', png]);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(await drawWith(), 'drawn');
    const record = await typeSlowly('cm-per-unit', '0.5');
    const wrong = record.filter((r) => r.message !== '' || !r.canvasVisible ||
                                       ['refused', 'error'].includes(r.state));
    assert.deepEqual(wrong, []);
    assert.equal((await seen()).state, 'drawn');
    assert.equal(await differencesFromPng(png), null);
  });

  await check('after a run-time error, typing in another field keeps the focus there; the ' +
              'error is said once the typing pauses', async () => {
    assert.equal(await drawWith({cmPerUnit: '0'}), 'error');
    const record = await typeSlowly('xmin', '-3.5');
    assert.deepEqual(record.filter((r) => r.focus !== 'xmin'), [], 'the focus moved');
    const shown = await seen();
    assert.equal(await page.$eval('#xmin', (i) => i.value), '-3.5');
    assert.equal(await page.$eval('#cm-per-unit', (i) => i.value), '0');
    assert.equal(shown.state, 'error');
    assert.match(shown.message, /^Runtime error 200 .*\nDivision by zero: centimetres per unit 0/);
    assert.equal(shown.invalid, 'cm-per-unit');
    assert.equal(shown.focus, 'xmin');
  });

  await check("a new drawing clears the last one's message: after an error, and after Esc",
              async () => {
    const during = async () => {
      await page.waitForFunction(
          () => document.getElementById('status').textContent.startsWith('Drawing…'),
          {timeout: 5000});
      return seen();
    };
    assert.equal(await drawWith({cmPerUnit: '0', values: {step: '1e-9'}}), 'error');
    await emptyField('cm-per-unit');
    await page.keyboard.type('2', {delay: 30});
    let shown = await during();
    assert.equal(shown.message, '');
    assert.equal(shown.invalid, null);
    await page.keyboard.press('Escape');
    assert.equal(await settled(), 'interrupted');
    await page.click('#draw');
    shown = await during();
    assert.equal(shown.message, '');
    await page.click('#stop');
    assert.equal(await settled(), 'interrupted');
  });

  await check('leaving a half-typed field says at once what it holds', async () => {
    assert.equal(await drawWith(), 'drawn');
    await emptyField('ymin');
    await page.keyboard.type('-5.', {delay: 20});
    await page.waitForFunction(() => document.body.dataset.state === 'typing', {timeout: 5000});
    // Timed in the page, from the field left to the message.
    await page.evaluate(() => {
      self.roseplotLeft = {};
      document.addEventListener('focusout', () => { self.roseplotLeft.key = performance.now(); },
                                {once: true, capture: true});
      new MutationObserver((changes, observer) => {
        if (document.body.dataset.state !== 'refused') return;
        self.roseplotLeft.said = performance.now();
        observer.disconnect();
      }).observe(document.body, {attributes: true});
    });
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => document.body.dataset.state === 'refused', {timeout: 5000});
    const {key, said} = await page.evaluate(() => self.roseplotLeft);
    assert.ok(said - key < 200, `said after ${said - key} ms`);
    assert.equal((await seen()).message, "YMin: '-5.' is not a decimal number");
  });

  await check('a focused invalid field shows its focus ring', async () => {
    assert.equal(await drawWith({xmin: 'x'}), 'refused');
    // The clip below is in the document's coordinates, the box in the
    // window's: the same at the top.
    await page.evaluate(() => scrollTo(0, 0));
    const field = await page.$('#xmin');
    const box = await field.boundingBox();
    // Around the field, not in it, where the caret and the selection are.
    const clip = {x: box.x - 6, y: box.y - 6, width: box.width + 12, height: 5};
    // Focused from the keyboard, as a ring is shown for.
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await page.keyboard.press('Tab');
    assert.equal((await seen()).focus, 'xmin');
    const focused = await page.screenshot({clip});
    await page.evaluate(() => document.activeElement.blur());
    const unfocused = await page.screenshot({clip});
    assert.ok(!focused.equals(unfocused), 'focused and unfocused look the same');
  });


  // A refused value beside its field, in view, at a phone's size and a
  // desktop's: typed into XMin scrolled into view, and Enter.
  for (const size of [{width: 360, height: 640, ratio: 3, phone: true},
                      {width: 1920, height: 1080, ratio: 1}]) {
    await check(`at ${size.width} x ${size.height} the message of a refused value stands ` +
                'next to its field, in view, and names the field it describes', async () => {
      await page.setViewport({width: size.width, height: size.height,
                              deviceScaleFactor: size.ratio, isMobile: Boolean(size.phone),
                              hasTouch: Boolean(size.phone)});
      try {
        assert.equal(await load(), 'drawn');
        // 1e309 is an extended real, but a corner too far from 0 for the
        // ticks a run may draw.
        for (const [value, state] of [['1e309', 'refused'], ['1e', 'refused']]) {
          await page.$eval('#xmin', (field) => field.scrollIntoView({block: 'center'}));
          await emptyField('xmin');
          await page.keyboard.type(value);
          await page.keyboard.press('Enter');
          await page.waitForFunction((s) => document.body.dataset.state === s, {timeout: 10000},
                                     state);
          const placed = await page.evaluate(() => {
            const message = document.getElementById('message');
            const field = document.getElementById('xmin');
            const m = message.getBoundingClientRect();
            const f = field.getBoundingClientRect();
            return {
              visible: message.checkVisibility({checkOpacity: true, checkVisibilityCSS: true}),
              text: message.textContent,
              inside: m.top >= 0 && m.left >= 0 && m.bottom <= innerHeight &&
                          m.right <= document.documentElement.clientWidth,
              fieldInside: f.top >= 0 && f.bottom <= innerHeight,
              gap: m.top - f.bottom,
              overlap: Math.min(m.right, f.right) - Math.max(m.left, f.left),
              describedBy: field.getAttribute('aria-describedby').split(' '),
              errorMessage: field.getAttribute('aria-errormessage'),
              focus: document.activeElement.id,
            };
          });
          assert.ok(placed.visible, `${value}: the message is not seen`);
          assert.match(placed.text, value === '1e' ? /^XMin: '1e' is not/ : /^XMin: '1e309' is/);
          assert.ok(placed.inside && placed.fieldInside,
                    `${value}: the message or its field out of view: ${JSON.stringify(placed)}`);
          assert.ok(placed.gap >= 0 && placed.gap < 12 && placed.overlap > 0,
                    `${value}: the message is not next to its field: ${JSON.stringify(placed)}`);
          assert.ok(placed.describedBy.includes('message'), placed.describedBy.join(' '));
          assert.equal(placed.errorMessage, 'message');
          assert.equal(placed.focus, 'xmin');
        }
        assert.equal(await drawWith(), 'drawn');
        assert.deepEqual(await page.$eval('#xmin', (f) => f.getAttribute('aria-describedby')),
                         'xmin-note');
        assert.equal((await seen()).message, '');
      } finally {
        await page.setViewport({width: 1280, height: 800});
      }
    });
  }

  await check('Esc right after a keystroke ends the long drawing under way: nothing draws, ' +
              'the message and the buttons agree, and the focus stays in the field', async () => {
    await page.goto(`${server.url}?turns=1000&step=0.00001`);
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal((await seen()).state, 'drawing');
    await emptyField('turns');
    await page.keyboard.type('1');
    await page.keyboard.press('Escape');
    assert.equal(await settled(), 'interrupted');
    // Long after the drawing that the keystroke would have started.
    await new Promise((r) => setTimeout(r, 1000));
    const shown = await seen();
    assert.equal(shown.state, 'interrupted');
    assert.match(shown.message, /^Interrupted/);
    assert.equal(shown.status, '');
    assert.equal(shown.focus, 'turns');
    assert.ok(!shown.canvasVisible, 'a picture is shown');
    assert.ok(await page.$eval('#stop', (b) => b.disabled), 'Stop is enabled');
    assert.equal(await page.$eval('#turns', (i) => i.value), '1');
  });

  await check('a long drawing says about how long it takes, before and while it draws; a ' +
              'scale of more ticks than a run may draw is refused', async () => {
    // 6.3e8 segments; 5.6e10 ticks, beyond the program's bound.
    assert.equal(await load(`${server.url}?cm-per-unit=1e-9`), 'refused');
    for (const query of ['?turns=1000&step=0.00001']) {
      await page.goto(`${server.url}${query}`);
      await page.waitForFunction(
          () => /^Drawing… (the curve, \d+ %, )?about \d+ (s|min|h|days|years) left$/.test(
              document.getElementById('status').textContent),
          {timeout: 3000});
      await page.click('#stop');
      assert.equal(await settled(), 'interrupted');
    }
    assert.equal(await drawWith(), 'drawn');
  });

  // Long values: a rose of a 120-digit amplitude drawn, and a 120-letter
  // XMin refused, at 320 pixels across.
  await check('at 320 px a 120-digit value wraps in the heading and the message: nothing ' +
              'overflows sideways', async () => {
    await page.setViewport({width: 320, height: 640, deviceScaleFactor: 2});
    try {
      const digits = `3.${'1'.repeat(118)}`;
      assert.equal(await load(`${server.url}?amplitude=${digits}`), 'drawn');
      // The heading shows a as the legend does: the fewest digits that give
      // the same extended real, some twenty of the 120.
      const heading = await page.$eval('h1', (h) => h.textContent);
      assert.ok(heading.includes(`3.${'1'.repeat(18)}`) && !heading.includes(digits), heading);
      assert.equal(await page.$eval('#amplitude', (i) => i.value), digits);
      for (const state of ['drawn', 'refused']) {
        if (state === 'refused') {
          assert.equal(await drawWith({xmin: 'x'.repeat(120)}), 'refused');
        }
        const wide = await page.evaluate(() => {
          const view = document.documentElement;
          const over = [...document.querySelectorAll('body *')].filter(
              (e) => e.checkVisibility() && e.getBoundingClientRect().right > view.clientWidth + 0.5);
          return {scroll: view.scrollWidth, width: view.clientWidth,
                  over: over.map((e) => e.id || e.tagName)};
        });
        assert.ok(wide.scroll <= wide.width && wide.over.length === 0,
                  `${state}: ${wide.scroll} px wide in ${wide.width}: ${wide.over.join(', ')}`);
      }
    } finally {
      await page.setViewport({width: 1280, height: 800});
    }
  });

  await check("a control character in the address is refused and shown escaped, as the " +
              'command line shows it', async () => {
    const native = runNative(nativeBinary, ['--xmin', '1\x01\x7f',
                                            '--png', join(scratch, 'bad.png')]);
    assert.equal(native.status, 2);
    assert.equal(await load(`${server.url}?xmin=1%01%7F`), 'refused');
    assert.equal((await seen()).message,
                 `XMin: ${native.stderr.split('\n')[0].replace(/^roseplot: --xmin: /, '')}`);
    assert.equal(await load(`${server.url}?xmin=%00`), 'refused');
    assert.equal((await seen()).message, "XMin: '\\x00' is not a decimal number");
  });

  await check("the page's own server: a path with a NUL is a 400 and a line of its log, and " +
              'an address too long to read draws the built-in rose with a notice', async () => {
    const own = await startPageServer(pageDir, {log: true});
    try {
      const status = (path) => new Promise((done, fail) => {
        request(new URL(path, own.url), (response) => {
          response.resume();
          done(response.statusCode);
        }).on('error', fail).end();
      });
      assert.equal(await status('/%00'), 400);
      assert.equal(await status('/index.html%00.js'), 400);
      assert.equal(await status('/'), 200);
      assert.match(own.log(), /refused the path '\/%00'/);
      assert.doesNotMatch(own.log(), /Traceback/);
      assert.equal(await load(`${own.url}?xmin=${'1'.repeat(100 * 1024)}`), 'drawn');
      assert.equal(await differencesFromPng(readme), null);
      assert.match((await seen()).status, /^The address's settings are too long to be read/);
      assert.equal(new URL(page.url()).search, '');
      assert.equal(await drawWith(), 'drawn');
      assert.equal((await seen()).status, '');
    } finally {
      await own.close();
    }
  });

  // Run-time errors of a coordinate too large, named by their setting: a
  // window so small that its scale does not fit (a corner far from 0 has
  // too many ticks, and is refused).
  const tooLarge = [
    {field: 'cmPerUnit', id: 'cm-per-unit', label: 'Centimetres per unit', value: '1e4900'},
  ];
  for (const {field, id, label, value} of tooLarge) {
    await check(`${label} ${value}: the run-time error 207 names the field`, async () => {
      const native = runNative(nativeBinary, [`--${id}`, value, '--png', join(scratch, 'x.png')]);
      assert.equal(native.status, 207);
      assert.equal(await drawWith({[field]: value}), 'error');
      const shown = await seen();
      assert.equal(shown.message.replace(/ at [0-9A-F]{4}:[0-9A-F]{4}\./, ' at …'),
                   `Runtime error 207 at …\nInvalid floating-point operation: with ${label} ${
                       value} a coordinate of the picture does not fit a 32-bit integer.`);
      assert.equal(shown.invalid, id);
    });
  }

  // The page's colours as the reader's system has them, dark or light: the
  // background as asked for, every text readable on it (a contrast of 4.5
  // or more), the picture the program's own.
  const schemes = [
    {scheme: 'dark', background: (l) => l < 0.05},
    {scheme: 'light', background: (l) => l > 0.9},
  ];
  for (const {scheme, background} of schemes) {
    await check(`in the ${scheme} colour scheme the page is ${scheme}, its text readable, the ` +
                'picture the same', async () => {
      // Firefox's colour scheme is a setting of its profile, not emulated
      // by puppeteer over WebDriver BiDi: a Firefox of its own for each.
      let restore;
      if (firefox) {
        const other = await startFirefox(executable, {prefs: {
          'layout.css.prefers-color-scheme.content-override': scheme === 'dark' ? 0 : 1,
        }});
        const main = page;
        restore = async () => {
          page = main;
          await other.close();
        };
        page = await other.browser.newPage();
        await page.setViewport({width: 1280, height: 800});
        assert.equal(await load(), 'drawn');
      } else {
        await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
        restore = () => page.emulateMediaFeatures([]);
      }
      try {
        assert.equal(await drawWith({xmin: 'x'}), 'refused');
        const colours = await page.evaluate(() => {
          const rgb = (text) => text.match(/[\d.]+/g).slice(0, 3).map(Number);
          const luminance = (text) => {
            const [r, g, b] = rgb(text).map((c) => {
              const v = c / 255;
              return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
            });
            return 0.2126 * r + 0.7152 * g + 0.0722 * b;
          };
          const page = luminance(getComputedStyle(document.documentElement).backgroundColor);
          const texts = ['h1', 'h1 small', '.field label', '.field .unit', '#about', '#about a',
                         '#status', 'input'];
          const poor = texts.map((selector) => {
            const element = document.querySelector(selector);
            const style = getComputedStyle(element);
            const behind = selector === 'input' ? luminance(style.backgroundColor) : page;
            const text = luminance(style.color);
            const contrast = (Math.max(text, behind) + 0.05) / (Math.min(text, behind) + 0.05);
            return contrast < 4.5 ? `${selector} ${contrast.toFixed(2)}` : '';
          }).filter(Boolean);
          return {page, poor};
        });
        assert.ok(background(colours.page), `the background's luminance is ${colours.page}`);
        assert.deepEqual(colours.poor, [], 'texts of too little contrast');
        assert.equal(await drawWith(), 'drawn');
        assert.equal(await screenshotDifferences(1), null);
      } finally {
        await restore();
      }
    });
  }

  await check('an accessibility snapshot has a heading, the named picture and a label for ' +
              'every field', async () => {
    chromiumOnly("puppeteer takes an accessibility snapshot over the DevTools protocol only");
    assert.equal(await drawWith(), 'drawn');
    const snapshot = await page.accessibility.snapshot({interestingOnly: false});
    const nodes = [];
    const walk = (node) => {
      nodes.push(node);
      (node.children || []).forEach(walk);
    };
    walk(snapshot);
    assert.ok(nodes.some((n) => n.role === 'heading' && /roseplot/.test(n.name)), 'no heading');
    assert.ok(nodes.some((n) => n.role === 'main'), 'no main landmark');
    const picture = nodes.find((n) => n.role === 'image' || n.role === 'img');
    assert.ok(picture, 'no image');
    assert.match(picture.name, /^The rose curve .*Grandi 1723.*world bounds: X from -7\.0 to 6\.5, Y from -5\.0 to 4\.9; 1 unit is 2\.0 cm$/);
    const controls = nodes.filter((n) => ['textbox', 'combobox', 'checkbox'].includes(n.role));
    assert.deepEqual(controls.map((n) => n.name),
                     ['Amplitude a', 'Frequency m', 'Phase P', 'Turns', 'Step of t',
                      'Centimetres per unit', 'XMin', 'YMin', 'Orientation',
                      'Plotter output (HP-GL/2)']);
  });

  // Another rose: the address holds its settings, a link to it opens the
  // same drawing, Back returns to the one before; the command line the page
  // gives draws the same picture and the same SVG natively.
  const rose = {amplitude: '2.25', frequency: '2.5', turns: '2', step: '0.01'};
  await check('the address holds the settings: a link opens the same drawing, Back the one ' +
              'before', async () => {
    assert.equal(await load(), 'drawn');
    assert.equal(await drawWith({values: rose, xmin: '-6.5'}), 'drawn');
    const address = page.url();
    const query = new URL(address).searchParams;
    assert.deepEqual(Object.fromEntries(query), {...rose, xmin: '-6.5'});
    const png = join(scratch, 'rose.png');
    const native = runNative(nativeBinary, ['--amplitude', '2.25', '--frequency', '2.5',
                                            '--turns', '2', '--step', '0.01', '--xmin', '-6.5',
                                            '--png', png]);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(await differencesFromPng(png), null);
    assert.match(await page.$eval('h1', (h) => h.textContent),
                 /R = 2\.25 cos\(2\.5 t\), 2 turns, step 0\.01/);
    assert.match(await page.$eval('#screen', (c) => c.getAttribute('aria-label')),
                 /^The rose curve R = 2\.25 cos\(2\.5 t\), 2 turns, step 0\.01, /);
    // Back: the built-in drawing, its address and its form.
    await page.goBack();
    await page.waitForFunction(() => location.search === '' &&
                                         document.body.dataset.state === 'drawn');
    assert.equal(await differencesFromPng(readme), null);
    assert.equal(await page.$eval('#amplitude', (i) => i.value), '3.5');
    // The link, opened anew.
    assert.equal(await load(address), 'drawn');
    assert.equal(await page.$eval('#turns', (i) => i.value), '2');
    assert.equal(await differencesFromPng(png), null);
  });

  await check("the copied command line's --png is the canvas, its --svg the page's SVG",
              async () => {
    // Steps fine enough for a plot of more than one piece of 64 KiB on its
    // way to the SVG.
    assert.equal(await drawWith({values: {...rose, amplitude: '-2.25', step: '0.002'},
                                 orientation: 'portrait'}),
                 'drawn');
    // Firefox lets no page read the clipboard: the command line as shown.
    let copied = await page.$eval('#command', (c) => c.textContent);
    if (!firefox) {
      const context = browser.defaultBrowserContext();
      await context.overridePermissions(new URL(page.url()).origin,
                                        ['clipboard-read', 'clipboard-write',
                                         'clipboard-sanitized-write']);
      await page.click('#copy-command');
      copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, await page.$eval('#command', (c) => c.textContent));
    }
    assert.equal(copied, 'roseplot --amplitude -2.25 --frequency 2.5 --turns 2 --step 0.002 ' +
                         '--portrait');
    const png = join(scratch, 'copied.png');
    const svg = join(scratch, 'copied.svg');
    const native = runNative(nativeBinary, [...copied.split(' ').slice(1), '--png', png,
                                            '--svg', svg]);
    assert.equal(native.status, 0, native.stderr);
    assert.equal(await differencesFromPng(png), null);
    // The SVG is made after the picture: its link shows once it is there.
    await page.waitForSelector('#svg-download', {visible: true});
    const drawing = await download('#svg-download');
    assert.equal(drawing.name, 'roseplot.svg');
    assert.ok(drawing.bytes.equals(readFileSync(svg)), 'the SVG differs from the native one');
  });

  // Files that fail, each for its own reason: the message the page shows,
  // then the file put right and Draw.
  const faults = [
    {what: 'a missing roseplot_core.wasm', path: '/roseplot_core.wasm', fault: 'missing',
     message: /^The program \(roseplot_core\.wasm\) could not be loaded: the server answered 404/},
    {what: 'a roseplot_core.wasm that is not WebAssembly', path: '/roseplot_core.wasm',
     fault: 'garbage', message: /^The program \(roseplot_core\.wasm\) could not be compiled/},
    {what: 'a missing worker.js', path: '/worker.js', fault: 'missing',
     message: /^The page's worker \(worker\.js\) could not run/},
  ];
  for (const {what, path, fault, message} of faults) {
    await check(`${what} is said on the page; put right, Draw draws`, async () => {
      server.faults.set(path, fault);
      // Firefox says it of the service worker that passed the 404 on.
      expectedErrors = [new RegExp(`404 .*${path.replace('.', '\\.')}`),
                        /Failed to load resource.*404/,
                        new RegExp(`${path.replace('.', '\\.')}.*A ServiceWorker intercepted`)];
      try {
        assert.equal(await load(), 'failed');
        const shown = await seen();
        assert.match(shown.message, message);
        assert.ok(!shown.canvasVisible, 'the canvas is visible');
        assert.ok(!shown.saveEnabled, 'Save PNG is enabled');
      } finally {
        server.faults.delete(path);
        expectedErrors = [];
      }
      await page.click('#draw');
      assert.equal(await settled(), 'drawn');
      assert.equal(await differencesFromPng(readme), null);
    });
  }

  await check('a roseplot_core.wasm of the wrong type is compiled from its bytes, and said',
              async () => {
    server.faults.set('/roseplot_core.wasm', 'type');
    try {
      assert.equal(await load(), 'drawn');
      assert.equal(await differencesFromPng(readme), null);
      assert.match((await seen()).status,
                   /roseplot_core\.wasm as text\/plain, not application\/wasm/);
    } finally {
      server.faults.delete('/roseplot_core.wasm');
    }
    assert.equal(await load(), 'drawn');
    assert.equal((await seen()).status, '');
  });

  await check('a core of the wrong type that cannot be compiled leaves no notice once a good ' +
              'one is loaded', async () => {
    server.faults.set('/roseplot_core.wasm', 'garbage-type');
    try {
      assert.equal(await load(), 'failed');
      const shown = await seen();
      assert.match(shown.message, /could not be compiled \(the server sent it as text\/plain\)/);
      assert.equal(shown.status, '');
    } finally {
      server.faults.delete('/roseplot_core.wasm');
    }
    await page.click('#draw');
    assert.equal(await settled(), 'drawn');
    assert.equal((await seen()).status, '');
  });

  await check('opened from a file the page says how to serve it; served, it draws', async () => {
    assert.equal(await load(`file://${join(pageDir, 'index.html')}`), 'failed');
    const shown = await seen();
    assert.match(shown.message, /cannot run from a file.*\.\/run\.sh --web/s);
    assert.ok(!shown.canvasVisible, 'the canvas is visible');
    assert.equal(await load(), 'drawn');
    assert.equal(await differencesFromPng(readme), null);
  });

  await check("the page's own server sends it with brotli or gzip as the browser takes them, " +
              'the versioned files to be kept, and it draws from there and keeps the files whole',
              async () => {
    const own = await startPageServer(pageDir);
    try {
      const get = (path, headers = {}) => new Promise((done, fail) => {
        request(new URL(path, own.url), {headers}, (response) => {
          const chunks = [];
          response.on('data', (c) => chunks.push(c));
          response.on('end', () => done({status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks)}));
        }).on('error', fail).end();
      });
      const html = await get('/', {'Accept-Encoding': 'gzip, deflate'});
      assert.equal(html.status, 200);
      assert.equal(html.headers['content-encoding'], 'gzip');
      assert.equal(html.headers['cache-control'], 'no-cache');
      const text = gunzipSync(html.body).toString();
      assert.match(text, /<h1>roseplot/);
      const wasm = text.match(/'(roseplot_core\.wasm\?v=[0-9a-f]{16})'/)[1];
      // The core named at once, for the browser to fetch before the page's
      // script asks for it: fetched once all the same (below).
      assert.equal(html.headers.link, `<${wasm}>; rel=preload; as=fetch; crossorigin`);
      const file = readFileSync(join(pageDir, 'roseplot_core.wasm'));
      const decoders = {br: brotliDecompressSync, gzip: gunzipSync, none: (body) => body};
      for (const [accepted, encoding] of [['gzip, deflate, br, zstd', 'br'], ['gzip', 'gzip'],
                                          ['br;q=0, gzip', 'gzip'], ['', 'none']]) {
        const core = await get(wasm, {'Accept-Encoding': accepted});
        assert.equal(core.headers['content-type'], 'application/wasm', accepted);
        assert.equal(core.headers['content-encoding'] || 'none', encoding, accepted);
        assert.equal(core.headers.vary, 'Accept-Encoding');
        assert.equal(Number(core.headers['content-length']), core.body.length, accepted);
        assert.match(core.headers['cache-control'], /max-age=31536000.*immutable/);
        assert.ok(decoders[encoding](core.body).equals(file), accepted);
        const again = await get(wasm, {'Accept-Encoding': accepted,
                                       'If-None-Match': core.headers.etag});
        assert.equal(again.status, 304, accepted);
      }
      assert.equal((await get('/favicon.ico')).status, 404);
      const asked = [];
      const note = (r) => asked.push(new URL(r.url()).pathname);
      page.on('request', note);
      try {
        assert.equal(await load(own.url), 'drawn');
      } finally {
        page.off('request', note);
      }
      assert.equal(await differencesFromPng(readme), null);
      assert.ok(!asked.includes('/favicon.ico'), `asked for ${asked.join(', ')}`);
      assert.equal(asked.filter((p) => p === '/roseplot_core.wasm').length, 1,
                   `asked for ${asked.join(', ')}`);
      // The service worker keeps the files as they are, not as they were sent.
      await serviceWorkerReady();
      const kept = await page.evaluate(async (name) => {
        const response = await caches.match(name);
        return response ? [...new Uint8Array(await response.arrayBuffer())] : null;
      }, wasm);
      assert.ok(kept && Buffer.from(kept).equals(file), 'the kept core is not the file');
    } finally {
      await own.close();
    }
  });

  await check("the manifest names the app and its icons, 192 and 512 pixels among them, which " +
              'the service worker keeps once the picture is painted, and each decodes at its ' +
              'size; the page is installable', async () => {
    assert.equal(await load(), 'drawn');
    await serviceWorkerReady();
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.id, './');
    assert.equal(manifest.short_name, 'roseplot');
    assert.equal(manifest.start_url, './');
    const sizes = manifest.icons.map((i) => `${i.sizes} ${i.type} ${i.purpose || 'any'}`);
    assert.ok(sizes.includes('192x192 image/png any'), sizes.join(', '));
    assert.ok(sizes.includes('512x512 image/png maskable'), sizes.join(', '));
    const icons = await page.evaluate(async (icons) => Promise.all(icons.map(async (icon) => {
      // Kept by the service worker already, as the first visit fetched it.
      const kept = await caches.match(icon.src);
      if (!kept) return `${icon.src}: not kept`;
      const response = await fetch(icon.src);
      if (!response.ok) return `${icon.src}: ${response.status}`;
      const image = new Image();
      image.src = icon.src;
      await image.decode();
      const size = `${image.naturalWidth}x${image.naturalHeight}`;
      return response.headers.get('Content-Type') === icon.type &&
                     (icon.sizes === 'any' || icon.sizes === size) ?
                 '' :
                 `${icon.src}: ${response.headers.get('Content-Type')} ${size}`;
    })), manifest.icons);
    assert.deepEqual(icons.filter(Boolean), []);
    // The maskable icon's rose inside the circle that every mask leaves.
    const outside = await page.evaluate(async (src) => {
      const bitmap = await createImageBitmap(await (await fetch(src)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      canvas.drawImage(bitmap, 0, 0);
      const {data, width, height} = canvas.getImageData(0, 0, bitmap.width, bitmap.height);
      let count = 0;
      for (let y = 0; y < height; ++y) {
        for (let x = 0; x < width; ++x) {
          const r = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2);
          if (r > 0.4 * width && data[(y * width + x) * 4] > 200) ++count;
        }
      }
      return count;
    }, manifest.icons.find((i) => i.purpose === 'maskable').src);
    assert.equal(outside, 0, 'white pixels of the rose outside the maskable circle');
    if (!firefox) {
      const {errors} = await session.send('Page.getAppManifest');
      assert.deepEqual(errors, []);
      const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
    }
  });

  await check('a second visit without a network draws the picture, at another address too',
              async () => {
    const offline = await servePage(pageDir);
    let served = true;
    try {
      assert.equal(await load(offline.url), 'drawn');
      await serviceWorkerReady();
      await offline.close();
      served = false;
      expectedErrors = kOffline;
      for (const address of [offline.url, `${offline.url}?xmin=-6.5`]) {
        assert.equal(await load(address), 'drawn', address);
        assert.equal((await seen()).message, '');
      }
      assert.equal(await page.$eval('#xmin', (i) => i.value), '-6.5');
      assert.equal(await drawWith(), 'drawn');
      assert.equal(await differencesFromPng(readme), null);
      // The README, by its link on the page.
      await Promise.all([page.waitForNavigation(), page.click('#about a')]);
      const text = await page.evaluate(() => document.body.textContent);
      // The browser asks for the README's /favicon.ico, which no one keeps.
      await new Promise((r) => setTimeout(r, 500));
      assert.ok(text.startsWith(readFileSync(join(sourceDir, 'README.md'), 'utf8').slice(0, 200)),
                `the README offline: ${text.slice(0, 80)}`);
    } finally {
      expectedErrors = [];
      if (served) await offline.close();
    }
  });

  await check('a new version of the page is the one drawn with on the next visit, and the ' +
              'only one kept', async () => {
    const dir = join(scratch, 'versions');
    cpSync(pageDir, dir, {recursive: true});
    const versions = await servePage(dir);
    let served = true;
    const kept = () => page.evaluate(() => caches.keys());
    try {
      assert.equal(await load(versions.url), 'drawn');
      await serviceWorkerReady();
      const [first] = await kept();
      // The next build: another page, and so another service worker.
      const edit = (name, from, to) => {
        const file = join(dir, name);
        writeFileSync(file, readFileSync(file, 'utf8').replace(from, to));
      };
      edit('index.html', '<h1>roseplot', '<h1>roseplot, the next');
      edit('sw.js', first, 'roseplot-next');
      rmSync(join(dir, 'index.html.gz'));
      assert.equal(await load(versions.url), 'drawn');
      assert.match(await page.$eval('h1', (h) => h.textContent), /^roseplot, the next/);
      await page.waitForFunction(async () => (await caches.keys()).join() === 'roseplot-next',
                                 {timeout: 10000});
      await versions.close();
      served = false;
      expectedErrors = kOffline;
      assert.equal(await load(versions.url), 'drawn');
      assert.match(await page.$eval('h1', (h) => h.textContent), /^roseplot, the next/);
    } finally {
      expectedErrors = [];
      if (served) await versions.close();
    }
  });

  await check('the page logged no console error and raised no script error', async () => {
    assert.deepEqual(errors, []);
  });
} finally {
  await close();
  await server.close();
  rmSync(scratch, {recursive: true, force: true});
}
console.log(failures === 0 ? 'All checks passed.' : `${failures} checks failed.`);
process.exit(failures === 0 ? 0 : 1);
