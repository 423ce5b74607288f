// How quickly the page shows its picture, and how much it transfers, as
// served by its own server (./run.sh --web, or web/serve.py): the time
// from navigation to the canvas painted (the page's performance mark
// "roseplot-painted"), each load in a fresh browser context with nothing
// cached, first as the network of localhost is, then under Chromium's
// emulation of a slow phone: the network at 1.6 Mbit/s with a 100 ms round
// trip, and the processor slowed 4 times (Chromium slows the page's own
// thread so, not its worker's: the time is also given with the program's
// run in the worker counted 4 times); and the bytes of every file the page
// and its worker load, as sent (brotli, as the browser asks, and gzip, as
// a browser that takes no brotli gets them) and as they are. A
// measurement, not a test.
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
      files = await filesOf(page);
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
for (const name of ['unthrottled', 'gzip']) {
  const {files} = results[name];
  let sent = 0;
  let size = 0;
  let headers = 0;
  const encoding = name === 'gzip' ? 'gzip' : 'as the browser asks (brotli)';
  console.log(`files of one load, ${encoding}   sent (KB)   file (KB)`);
  for (const file of files) {
    sent += file.sent;
    size += file.size;
    headers += file.header;
    console.log(`  ${file.name.padEnd(22)} ${(file.sent / 1024).toFixed(1).padStart(9)} ${
        (file.size / 1024).toFixed(1).padStart(11)}`);
  }
  console.log(`transferred per load, ${encoding}: ${(sent / 1024).toFixed(1)} KB of bodies (${
      (size / 1024).toFixed(1)} KB as files), ${((sent + headers) / 1024).toFixed(1)} KB with ` +
              'the HTTP headers');
}
