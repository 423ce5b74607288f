// How quickly the page shows its picture, and how much it transfers: the
// time from navigation to the canvas painted (the page's performance mark
// "roseplot-painted"), each load in a fresh browser context with nothing
// cached, and the bytes of every file the page loads. A measurement, not a
// test.
//
//   node page_bench.mjs PAGE_DIR [LOADS]
import {resolve} from 'node:path';

import {findChromium, servePage, startChromium} from './browser.mjs';

const pageDir = resolve(process.argv[2] || 'build/web/page');
const loads = Number(process.argv[3] || 20);
const chromium = findChromium();
if (!chromium) {
  console.log('No Chromium: set ROSEPLOT_CHROMIUM, or put chromium on the PATH');
  process.exit(77);
}

const server = await servePage(pageDir);
const {browser, close} = await startChromium(chromium);
const painted = [];
const runs = [];
try {
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => document.body.dataset.state === 'drawn', {timeout: 30000});
    const [paint, run] = await page.evaluate(() => [
      performance.getEntriesByName('roseplot-painted')[0].startTime,
      Number(document.body.dataset.runMs),
    ]);
    painted.push(paint);
    runs.push(run);
    await context.close();
  }
} finally {
  await close();
  await server.close();
}

painted.sort((a, b) => a - b);
const median = painted[Math.floor(painted.length / 2)];
console.log(`navigation to picture painted, ${loads} loads: median ${median.toFixed(1)} ms, ` +
            `fastest ${painted[0].toFixed(1)} ms, slowest ${painted.at(-1).toFixed(1)} ms`);
runs.sort((a, b) => a - b);
console.log(`  of which the program's run in the worker: median ${
    runs[Math.floor(runs.length / 2)].toFixed(1)} ms`);
let total = 0;
for (const [path, bytes] of [...server.bytesSent].sort()) {
  const each = bytes / loads;
  total += each;
  console.log(`  ${path.padEnd(22)} ${(each / 1024).toFixed(1).padStart(7)} KB`);
}
const core = ['/roseplot_core.js', '/roseplot_core.wasm']
                 .reduce((sum, path) => sum + (server.bytesSent.get(path) || 0) / loads, 0);
console.log(`transferred per load: ${(total / 1024).toFixed(1)} KB, of which the core (.wasm + .js) ` +
            `${(core / 1024).toFixed(1)} KB`);
