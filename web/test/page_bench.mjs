// How quickly the page shows its picture, and how much it transfers, as
// served by its own server (./run.sh --web, or web/serve.py): the time
// from navigation to the canvas painted (the page's performance mark
// "roseplot-painted"), each load in a fresh browser context with nothing
// cached, first as the network of localhost is, then under Chromium's
// network emulation of a slow mobile network (1.6 Mbit/s, 100 ms round
// trip); and the bytes of every file the page and its worker load, as sent
// (gzipped) and as they are. A measurement, not a test.
//
//   node page_bench.mjs [URL] [LOADS]     (http://127.0.0.1:8000/, 15 loads)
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

// The files of a load, the worker's script among them, from the page's
// resource timing: the bytes sent (the body as encoded, none when the
// browser had the file already) and the HTTP headers, and the file's size.
const filesOf = (page) => page.evaluate(
    () => performance.getEntriesByType('navigation')
              .concat(performance.getEntriesByType('resource'))
              .map((e) => ({name: new URL(e.name).pathname,
                            sent: e.transferSize > 0 ? e.encodedBodySize : 0,
                            header: Math.max(0, e.transferSize - e.encodedBodySize),
                            size: e.decodedBodySize})));

// Puppeteer leaves the worker alone: no browser without DevTools stops a
// worker at its start until told to run it.
const {browser, close} = await startChromium(chromium, {watchWorkers: false});
const results = {};
try {
  for (const [name, conditions] of [['unthrottled', null], ['throttled', kThrottled]]) {
    const painted = [];
    const runs = [];
    let files = [];
    for (let i = 0; i < loads; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      if (conditions) {
        const session = await page.createCDPSession();
        await session.send('Network.enable');
        await session.send('Network.emulateNetworkConditions', conditions);
      }
      await page.goto(url);
      await page.waitForFunction(() => document.body.dataset.state === 'drawn', {timeout: 30000});
      const [paint, run] = await page.evaluate(() => [
        performance.getEntriesByName('roseplot-painted')[0].startTime,
        Number(document.body.dataset.runMs),
      ]);
      painted.push(paint);
      runs.push(run);
      files = await filesOf(page);
      await context.close();
    }
    results[name] = {painted, runs, files};
  }
} finally {
  await close();
}

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
for (const [name, {painted, runs}] of Object.entries(results)) {
  painted.sort((a, b) => a - b);
  runs.sort((a, b) => a - b);
  console.log(`${name}: navigation to picture painted, ${loads} loads: median ${
      quantile(painted, 0.5).toFixed(1)} ms (quartiles ${quantile(painted, 0.25).toFixed(1)} to ${
      quantile(painted, 0.75).toFixed(1)}, fastest ${painted[0].toFixed(1)}, slowest ${
      painted.at(-1).toFixed(1)}); the program's run in the worker: median ${
      quantile(runs, 0.5).toFixed(1)} ms`);
}
const {files} = results.unthrottled;
let sent = 0;
let size = 0;
let headers = 0;
console.log('files of one load        sent (KB)   file (KB)');
for (const file of files) {
  sent += file.sent;
  size += file.size;
  headers += file.header;
  console.log(`  ${file.name.padEnd(22)} ${(file.sent / 1024).toFixed(1).padStart(9)} ${
      (file.size / 1024).toFixed(1).padStart(11)}`);
}
console.log(`transferred per load: ${(sent / 1024).toFixed(1)} KB of bodies (${
    (size / 1024).toFixed(1)} KB as files), ${((sent + headers) / 1024).toFixed(1)} KB with the ` +
            'HTTP headers');
