// What the page's browser test and benchmark share: the page served from a
// folder on localhost, and a headless Chromium of the system driven by
// puppeteer-core.
import {spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {delimiter, extname, join, normalize} from 'node:path';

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

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Serves the files of dir on a free port of localhost, as a plain static
// server does. bytesSent counts what each path has been sent.
export async function servePage(dir) {
  const bytesSent = new Map();
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(dir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const body = readFileSync(file);
    bytesSent.set(path, (bytesSent.get(path) || 0) + body.length);
    response.writeHead(200, {
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    bytesSent,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A headless Chromium with an empty profile of its own, removed on close.
export async function startChromium(executablePath) {
  const profile = mkdtempSync(join(tmpdir(), 'roseplot-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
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
