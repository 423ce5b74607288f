// How quickly the page shows its picture, and how much it transfers, as
// served by its own server (./run.sh --web, or web/serve.py): the time
// from navigation to the canvas painted (the page's performance mark
// "roseplot-painted"), each load in a fresh browser context with nothing
// cached, first as the network of localhost is, then under Chromium's
// emulation of a slow phone: the network at 1.6 Mbit/s with a 100 ms round
// trip, and the processor slowed 4 times (Chromium slows the page's own
// thread so, not its worker's: the time is also given with the program's
// run in the worker counted 4 times); and the bytes of every file of a
// first visit, as sent (brotli, as the browser asks, and gzip, as a browser
// that takes no brotli gets them) and as they are: those the page and its
// worker load before the picture is painted, and then the service worker's
// own script and what it fetches to keep (the manifest, the icons, the
// README; the files the browser has already are taken from its cache and
// cost nothing). A measurement, not a test.
//
//   node page_bench.mjs [URL] [LOADS]     (http://127.0.0.1:8000/, 15 loads)
import {request} from 'node:http';

import {findChromium, startChromium} from './browser.mjs';

const url = process.argv[2] || 'http://127.0.0.1:8000/';
const loads = Number(process.argv[3] || 15);
const chromium = findChromium();
if (!chromium) {
  console.log('No Chromium: set ROSEPLOT_CHROMIUM, or put chromium on the PATH');
  process.exit(77);
}
const kThrottled = {
  offline: false,
  latency: 100,                          // ms added to each request's round trip
  downloadThroughput: (1.6e6 / 8),       // bytes per second
  uploadThroughput: (0.75e6 / 8),
};
const kCpuSlowdown = 4;

// The emulation for a page about to load: the network's and the
// processor's when given, and the encodings the browser takes.
async function emulate(page, {network, cpuSlowdown, encodings}) {
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  if (network) await session.send('Network.emulateNetworkConditions', network);
  if (cpuSlowdown) await session.send('Emulation.setCPUThrottlingRate', {rate: cpuSlowdown});
  if (encodings) {
    await session.send('Network.setExtraHTTPHeaders', {headers: {'Accept-Encoding': encodings}});
  }
}

// The files of a load, the worker's script among them, from the page's
// resource timing: the bytes sent (the body as encoded, none when the
// browser had the file already) and the HTTP headers, and the file's size.
// Each file's responseEnd tells whether it came before the picture. A file
// the browser had and the server said is still current (304 Not Modified)
// cost its headers alone, fewer bytes than its body.
const timedFiles = () => performance.getEntriesByType('navigation')
                             .concat(performance.getEntriesByType('resource'))
                             .map((e) => {
                               const sent = e.transferSize > e.encodedBodySize ?
                                                e.encodedBodySize :
                                                0;
                               return {name: new URL(e.name).pathname, sent,
                                       header: e.transferSize - sent, size: e.decodedBodySize,
                                       end: e.responseEnd};
                             });
const filesOf = (page) => page.evaluate(timedFiles);

// The service worker's fetches once it is active (its install keeps every
// file it names), and its own script, which no page's timing holds: asked
// for here as the browser asks for it, with the same encodings.
async function serviceWorkerFiles(browser, page, encodings) {
  const active = await page.evaluate(() => Promise.race([
    navigator.serviceWorker.ready.then(() => true),
    new Promise((resolve) => setTimeout(() => resolve(false), 20000)),
  ]));
  if (!active) throw new Error('no service worker became active');
  const target = await browser.waitForTarget(
      (t) => t.type() === 'service_worker' && t.browserContext() === page.browserContext(),
      {timeout: 10000});
  const worker = await target.worker();
  const fetched = (await worker.evaluate(`(${timedFiles.toString()})()`))
                      .map((file) => ({...file, name: `${file.name} (service worker)`}));
  const script = await new Promise((resolve, reject) => {
    request(new URL('sw.js', page.url()), {headers: {'Accept-Encoding': encodings}}, (response) => {
      let body = 0;
      response.on('data', (chunk) => { body += chunk.length; });
      response.on('end', () => {
        const header = response.rawHeaders.reduce((sum, part) => sum + part.length + 2, 0) +
                       `HTTP/1.1 ${response.statusCode} ${response.statusMessage}\r\n\r\n`.length;
        resolve({name: '/sw.js', sent: body, header, size: null, end: Infinity});
      });
    }).on('error', reject).end();
  });
  return [script, ...fetched.map((file) => ({...file, end: Infinity}))];
}

