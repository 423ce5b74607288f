// The page in a real browser: headless Chromium loads it from localhost and
// the pictures, the plots and the messages it shows are compared with the
// reviewed files and with the native program's own.
//
//   node page_test.mjs PAGE_DIR NATIVE_ROSEPLOT SOURCE_DIR
//
// Exit code 0 when every check passes, 1 when one fails, 77 when there is
// no Chromium to run it in.
import assert from 'node:assert/strict';
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {findChromium, runNative, servePage, startChromium} from './browser.mjs';

const kSkip = 77;
const [pageDir, nativeBinary, sourceDir] = process.argv.slice(2).map((p) => resolve(p));
const chromium = findChromium();
if (!chromium) {
  console.log('SKIPPED: no Chromium (set ROSEPLOT_CHROMIUM, or put chromium on the PATH)');
  process.exit(kSkip);
}

const scratch = mkdtempSync(join(tmpdir(), 'roseplot-page-test-'));
const server = await servePage(pageDir);
const {browser, close} = await startChromium(chromium);
const page = await browser.newPage();
const errors = [];
page.on('pageerror', (e) => errors.push(String(e)));
const session = await page.createCDPSession();

let failures = 0;
async function check(name, body) {
  try {
    await body();
    console.log(`ok    ${name}`);
  } catch (e) {
    ++failures;
    console.log(`FAIL  ${name}\n      ${String(e.message || e).replace(/\n/g, '\n      ')}`);
  }
}

// Waits until the page is done with a drawing: drawn, refused, ended by an
// error, interrupted.
async function settled() {
  await page.waitForFunction(
      () => !['loading', 'drawing'].includes(document.body.dataset.state), {timeout: 30000});
  return page.evaluate(() => document.body.dataset.state);
}

async function drawWith({cmPerUnit = '2.0', xmin = '-7.0', ymin = '-5.0', plot = false,
                         orientation = 'landscape'} = {}) {
  await page.evaluate((s) => {
    const f = document.getElementById('settings').elements;
    f['cm-per-unit'].value = s.cmPerUnit;
    f.xmin.value = s.xmin;
    f.ymin.value = s.ymin;
    f.plot.checked = s.plot;
    f.orientation.value = s.orientation;
  }, {cmPerUnit, xmin, ymin, plot, orientation});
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

// Nothing drawn: the canvas hidden and empty, no plot offered.
async function nothingDrawn() {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return canvas.hidden && pixels.every((v) => v === 0) &&
           document.getElementById('plot-download').hidden;
  });
}

const message = () => page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));

// A file the browser downloads when selector is clicked, from a folder of
// its own.
let downloads = 0;
async function download(selector) {
  const dir = join(scratch, `download-${++downloads}`);
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
  await page.click(selector);
  for (let waited = 0; waited < 10000; waited += 50) {
    let names = [];
    try {
      names = readdirSync(dir).filter((n) => !n.endsWith('.crdownload'));
    } catch {
      // not there yet
    }
    if (names.length > 0) return {name: names[0], bytes: readFileSync(join(dir, names[0]))};
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`nothing was downloaded by clicking ${selector}`);
}

try {
  await check('after loading, the canvas is the README picture, pixel for pixel', async () => {
    await page.goto(server.url);
    assert.equal(await settled(), 'drawn');
    assert.equal(await differencesFromPng(join(sourceDir, 'docs/roseplot.png')), null);
  });

  await check('the canvas is shown at a whole multiple of its size, not smoothed', async () => {
    const shown = await page.$eval('#screen', (c) => ({
      width: c.getBoundingClientRect().width * devicePixelRatio,
      rendering: getComputedStyle(c).imageRendering,
    }));
    assert.equal(shown.width % 640, 0, `shown ${shown.width} pixels wide`);
    assert.match(shown.rendering, /pixelated|crisp-edges/);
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
    assert.ok(await page.$eval('#plot-download', (a) => a.hidden));
  });

  // Each bad setting against the native command line's message for it.
  const badSettings = [
    {field: 'cmPerUnit', option: '--cm-per-unit', value: '-1'},
    {field: 'cmPerUnit', option: '--cm-per-unit', value: 'zwei'},
    {field: 'xmin', option: '--xmin', value: '1,5'},
    {field: 'xmin', option: '--xmin', value: ''},
    {field: 'ymin', option: '--ymin', value: '1e99999'},
    {field: 'ymin', option: '--ymin', value: '-.5'},
  ];
  for (const {field, option, value} of badSettings) {
    await check(`${option} '${value}' shows the command line's message, draws nothing`, async () => {
      const native = runNative(nativeBinary, [option, value, '--png', join(scratch, 'bad.png')]);
      assert.equal(native.status, 2);
      const expected = native.stderr.split('\n')[0].replace(/^roseplot: /, '');
      assert.equal(await drawWith({[field]: value, plot: true}), 'refused');
      assert.equal(await message(), expected);
      assert.ok(await nothingDrawn(), 'something is drawn');
    });
  }

  await check('centimetres per unit 0 shows the run-time error 200, draws nothing', async () => {
    assert.equal(await drawWith({cmPerUnit: '0', plot: true}), 'error');
    assert.match(await message(), /^Runtime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\.$/);
    assert.ok(await nothingDrawn(), 'something is drawn');
  });

  await check('after the run-time error the next drawing is whole again', async () => {
    assert.equal(await drawWith(), 'drawn');
    assert.equal(await message(), '');
    assert.equal(await differencesFromPng(join(sourceDir, 'docs/roseplot.png')), null);
  });

  await check('an endless drawing leaves the page free and Stop ends it', async () => {
    await page.evaluate(() => {
      document.getElementById('settings').elements['cm-per-unit'].value = '1e-9';
    });
    await page.click('#draw');
    await new Promise((r) => setTimeout(r, 1000));
    const started = Date.now();
    assert.equal(await page.evaluate(() => document.body.dataset.state), 'drawing');
    assert.ok(Date.now() - started < 500, 'the page did not answer at once');
    await page.click('#stop');
    assert.equal(await settled(), 'interrupted');
    assert.match(await message(), /^Interrupted/);
    assert.ok(await nothingDrawn(), 'something is drawn');
    assert.equal(await drawWith(), 'drawn');
    assert.equal(await differencesFromPng(join(sourceDir, 'docs/roseplot.png')), null);
  });

  await check('the page raised no script error', async () => {
    assert.deepEqual(errors, []);
  });
} finally {
  await close();
  await server.close();
  rmSync(scratch, {recursive: true, force: true});
}
console.log(failures === 0 ? 'All checks passed.' : `${failures} checks failed.`);
process.exit(failures === 0 ? 0 : 1);
