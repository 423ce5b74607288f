// What the page's browser test and benchmark share: the page served from a
// folder on localhost, by a test server that can be told to fail or by the
// page's own server (web/serve.py), and a headless browser of the system
// driven by puppeteer-core: Chromium over its DevTools protocol, or
// Firefox over WebDriver BiDi.
import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {delimiter, dirname, extname, join, normalize} from 'node:path';
import {createInterface} from 'node:readline';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

// The browser: ROSEPLOT_CHROMIUM when it is set, else the first Chromium or
// Chrome on the PATH. Null when there is none.
export function findChromium() {
  const setting = process.env.ROSEPLOT_CHROMIUM;
  if (setting) return setting;
  const names = ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable'];
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of names) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate) && statSync(candidate).isFile()) return candidate;
    }
  }
  return null;
}

// Firefox: ROSEPLOT_FIREFOX when it is set, else the first Firefox on the
// PATH (Debian's firefox-esr). Null when there is none.
export function findFirefox() {
  const setting = process.env.ROSEPLOT_FIREFOX;
  if (setting) return setting;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['firefox-esr', 'firefox']) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate) && statSync(candidate).isFile()) return candidate;
    }
  }
  return null;
}

// A headless Firefox with a profile of puppeteer's making, removed on
// close, its downloads going to downloads (a folder), and with the
// profile's settings prefs besides.
export async function startFirefox(executablePath, {downloads, prefs = {}} = {}) {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath,
    headless: true,
    protocolTimeout: 60000,
    defaultViewport: null,
    extraPrefsFirefox: {
      // Downloads saved at once, where the test looks for them, and no
      // panel of downloads opened, which would take the keys from the page.
      ...(downloads ? {'browser.download.dir': downloads, 'browser.download.folderList': 2,
                       'browser.download.useDownloadDir': true,
                       'browser.download.always_ask_before_handling_new_types': false,
                       'browser.download.alwaysOpenPanel': false,
                       'browser.download.panel.shown': true} :
                      {}),
      // Nothing but the page: no updates, no start page fetched.
      'app.update.enabled': false,
      'browser.startup.homepage_override.mstone': 'ignore',
      ...prefs,
    },
  });
  return {browser, close: () => browser.close()};
}

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.md': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves the files of dir on a free port of localhost, as a plain static
// server does, nothing kept by the browser. faults maps a path to the way
// it fails: 'missing' (404), 'type' (the file as text/plain), 'garbage'
// (bytes that are not the file), 'garbage-type' (those as text/plain).
// requests counts the requests of each path.
export async function servePage(dir) {
  const faults = new Map();
  const requests = new Map();
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    requests.set(path, (requests.get(path) || 0) + 1);
    const file = join(dir, path === '/' ? 'index.html' : path);
    const fault = faults.get(path);
    if (fault === 'missing' || !file.startsWith(dir) || !existsSync(file) ||
        !statSync(file).isFile()) {
      response.writeHead(404, {'Cache-Control': 'no-store'}).end();
      return;
    }
    const body = fault === 'garbage' || fault === 'garbage-type' ?
                     Buffer.from('<!DOCTYPE html><p>Not here') :
                     readFileSync(file);
    response.writeHead(200, {
      'Content-Type': fault === 'type' || fault === 'garbage-type' ?
                          'text/plain' :
                          kTypes[extname(file)] || 'text/plain',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    faults,
    requests,
    // The browser's open connections too: closed, the page's address is not
    // served at all.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// The page's own server, web/serve.py, on a free port of localhost; with
// log, what it says on its standard error is kept (log()), else passed on.
export async function startPageServer(dir, {log = false} = {}) {
  const script = join(dirname(fileURLToPath(import.meta.url)), '..', 'serve.py');
  const child = spawn('python3', [script, '--port', '0', '--quiet', dir],
                      {stdio: ['ignore', 'pipe', log ? 'pipe' : 'inherit']});
  let said = '';
  if (log) child.stderr.on('data', (chunk) => { said += chunk; });
  const first = await new Promise((resolve, reject) => {
    createInterface({input: child.stdout}).once('line', resolve);
    child.once('exit', (code) => reject(new Error(`serve.py ended with ${code}`)));
  });
  const url = first.match(/http:\/\/\S+\//)[0];
  return {
    url,
    log: () => said,
    close: () => new Promise((resolve) => {
      child.once('exit', resolve);
      child.kill();
    }),
  };
}

// A headless Chromium with an empty profile of its own, removed on close.
// watchWorkers false: puppeteer leaves the page's workers alone, as no
// browser without DevTools would stop them at their start until told to
// run (page.workers() is then empty), for measuring.
export async function startChromium(executablePath, {watchWorkers = true} = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'roseplot-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    // Colours as the page gives them, whatever the machine's display profile.
    '--force-color-profile=srgb',
    `--user-data-dir=${profile}`,
  ];
  // The sandbox cannot start as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath,
    headless: true,
    args,
    // The flags are ours alone: puppeteer's defaults would add others.
    ignoreDefaultArgs: true,
    protocolTimeout: 60000,
    defaultViewport: null,
    ...(watchWorkers ? {} : {targetFilter: (target) => target.type() !== 'worker'}),
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

// The native program's output: run with these arguments, its exit code,
// standard output and standard error.
export function runNative(binary, args) {
  const run = spawnSync(binary, args, {encoding: 'buffer', timeout: 60000});
  return {status: run.status, stdout: run.stdout, stderr: run.stderr.toString()};
}