// Puppeteer leaves the worker alone: no browser without DevTools stops a
// worker at its start until told to run it.
const {browser, close} = await startChromium(chromium, {watchWorkers: false});
const results = {};
try {
  const kinds = [
    ['unthrottled', {}, loads],
    ['throttled', {network: kThrottled, cpuSlowdown: kCpuSlowdown}, loads],
    ['gzip', {encodings: 'gzip, deflate'}, 1],
  ];
  for (const [name, conditions, count] of kinds) {
    const painted = [];
    const runs = [];
    let files = [];
    for (let i = 0; i < count; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await emulate(page, conditions);
      await page.goto(url);
      await page.waitForFunction(() => document.body.dataset.state === 'drawn', {timeout: 30000});
      const [paint, run] = await page.evaluate(() => [
        performance.getEntriesByName('roseplot-painted')[0].startTime,
        Number(document.body.dataset.runMs),
      ]);
      painted.push(paint);
      runs.push(run);
      // The first visit's bytes, on the loads not slowed; in all, with the
      // service worker's, as the browser asks for them (the emulation of
      // gzip alone is the page's, not the service worker's).
      if (name !== 'throttled' && i === 0) {
        files = (await filesOf(page)).map((file) => ({...file, early: file.end <= paint}));
        if (name === 'unthrottled') {
          files.push(...await serviceWorkerFiles(browser, page, 'gzip, deflate, br, zstd'));
        }
      }
      await context.close();
    }
    results[name] = {painted, runs, files};
  }
} finally {
  await close();
}

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const ms = (value) => value.toFixed(1);
for (const name of ['unthrottled', 'throttled']) {
  const painted = results[name].painted.toSorted((a, b) => a - b);
  const runs = results[name].runs.toSorted((a, b) => a - b);
  console.log(`${name}: navigation to picture painted, ${loads} loads: median ${
      ms(quantile(painted, 0.5))} ms (quartiles ${ms(quantile(painted, 0.25))} to ${
      ms(quantile(painted, 0.75))}, fastest ${ms(painted[0])}, slowest ${
      ms(painted.at(-1))}); the program's run in the worker: median ${ms(quantile(runs, 0.5))} ms`);
  if (name === 'throttled') {
    const slowed = results[name].painted.map((paint, i) => paint +
                                                         (kCpuSlowdown - 1) * results[name].runs[i])
                       .sort((a, b) => a - b);
    console.log(`  with the worker's run counted ${kCpuSlowdown} times: median ${
        ms(quantile(slowed, 0.5))} ms (slowest ${ms(slowed.at(-1))})`);
  }
}
const kb = (bytes) => (bytes / 1024).toFixed(1);
for (const name of ['unthrottled', 'gzip']) {
  const {files} = results[name];
  const encoding = name === 'gzip' ? 'gzip' : 'as the browser asks (brotli)';
  console.log(`files of a first visit, ${encoding}   sent (KB)   file (KB)`);
  for (const file of files) {
    console.log(`  ${file.name.padEnd(36)} ${kb(file.sent).padStart(9)} ${
        file.size === null ? '' : kb(file.size).padStart(11)}`);
  }
  const sum = (list) => list.reduce((total, file) => total + file.sent + file.header, 0);
  const early = files.filter((file) => file.early);
  console.log(`  to the picture: ${kb(sum(early))} KB with the HTTP headers (${
      kb(early.reduce((total, file) => total + file.sent, 0))} KB of bodies)`);
  if (name === 'gzip') continue;
  console.log(`  in all, the service worker's fetches counted: ${kb(sum(files))} KB with the ` +
              `HTTP headers (${kb(files.reduce((total, file) => total + file.sent, 0))} KB of ` +
              'bodies)');
}
